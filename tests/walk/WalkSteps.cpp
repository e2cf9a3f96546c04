#include "WalkSteps.h"

#include <cstdio>

namespace walk {

const char* NameOf(Button button) {
  switch (button) {
    case Button::Zeichnen: return "zeichnen";
    case Button::Loeschen: return "loeschen";
    case Button::Widerrufen: return "widerrufen";
  }
  return "?";
}

namespace {

// A C++ string expression for the text; runs of one character longer than
// eight are written as std::string(count, 'c') so that a long text stays short.
std::string Literal(const std::string& text) {
  std::string out;
  std::string quoted;
  auto flush = [&] {
    if (quoted.empty()) return;
    if (!out.empty()) out += " + ";
    out += '"' + quoted + '"';
    quoted.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    std::size_t run = 1;
    while (i + run < text.size() && text[i + run] == text[i]) ++run;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (run > 8 && byte >= 0x20u && byte < 0x7Fu && text[i] != '\'' && text[i] != '\\') {
      flush();
      if (!out.empty()) out += " + ";
      out += "std::string(" + std::to_string(run) + ", '" + text[i] + "')";
      i += run;
      continue;
    }
    const char c = text[i++];
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (byte < 0x20u || byte == 0x7Fu) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", byte);
      quoted += octal;
    } else {
      quoted += c;  // UTF-8 passes through and stays readable
    }
  }
  flush();
  if (out.empty()) out = "\"\"";
  return out;
}

}  // namespace

std::string Describe(const Step& step) {
  switch (step.action) {
    case Step::Type: return std::string("type(") + NameOf(step.field()) + ", " + Literal(step.text) + ")";
    case Step::Paste: return std::string("paste(") + NameOf(step.field()) + ", " + Literal(step.text) + ")";
    case Step::Choose: return std::string("choose(") + NameOf(step.kind()) + ")";
    case Step::Press: return std::string("press(") + NameOf(step.button()) + ")";
  }
  return "?";
}

std::string Describe(const std::vector<Step>& steps) {
  std::string out;
  for (std::size_t i = 0; i < steps.size(); ++i) out += "  " + std::to_string(i + 1) + ". " + Describe(steps[i]) + "\n";
  return out;
}

std::int64_t StepGenerator::between(std::int64_t low, std::int64_t high) {
  return low + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(high - low + 1)));
}

Step StepGenerator::Next() {
  const std::uint64_t roll = below(100);
  if (roll < 44) {
    const auto field = static_cast<Field>(below(kFields));
    return {Step::Type, static_cast<int>(field), text(field)};
  }
  if (roll < 49) {
    const auto field = static_cast<Field>(below(kFields));
    return {Step::Paste, static_cast<int>(field), pasted(field)};
  }
  if (roll < 59) {
    const int kind = percent(20) ? static_cast<int>(Kind::None) : static_cast<int>(below(4));
    return {Step::Choose, kind, {}};
  }
  if (roll < 81) return {Step::Press, static_cast<int>(Button::Zeichnen), {}};
  if (roll < 89) return {Step::Press, static_cast<int>(Button::Loeschen), {}};
  return {Step::Press, static_cast<int>(Button::Widerrufen), {}};
}

std::string StepGenerator::text(Field field) {
  // A missing height is its own case; it needs the field to be empty.
  if (field == Field::Hoehe && percent(30)) return "";
  const std::uint64_t roll = below(100);
  if (roll < 76) return number(field);
  if (roll < 85) return extreme();
  return bad(field);
}

// A value that puts the figure on or near the surface, in one of its spellings.
std::string StepGenerator::number(Field field) {
  std::int64_t value = 0;
  switch (field) {
    case Field::X: value = between(-60, 660); break;
    case Field::Y: value = between(-60, 460); break;
    case Field::Breite:
    case Field::Hoehe: value = percent(85) ? between(0, 300) : between(-200, -1); break;
  }
  return written(static_cast<std::int32_t>(value));
}

// mingw-w64's g++ 12 at -O3 reports a -Wrestrict overlap in libstdc++'s
// operator+(const char*, std::string&&) that cannot happen (a known false
// positive of g++ 12); only here, where the warning is reported.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
std::string StepGenerator::written(std::int32_t value) {
  const std::uint64_t roll = below(100);
  std::string decimal = std::to_string(value);
  if (roll < 55) return decimal;
  if (roll < 65) return std::string(1 + sizeBelow(4), ' ') + decimal;
  if (roll < 72) return (value < 0 ? "-" + std::string(1 + sizeBelow(5), '0') + decimal.substr(1)
                                   : std::string(1 + sizeBelow(5), '0') + decimal);
  if (roll < 78 && value >= 0) return "+" + decimal;
  // Hexadecimal: a negative value is its 32 bits.
  static const char* const kPrefixes[] = {"$", "x", "X", "0x", "0X"};
  static const char kLower[] = "0123456789abcdef";
  static const char kUpper[] = "0123456789ABCDEF";
  const char* digits = percent(50) ? kLower : kUpper;
  auto bits = static_cast<std::uint32_t>(value);
  std::string hex;
  do {
    hex.insert(hex.begin(), digits[bits & 0xFu]);
    bits >>= 4;
  } while (bits != 0);
  if (percent(20)) hex.insert(0, std::string(1 + sizeBelow(6), '0'));
  return std::string(percent(15) ? " " : "") + pick(kPrefixes) + hex;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The ends of the 32-bit range, and values anywhere in it.
std::string StepGenerator::extreme() {
  static const char* const kEdges[] = {"2147483647",  "-2147483648", "+2147483647", "-2147483647", "$7FFFFFFF",
                                       "$80000000",   "0xFFFFFFFF",  "X80000000",   "0x00000000FFFFFFFF",
                                       "-0",          "+0",          "0",           "$0",
                                       "02147483647", "-02147483648"};
  if (percent(55)) return pick(kEdges);
  return written(static_cast<std::int32_t>(static_cast<std::uint32_t>(rng_())));
}

std::string StepGenerator::bad(Field field) {
  static const char* const kFixed[] = {
      // out of range
      "2147483648", "-2147483649", "+2147483648", "4294967296", "-4294967296", "99999999999999999999",
      "$100000000", "0x123456789", "X0FFFFFFFFF",
      // blanks in the wrong place, signs
      "1 2", "- 5", "+ 5", "$ 1F", "0x 1", "+", "-", "--1", "+-1", "-$10", "$-1", "+0x1", "   ", "",
      // prefixes without digits, and what only looks like one
      "$", "x", "X", "0x", "0X", "00x1", "0b1", "0x1G", "$G",
      // letters, separators, exponents
      "abc", "zehn", "1e3", "12a", "1.0", "1,5", "1_000", "edtX", "Breite",
      // non-ASCII: umlauts, other digits
      "ö", "1ö", "Ä12", "ß", "12€", "１２", "٣", "Höhe"};
  const std::uint64_t roll = below(100);
  if (roll < 55) return pick(kFixed);
  std::string good = number(field);
  if (roll < 70) return good + std::string(1 + sizeBelow(2), ' ');  // a trailing blank
  if (roll < 80) {
    // a few hundred digits: long, but still typed key by key
    const std::size_t count = 100 + sizeBelow(300);
    return percent(50) ? std::string(count, '0') + good : std::string(count, '9');
  }
  // One character more somewhere.
  static const char* const kInserted[] = {"a", "g", "G", "x", "$", " ", "+", "-", ".", "ü", "0"};
  const std::size_t at = sizeBelow(good.size() + 1);
  return good.insert(at, pick(kInserted));
}

// Texts a keyboard cannot type into the field: tabs (Tab moves the focus),
// control characters, very long texts and characters outside the BMP.
// The same g++ 12 false positive as in written().
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
std::string StepGenerator::pasted(Field field) {
  const std::string good = number(field);
  const std::size_t count = 1000 + sizeBelow(19000);
  switch (below(11)) {
    case 0: return "\t" + good;
    case 1: return good + "\t";
    case 2: return std::string(1 + sizeBelow(3), ' ') + "\t" + good;
    case 3: return good + "\n";
#ifdef _WIN32
    // A Win32 text ends at its first NUL, so no paste brings one into a
    // field there; another control character takes its place.
    case 4: return "1\x01" + good;
#else
    case 4: return std::string("1\0", 2) + good;
#endif
    case 5: return std::string(count, '0') + good;                 // a number
    case 6: return std::string(count, ' ') + good;                 // a number
    case 7: return "$" + std::string(count, '0') + "FFFFFFFF";      // -1
    case 8: return std::string(count, percent(50) ? '7' : ' ');    // too large, or blanks only
    case 9: return good + std::string(count, 'x');
    default: return "\xF0\x9D\x9F\x99" + good;  // MATHEMATICAL DOUBLE-STRUCK DIGIT ONE
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace walk
