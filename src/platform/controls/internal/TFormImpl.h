#pragma once

#include <memory>

#include "Native.h"
#include "TFont.h"
#include "TForm.h"

// The shared side of a form: its native window and the font its controls
// take unless they have their own.
struct TForm::Impl final : native::FormEvents {
  explicit Impl(TForm& owner) : form(owner) {}

  void CloseRequested() override { form.Close(); }

  TForm& form;
  TFont font;
  std::unique_ptr<native::Form> native;
};
