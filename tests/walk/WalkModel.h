#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RasterScript.h"

// What the window should do, worked out from the rules alone and without any
// of the program's code: how a field's text reads as a number, which message
// a command gives, which figures are shown and which are set aside.
namespace walk {

// A number as the fields take it, or nothing when the text is none.
std::optional<std::int32_t> ReadNumber(std::string_view text);

// The text as a field holds it once typed or pasted: as it is, but in the
// browser, whose one-line fields drop line breaks (and so a pasted "245\n"
// reads as a number there).
std::string AsAFieldHoldsIt(std::string text);

enum class Kind { None = -1, Kreis = 0, Rechteck = 1, Quadrat = 2, Dreieck = 3 };
const char* NameOf(Kind kind);

enum class Message { None, Eingabefehler, Unvollstaendig, NichtMehrMoeglich };
const char* TextOf(Message message);

struct Figure {
  Kind kind;
  std::int32_t x, y, breite, hoehe;
};

// The canvas calls that draw the figure.
Calls CallsOf(const Figure& figure);

// Deliberate mistakes in the model, so that a test can show that the walk
// notices a wrong prediction and shrinks it to a short case.
enum class Fault { None, TrailingBlankIsNumber, QuadratTakesHoehe };

enum class Field { X = 0, Y = 1, Breite = 2, Hoehe = 3 };
inline constexpr std::size_t kFields = 4;
const char* NameOf(Field field);

class Model {
 public:
  explicit Model(Fault fault = Fault::None) : fault_(fault) {}

  // The window as it starts.
  std::string text[kFields] = {"edtX", "edtY", "edtBreite", ""};
  Kind kind = Kind::Kreis;

  Message Zeichnen();
  void Loeschen();
  Message Widerrufen();

  const std::vector<Figure>& shown() const { return shown_; }
  const std::vector<Figure>& setAside() const { return setAside_; }
  // Counts every change of the shown figures, so that the expected picture
  // is only redrawn when it can differ.
  std::uint64_t pictureVersion() const { return pictureVersion_; }

  // The canvas calls that draw the shown figures, oldest first.
  Calls Picture() const;

 private:
  std::optional<std::int32_t> read(Field field) const;

  Fault fault_;
  std::vector<Figure> shown_;
  std::vector<Figure> setAside_;
  std::uint64_t pictureVersion_ = 0;
};

}  // namespace walk
