/*
 * Turns the walk's terms into actions on the real form: a field, kind or button is mapped to its
 * control, and the driver then acts on that control. Draw chains these steps, filling in the
 * numbers and the kind before it presses the button.
 */
#include "WalkWindow.h"

#include "BitmapCompare.h"

namespace walk {

TEdit& Window::edit(Field field) {
  TForm1& f = form();
  switch (field) {
    case Field::X: return *f.edtX;
    case Field::Y: return *f.edtY;
    case Field::Breite: return *f.edtBreite;
    case Field::Hoehe: break;
  }
  // Hoehe breaks out to this return, so every path yields a reference.
  return *f.edtHoehe;
}

void Window::Type(Field field, const std::string& text) { driver_.Type(edit(field), text); }

void Window::Paste(Field field, const std::string& text) { driver_.Paste(edit(field), text); }

// The model's kinds meet the window's items by their captions.
void Window::Choose(Kind kind) {
  TRadioGroup& group = *form().rbgFigur;
  // None has no item, so it is passed as -1 without a caption lookup.
  driver_.ChooseItem(group, kind == Kind::None ? -1 : driver_.ItemNamed(group, NameOf(kind)));
}

Kind Window::Chosen() const {
  const TRadioGroup& group = *driver_.Form().rbgFigur;
  const int index = driver_.SelectedItem(group);
  // A negative index matches no kind, so the result is None.
  for (const Kind kind : {Kind::Kreis, Kind::Rechteck, Kind::Quadrat, Kind::Dreieck})
    if (index >= 0 && driver_.ItemNamed(group, NameOf(kind)) == index) return kind;
  return Kind::None;
}

void Window::Press(Button button) {
  TForm1& f = form();
  driver_.Click(button == Button::Zeichnen   ? *f.btnZeichne
                : button == Button::Loeschen ? *f.btnLoeschen
                                             : *f.btnWiderrufen);
}

void Window::Draw(const Figure& figure) {
  const bool hasHoehe = figure.kind == Kind::Rechteck || figure.kind == Kind::Dreieck;
  Type(Field::X, std::to_string(figure.x));
  Type(Field::Y, std::to_string(figure.y));
  Type(Field::Breite, std::to_string(figure.breite));
  // Typing the empty text still clears the field, so a height left by an earlier rectangle does
  // not stay for a circle.
  Type(Field::Hoehe, hasHoehe ? std::to_string(figure.hoehe) : "");
  Choose(figure.kind);
  Press(Button::Zeichnen);
}

std::string PictureDifference(const TBitmap& expected, const TBitmap& actual) {
  const ::testing::AssertionResult same = BitmapsEqual(expected, actual);
  return same ? std::string() : same.message();
}

}  // namespace walk
