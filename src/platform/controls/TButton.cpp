#include "TButton.h"

#include "EventGuard.h"
#include "TControlImpl.h"

// Enter on the focused button presses it, however the focus came (a click,
// Tab, back from a message): no button is the form's default.
TButton::TButton(TForm& parent) : TControl(parent, Impl::Make(parent, native::Kind::Button)) {
  impl().setTabStop(impl().native, true);
  impl().clicked = [this] {
    RunGuarded([this] {
      if (OnClick) OnClick(this);
    });
  };
  impl().enterPressed = impl().clicked;
}

void TButton::SetCaption(const std::string& caption) { impl().setCaption(caption); }

std::string TButton::Caption() const { return impl().control().Text(); }
