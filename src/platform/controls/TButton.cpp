#include "TButton.h"

#include "EventGuard.h"
#include "TControlImpl.h"

TButton::TButton(TForm& parent) : TControl(parent, Impl::Make(parent, native::Kind::Button)) {
  impl().setTabStop(impl().native, true);
  impl().clicked = [this] {
    RunGuarded([this] {
      if (OnClick) OnClick(this);
    });
  };
}

void TButton::SetCaption(const std::string& caption) { impl().setCaption(caption); }

std::string TButton::Caption() const { return impl().control().Text(); }
