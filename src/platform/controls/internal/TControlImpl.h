#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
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

  // A caption, its control's width and what the control draws beside it,
  // in pixels at 96 dpi.
  struct Caption {
    std::string text;
    int width = 0;
    int beside = 0;
  };

  // A native control of the kind on the form.
  static std::unique_ptr<Impl> Make(TForm& form, native::Kind kind);

  native::Control& control() const { return *native.control; }
  // A further native control of this one: a radio item in this frame.
  std::unique_ptr<native::Control> makePart(native::Kind kind);
  // The control's own font, else its form's.
  const TFont& font() const;
  // Gives the control and its parts its font, in the face its form has chosen.
  void applyFont() const;
  // A label takes its text's size in its font; other controls keep theirs.
  void fitText() const;
  // Sets the text and refits; a caption's change may change the form's face.
  void setCaption(const std::string& text) const;
  // Tells the form that a caption, a font or the bounds changed.
  void formChanged() const;
  // What has to fit for a face to do: buttons', groups' and items' captions.
  std::vector<Caption> captions() const;
  void setTabStop(Part& part, bool tabStop) const;

  void Clicked() override {
    if (clicked) clicked();
  }
  void CheckChanged() override {
    if (checkChanged) checkChanged();
  }
  void Painted() override {
    if (painted) painted();
  }
  void EnterPressed() override {
    if (enterPressed) enterPressed();
  }
  std::string Inserting(const std::string& text) override { return inserting ? inserting(text) : text; }

  TForm* form = nullptr;
  native::Kind kind = native::Kind::Label;
  Part native;
  // A radio group's items, in order; they go before the native control.
  std::vector<Part> parts;
  native::Bounds bounds;
  std::optional<TFont> ownFont;
  // The labels that name this control: Tab order places them right before it.
  std::vector<TControl*> labels;
  std::function<void()> clicked;
  std::function<void()> checkChanged;
  std::function<void()> painted;
  std::function<void()> enterPressed;
  std::function<std::string(const std::string&)> inserting;
};
