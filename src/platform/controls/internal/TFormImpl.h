#pragma once

#include <map>
#include <memory>
#include <string>

#include "Native.h"
#include "TFont.h"
#include "TForm.h"

// The shared side of a form: its native window, the font its controls take
// unless they have their own, and the faces that stand in for the fonts'.
struct TForm::Impl final : native::FormEvents {
  explicit Impl(TForm& owner);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // What a message belongs to: the form the user works in, else the
  // application's main form; none before there is one.
  static native::Form* MessageOwner();

  void CloseRequested() override { form.Close(); }
  void DensityChanged() override { chooseFaces(true); }

  // The font as the native controls take it, in the face chosen for it.
  native::Font nativeFont(const TFont& wanted) const;
  // The controls' extent, as they are placed, is what the window scrolls.
  void placed();
  // A control's caption, font or bounds changed: once the form is shown,
  // the faces are chosen again.
  void changed();
  // For each font's face, the first substitute the system has in which
  // every caption of the form that uses it fits. When a face changed, or
  // when refont, the controls take their fonts anew and labels are refitted.
  void chooseFaces(bool refont);

  TForm& form;
  TFont font;
  std::unique_ptr<native::Form> native;
  std::map<std::string, std::string> faces;  // chosen for a font's face
  bool facesChosen = false;                  // from the first Show on
};
