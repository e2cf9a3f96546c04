#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Native.h"
#include "TControl.h"
#include "TFont.h"

// The shared side of a control: its native control and what the rules need
// to know about it.
struct TControl::Impl final : native::ControlEvents {
  // A native control, and whether Tab stops at it.
  struct Part {
    std::unique_ptr<native::Control> control;
    bool tabStop = false;
  };

  // A native control of the kind on the form.
  static std::unique_ptr<Impl> Make(TForm& form, native::Kind kind);

  native::Control& control() const { return *native.control; }
  // A further native control of this one: a radio item in this frame.
  std::unique_ptr<native::Control> makePart(native::Kind kind);
  // The control's own font, else its form's.
  const TFont& font() const;
  // Gives the control and its parts the font.
  void applyFont(const TFont& font) const;
  void setTabStop(Part& part, bool tabStop) const;

  void Clicked() override {
    if (clicked) clicked();
  }
  void CheckChanged() override {
    if (checkChanged) checkChanged();
  }

  TForm* form = nullptr;
  Part native;
  // A radio group's items, in order; they go before the native control.
  std::vector<Part> parts;
  native::Bounds bounds;
  std::optional<TFont> ownFont;
  // The labels that name this control: Tab order places them right before it.
  std::vector<TControl*> labels;
  std::function<void()> clicked;
  std::function<void()> checkChanged;
};
