/*
 * Joins each control to its native counterpart and settles its font: its own once SetFont was
 * called, otherwise the form's. Make creates the native control before the TControl constructor
 * body runs, which then applies that font.
 */
#include "TControl.h"

#include "TControlImpl.h"
#include "TForm.h"
#include "TFormImpl.h"

std::unique_ptr<TControl::Impl> TControl::Impl::Make(TForm& form, native::Kind kind) {
  auto impl = std::make_unique<Impl>();
  impl->form = &form;
  impl->native.control = form.impl().native->MakeControl(kind, *impl, nullptr);
  return impl;
}

std::unique_ptr<native::Control> TControl::Impl::makePart(native::Kind kind) {
  // Unlike in Make, the parent passed here is this control's native one, so the part sits inside
  // it.
  auto part = form->impl().native->MakeControl(kind, *this, native.control.get());
  part->SetFont(font());
  return part;
}

const TFont& TControl::Impl::font() const { return ownFont ? *ownFont : form->impl().font; }

void TControl::Impl::applyFont(const TFont& font) const {
  native.control->SetFont(font);
  for (const Part& part : parts) part.control->SetFont(font);
}

void TControl::Impl::setTabStop(Part& part, bool tabStop) const {
  // Kept beside the native setting because TForm::Show reads it to choose the first focus.
  part.tabStop = tabStop;
  part.control->SetTabStop(tabStop);
}

// Without a font of its own a control takes its form's.
TControl::TControl(TForm& parent, std::unique_ptr<Impl> impl) : TComponent(&parent), impl_(std::move(impl)) {
  impl_->control().SetFont(impl_->font());
}

TControl::~TControl() = default;

void TControl::SetBounds(int left, int top, int width, int height) {
  impl_->bounds = native::Bounds{left, top, width, height};
  impl_->control().SetBounds(impl_->bounds);
}

void TControl::SetFont(const TFont& font) {
  // From here on TForm::SetFont skips this control.
  impl_->ownFont = font;
  impl_->applyFont(font);
}
