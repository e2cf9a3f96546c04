#pragma once

// What the form's window does for its controls: their place at its dpi and
// scroll position, their fonts, their colours and their notifications.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "TForm.h"
#include "Win32Access.h"

// Places the control (and its parts) at its bounds scaled to the form's dpi,
// less the form's scroll position; the form's scroll range follows.
void PlaceControl(TControl::Impl& control);
// Gives the control its font (its own, or else the form's) at the form's dpi.
void ApplyControlFont(TControl::Impl& control);

// For the message loops: lets the form of msg's window handle keyboard
// navigation first. False when the message is left to dispatch.
bool HandleDialogKeys(MSG& msg);

class Win32Error : public std::runtime_error {
 public:
  explicit Win32Error(const std::string& what)
      : std::runtime_error(what + " failed, error " + std::to_string(GetLastError())) {}
};
