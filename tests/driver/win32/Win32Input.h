#pragma once

// Input posted to windows as the window system delivers it, and what the
// screen shows of a window: what the control driver and the dialog answers
// on Win32 do.
#include <windows.h>

#include <memory>
#include <string>

#include "TBitmap.h"
#include "TRect.h"
#include "Win32Access.h"

// Handles what is queued, as the application's loop would: keyboard
// navigation first. A message dialog opened on the way runs its own loop
// inside, where the dialog answerer acts.
void Pump();

// A key pressed and released on the window; extended keys are the arrows,
// Delete, the keypad's Enter and the like.
void PostKey(HWND to, UINT key, bool extended = false);
// A left click at a point of the window's client area, as the mouse sends
// it, handled before this returns.
void PostClick(HWND to, int x, int y);
// The text as a keyboard layout delivers it: each UTF-16 unit a character
// message, queued as fast typing queues them, handled before this returns.
void PostText(HWND to, const std::string& text);

RECT ClientRectOf(HWND window);
std::wstring ClassOf(HWND window);
// The child's place in the parent's client area.
TRect RectIn(HWND parent, HWND child);

// What the screen shows of the window's client area, as it is now.
std::unique_ptr<TBitmap> ScreenOf(HWND window);
