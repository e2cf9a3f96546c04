#include "TControl.h"

#include "FontRules.h"
#include "TControlImpl.h"
#include "TForm.h"
#include "TFormImpl.h"

std::unique_ptr<TControl::Impl> TControl::Impl::Make(TForm& form, native::Kind kind) {
  auto impl = std::make_unique<Impl>();
  impl->form = &form;
  impl->kind = kind;
  impl->native.control = form.impl().native->MakeControl(kind, *impl, nullptr);
  return impl;
}

std::unique_ptr<native::Control> TControl::Impl::makePart(native::Kind partKind) {
  auto part = form->impl().native->MakeControl(partKind, *this, native.control.get());
  if (form->impl().facesChosen) part->SetFont(form->impl().nativeFont(font()));
  return part;
}

const TFont& TControl::Impl::font() const { return ownFont ? *ownFont : form->impl().font; }

// Not before the form has chosen its faces, when first shown, which gives
// every control its font: a font in a face that is not the one shown would
// be loaded for nothing.
void TControl::Impl::applyFont() const {
  if (!form->impl().facesChosen) return;
  const native::Font shown = form->impl().nativeFont(font());
  native.control->SetFont(shown);
  for (const Part& part : parts) part.control->SetFont(shown);
}

// Measured anew after every change of text or font, in whatever order they
// come: the bounds give a label its place only. Not before the form has
// chosen its faces either, which measures every label: until then no size
// of a label shows.
void TControl::Impl::fitText() const {
  if (kind != native::Kind::Label) return;
  const TForm::Impl& shared = form->impl();
  if (!shared.facesChosen) return;
  native.control->SetTextSize(shared.native->MeasureText(shared.nativeFont(font()), native.control->Text()));
}

void TControl::Impl::setCaption(const std::string& text) const {
  native.control->SetText(text);
  fitText();
  formChanged();
}

void TControl::Impl::formChanged() const { form->impl().changed(); }

std::vector<TControl::Impl::Caption> TControl::Impl::captions() const {
  std::vector<Caption> found;
  switch (kind) {
    case native::Kind::Button: found.push_back({native.control->Text(), bounds.width, kButtonFrame}); break;
    case native::Kind::GroupFrame:
      found.push_back({native.control->Text(), bounds.width, kGroupCaptionGap});
      for (const Part& part : parts)
        found.push_back({part.control->Text(), bounds.width, kGroupItemInset + kRadioMark});
      break;
    default: break;
  }
  return found;
}

void TControl::Impl::setTabStop(Part& part, bool tabStop) const {
  // Kept beside the native setting because TForm::Show reads it to choose the first focus.
  part.tabStop = tabStop;
  part.control->SetTabStop(tabStop);
}

// Without a font of its own a control takes its form's.
TControl::TControl(TForm& parent, std::unique_ptr<Impl> impl) : TComponent(&parent), impl_(std::move(impl)) {
  impl_->applyFont();
  impl_->fitText();
}

TControl::~TControl() = default;

void TControl::SetBounds(int left, int top, int width, int height) {
  impl_->bounds = native::Bounds{left, top, width, height};
  impl_->control().SetBounds(impl_->bounds);
  impl_->form->impl().placed();
  impl_->formChanged();
}

void TControl::SetFont(const TFont& font) {
  impl_->ownFont = font;
  impl_->applyFont();
  impl_->fitText();
  impl_->formChanged();
}
