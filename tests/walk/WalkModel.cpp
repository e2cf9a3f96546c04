/*
 * Predicts the window's behaviour from four field texts and a chosen kind. Zeichnen turns the
 * texts into numbers through read and ReadNumber and either returns a message with the lists
 * untouched or appends a figure. Loeschen and Widerrufen move the whole list of shown figures to
 * the set-aside list and back. Each change raises pictureVersion_, which tells a caller when to
 * ask Picture for the calls again; Picture joins what CallsOf gives for each shown figure.
 */
#include "WalkModel.h"

#include <limits>
#include <string>

namespace walk {

namespace {

bool AllOf(std::string_view text, bool (*accept)(char)) {
  for (const char c : text)
    if (!accept(c)) return false;
  return true;
}

bool Decimal(char c) { return c >= '0' && c <= '9'; }
bool Hexadecimal(char c) { return Decimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A text of zeros alone ends up empty, which ValueOf turns into 0, so callers must test for
// missing digits before stripping.
std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

// Checks neither digits nor overflow. ReadNumber passes only accepted characters, at most 8
// hexadecimal or 10 decimal ones, so the value stays far below 64 bits.
std::uint64_t ValueOf(std::string_view digits, unsigned base) {
  std::uint64_t value = 0;
  for (const char c : digits) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a') + 10u;
    else digit = static_cast<unsigned>(c - 'A') + 10u;
    value = value * base + digit;
  }
  return value;
}

// Rounds toward zero whatever the sign, as the apex of a triangle does.
std::int64_t HalfTowardZero(std::int64_t v) {
  const std::int64_t magnitude = (v < 0 ? -v : v) / 2;
  return v < 0 ? -magnitude : magnitude;
}

}  // namespace

std::string AsAFieldHoldsIt(std::string text) {
#ifdef __EMSCRIPTEN__
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
#endif
  return text;
}

// Blanks (and only blanks) may come first; then either a hexadecimal number
// ($, x, X, 0x or 0X and up to eight digits that count, taken as 32 bits as
// they stand) or a decimal one (one optional sign, digits, in the 32-bit
// range). Nothing may follow.
std::optional<std::int32_t> ReadNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // A text of blanks alone is no number; this also keeps the front() calls below off an empty
  // view.
  if (text.empty()) return std::nullopt;

  // Set as soon as a prefix is seen, even with nothing behind it, so "$" is refused here and never
  // tried as a decimal.
  std::optional<std::string_view> hex;
  if (text.front() == '$' || text.front() == 'x' || text.front() == 'X') {
    hex = text.substr(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    hex = text.substr(2);
  }
  if (hex) {
    if (hex->empty() || !AllOf(*hex, Hexadecimal)) return std::nullopt;
    const std::string_view significant = WithoutLeadingZeros(*hex);
    // Counted without leading zeros: "0x00000000FFFFFFFF" passes with 8, "$100000000" fails with
    // 9.
    if (significant.size() > 8) return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(ValueOf(significant, 16));
    // The top bit becomes the sign: $FFFFFFFF gives -1 and $80000000 gives -2147483648.
    return static_cast<std::int32_t>(bits);
  }

  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Only one sign was removed, so "--1" fails on its second and a lone "+" on the missing digits.
  if (text.empty() || !AllOf(text, Decimal)) return std::nullopt;
  const std::string_view significant = WithoutLeadingZeros(text);
  if (significant.size() > 10) return std::nullopt;  // beyond every 32-bit value
  const auto magnitude = static_cast<std::int64_t>(ValueOf(significant, 10));
  // Applied in 64 bits before the range check, so "-2147483648" is accepted while "2147483648" is
  // not.
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::None: return "keine";
    case Kind::Kreis: return "Kreis";
    case Kind::Rechteck: return "Rechteck";
    case Kind::Quadrat: return "Quadrat";
    case Kind::Dreieck: return "Dreieck";
  }
  return "?";
}

const char* NameOf(Field field) {
  switch (field) {
    case Field::X: return "edtX";
    case Field::Y: return "edtY";
    case Field::Breite: return "edtBreite";
    case Field::Hoehe: return "edtHoehe";
  }
  return "?";
}

const char* TextOf(Message message) {
  switch (message) {
    case Message::None: return "";
    case Message::Eingabefehler: return "    Eingabefehler    ";
    case Message::Unvollstaendig: return "Eingabe unvollständig";
    case Message::NichtMehrMoeglich: return "Widerrufen ist nicht mehr möglich!";
  }
  return "?";
}

std::optional<std::int32_t> Model::read(Field field) const {
  std::string_view typed = text[static_cast<std::size_t>(field)];
  if (fault_ == Fault::TrailingBlankIsNumber) {
    while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  }
  return ReadNumber(typed);
}

Message Model::Zeichnen() {
  // All fields are read before the kind is looked at, so a bad number wins
  // over a missing height.
  const auto x = read(Field::X);
  const auto y = read(Field::Y);
  const auto breite = read(Field::Breite);
  // Looks at the raw text: a height of blanks is not empty, so it counts as a bad number and not
  // as a missing one.
  const bool hoeheLeer = text[static_cast<std::size_t>(Field::Hoehe)].empty();
  const auto hoehe = hoeheLeer ? std::nullopt : read(Field::Hoehe);
  if (!x || !y || !breite || (!hoeheLeer && !hoehe)) return Message::Eingabefehler;

  const bool needsHoehe = kind == Kind::Rechteck || kind == Kind::Dreieck;
  if (kind == Kind::None || (needsHoehe && hoeheLeer)) return Message::Unvollstaendig;

  std::int32_t h = hoehe.value_or(0);
  // A square's height follows its width, yet a bad text in the height field has already been
  // refused above.
  if (kind == Kind::Quadrat && !(fault_ == Fault::QuadratTakesHoehe && hoehe)) h = *breite;
  shown_.push_back(Figure{kind, *x, *y, *breite, h});
  ++pictureVersion_;
  return Message::None;
}

void Model::Loeschen() {
  // Overwrites what was set aside, so a second Loeschen in a row leaves both lists empty and
  // nothing to bring back.
  setAside_ = shown_;
  shown_.clear();
  ++pictureVersion_;
}

Message Model::Widerrufen() {
  // Refused while anything is shown, leaving both lists alone. With both empty it still succeeds
  // without a message.
  if (!shown_.empty()) return Message::NichtMehrMoeglich;
  shown_ = setAside_;
  setAside_.clear();
  ++pictureVersion_;
  return Message::None;
}

Calls CallsOf(const Figure& f) {
  // Widened first, because x = 2147483647 with breite = 1 would overflow 32 bits.
  const std::int64_t left = f.x;
  const std::int64_t top = f.y;
  const std::int64_t right = left + f.breite;
  switch (f.kind) {
    case Kind::Kreis: return {E(left, top, right, top + f.breite)};
    case Kind::Rechteck:
    case Kind::Quadrat: {
      const std::int64_t bottom = top + f.hoehe;
      return {M(left, top), L(right, top), L(right, bottom), L(left, bottom), L(left, top)};
    }
    case Kind::Dreieck: {
      const std::int64_t bottom = top + f.hoehe;
      // Halving the sum of both edges: left = -4 and breite = 1 give -7, hence -3, where rounding
      // down would give -4.
      const std::int64_t apex = HalfTowardZero(2 * left + f.breite);
      return {M(right, bottom), L(left, bottom), L(apex, top), L(right, bottom)};
    }
    case Kind::None: break;
  }
  return {};
}

Calls Model::Picture() const {
  Calls calls;
  for (const Figure& figure : shown_) {
    const Calls one = CallsOf(figure);
    calls.insert(calls.end(), one.begin(), one.end());
  }
  return calls;
}

}  // namespace walk
