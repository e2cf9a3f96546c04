#include "TButton.h"

#include "EventGuard.h"
#include "Win32Access.h"
#include "Win32Convert.h"

// A plain push button, never the default one: Enter must not press a button
// that merely has the focus.
TButton::TButton(TForm& parent)
    : TControl(parent, NativeControl(parent, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP)) {
  impl().command = [this](HWND, WORD code) {
    if (code != BN_CLICKED) return;
    RunGuarded([this] {
      if (OnClick) OnClick(this);
    });
  };
}

void TButton::SetCaption(const std::string& caption) { SetWindowTextUtf8(WindowOf(*this), caption); }

std::string TButton::Caption() const { return WindowText(WindowOf(*this)); }
