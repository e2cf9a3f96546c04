#include "TForm.h"

#include <algorithm>

#include "FormHost.h"
#include "TControlImpl.h"
#include "TFormImpl.h"

TForm::TForm(TComponent* Owner) : TComponent(Owner), impl_(std::make_unique<Impl>(*this)) {
  FormHost* host = CurrentFormHost();
  impl_->native = native::MakeForm(*impl_, host ? host->NativeApplication() : nullptr);
}

TForm::~TForm() {
  controls_.clear();  // before the window that holds theirs
}

void TForm::SetCaption(const std::string& caption) { impl_->native->SetCaption(caption); }

std::string TForm::Caption() const { return impl_->native->Caption(); }

void TForm::SetBounds(int left, int top, int width, int height) {
  impl_->native->SetBounds(native::Bounds{left, top, width, height});
}

void TForm::SetColor(TColor color) { impl_->native->SetColor(color); }

void TForm::SetFont(const TFont& font) {
  impl_->font = font;
  for (const auto& control : controls_)
    if (!control->impl().ownFont) control->impl().applyFont(font);
}

std::vector<TControl*> TForm::tabOrder() const {
  std::vector<TControl*> order;
  for (const auto& control : controls_)
    if (control->TabOrder() >= 0) order.push_back(control.get());
  std::stable_sort(order.begin(), order.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
  return order;
}

// The first time, the tab order is set and its first tab stop takes the
// focus. A control is entered through its parts (the radio items), which
// decide themselves which of them Tab stops at; its labels come right before
// it, where screen readers look for a control's name.
void TForm::Show() {
  impl_->native->Show();
  if (shown_) return;
  shown_ = true;
  std::vector<native::Control*> order;
  native::Control* first = nullptr;
  const auto visit = [&](const TControl::Impl::Part& part) {
    order.push_back(part.control.get());
    if (!first && part.tabStop) first = part.control.get();
  };
  for (TControl* control : tabOrder()) {
    for (TControl* label : control->impl().labels) visit(label->impl().native);
    for (const TControl::Impl::Part& part : control->impl().parts) visit(part);
    visit(control->impl().native);
  }
  impl_->native->SetTabOrder(order);
  if (first) impl_->native->Focus(*first);
}

// Closing only hides; what closing the main form means is the application's.
void TForm::Close() {
  impl_->native->Hide();
  if (FormHost* host = CurrentFormHost()) host->FormClosed(*this);
}
