/*
 * Checks StrToInt against tables of inputs: texts with the value they must give, texts that must
 * throw EConvertError, and texts whose error message is examined. Each table feeds a parameterized
 * test, and NameOf turns a row's input into both its test name and its printed form. GoogleTest
 * wants these names unique within an instantiation and made of letters, digits and underscores, so
 * a new row needs an input that NameOf spells differently from its neighbours.
 */
#include "StrToInt.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>

#include "EConvertError.h"
#include "Exception.h"

namespace {

using namespace std::string_literals;  // "\0"s keeps embedded NULs

// Long enough to show that leading zeros and blanks are limited neither in number nor counted
// towards the range.
const std::string kMillionZeros(1'000'000, '0');
const std::string kMillionBlanks(1'000'000, ' ');

// A row's name is its input, spelled with letters, digits and underscores:
// " 12" is sp_12, "-$10" is minus_dollar_10, and a long run of one character
// is written once with its count, so a megabyte of zeros stays a short name.
std::string NameOf(const std::string& text) {
  // GoogleTest refuses an empty test name.
  if (text.empty()) return "empty";
  std::string name;
  bool lastWasLiteral = false;
  // Two literal characters in a row are joined directly, and everything else gets an underscore
  // between. "1e3" stays 1e3, while "1 2" becomes 1_sp_2.
  auto append = [&](const std::string& token, bool literal) {
    if (!name.empty() && !(literal && lastWasLiteral)) name += '_';
    name += token;
    lastWasLiteral = literal;
  };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    std::size_t run = 1;
    while (i + run < text.size() && text[i + run] == c) ++run;
    const auto byte = static_cast<unsigned char>(c);
    // The cast to unsigned char is needed because isalnum is undefined for negative values, and
    // the limit of 0x80 keeps a locale from counting other bytes as letters.
    const bool literal = byte < 0x80u && std::isalnum(byte) != 0;
    std::string token;
    switch (c) {
      case ' ': token = "sp"; break;
      case '\t': token = "tab"; break;
      case '\n': token = "lf"; break;
      case '\0': token = "nul"; break;
      case '+': token = "plus"; break;
      case '-': token = "minus"; break;
      case '$': token = "dollar"; break;
      case '.': token = "dot"; break;
      case ',': token = "comma"; break;
      case '_': token = "underscore"; break;
      default:
        if (literal) {
          token = std::string(1, c);
        } else {
          static constexpr char kHex[] = "0123456789ABCDEF";
          // The two halves of the byte become its hex digits: 0xC3 gives C and 3, so the name
          // holds byteC3.
          token = "byte"s + kHex[byte >> 4] + kHex[byte & 0x0Fu];
        }
    }
    // Twenty nines become 9_times_20, and a million zeros before a 1 become 0_times_1000000_1.
    // Passing false for both tokens keeps the count apart from its neighbours. Runs of up to eight
    // are spelled out, one character per pass.
    if (run > 8) {
      append(token, false);
      append("times_" + std::to_string(run), false);
      i += run;
    } else {
      append(token, literal);
      ++i;
    }
  }
  return name;
}

struct Accepted {
  std::string text;
  std::int32_t value;
};

struct Rejected {
  std::string text;
};

// Failure messages print the row by its name: the raw text may be a megabyte.
void PrintTo(const Accepted& row, std::ostream* os) { *os << NameOf(row.text) << " -> " << row.value; }
void PrintTo(const Rejected& row, std::ostream* os) { *os << NameOf(row.text); }

// Works for any row type with a `text` member. The row's index is not used, so only the text keeps
// the names apart.
template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
  return NameOf(info.param.text);
}

class StrToIntAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(StrToIntAccepts, Value) {
  const Accepted& row = GetParam();
  EXPECT_EQ(StrToInt(row.text), row.value);
}

// Leading spaces, one sign and leading zeros are accepted, and a leading zero does not mean octal.
// The lowest value is written -2147483647 - 1 because 2147483648 does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Decimal, StrToIntAccepts,
    testing::Values(Accepted{"0", 0}, Accepted{"00", 0}, Accepted{"-0", 0}, Accepted{"+0", 0},
                    Accepted{"12", 12}, Accepted{" 12", 12}, Accepted{"   -42", -42}, Accepted{"+5", 5},
                    Accepted{"007", 7}, Accepted{"-007", -7}, Accepted{"0123456789", 123456789},
                    Accepted{"1234567890", 1234567890}, Accepted{"2147483647", 2147483647},
                    Accepted{"+2147483647", 2147483647}, Accepted{"-2147483647", -2147483647},
                    Accepted{"-2147483648", -2147483647 - 1}, Accepted{"02147483647", 2147483647},
                    Accepted{kMillionZeros + "1", 1}, Accepted{kMillionBlanks + "7", 7},
                    Accepted{"-" + kMillionZeros + "2147483648", -2147483647 - 1}),
    RowName<Accepted>);

// Hex digits give the 32 bits of the result, so the upper half of the range comes out negative:
// $80000000 is the lowest value, $FFFFFFFF is -1, and $DeadBeef is 3735928559 - 4294967296 =
// -559038737. Only significant digits count towards the eight allowed, as the rows with extra
// zeros show.
INSTANTIATE_TEST_SUITE_P(
    Hex, StrToIntAccepts,
    testing::Values(Accepted{"$1F", 31}, Accepted{"0x1f", 31}, Accepted{"0X1F", 31}, Accepted{"x1F", 31},
                    Accepted{"X1f", 31}, Accepted{"$0", 0}, Accepted{"0x0", 0}, Accepted{" $A", 10},
                    Accepted{"$abcdef", 0xABCDEF}, Accepted{"$7FFFFFFF", 2147483647},
                    Accepted{"$80000000", -2147483647 - 1}, Accepted{"$FFFFFFFF", -1},
                    Accepted{"0xffffffff", -1}, Accepted{"$DeadBeef", -559038737},
                    Accepted{"$000000001", 1}, Accepted{"0X00000000FFFFFFFF", -1},
                    Accepted{"$" + kMillionZeros + "FFFFFFFF", -1},
                    Accepted{"0x" + kMillionZeros + "80000000", -2147483647 - 1}),
    RowName<Accepted>);

class StrToIntRejects : public testing::TestWithParam<Rejected> {};

TEST_P(StrToIntRejects, Throws) {
  static_assert(std::is_base_of_v<Exception, EConvertError>);
  const Rejected& row = GetParam();
  // The input is converted twice: here for the exact type, and below for a caller that catches the
  // base class.
  EXPECT_THROW(StrToInt(row.text), EConvertError);
  // Callers that only know the base class must still catch it.
  try {
    const std::int32_t value = StrToInt(row.text);
    ADD_FAILURE() << "accepted as " << value;
  } catch (const Exception& e) {
    // A catch by reference keeps the thrown object's own type, so the cast finds EConvertError
    // behind the base.
    EXPECT_NE(dynamic_cast<const EConvertError*>(&e), nullptr);
  }
}

// Spaces are allowed only in front of the sign or the digits, and tabs and line feeds nowhere. The
// rows with a NUL show that the whole string is read, not just the part before it. "\0"s "1" is
// written in two pieces because "\01" would be a single octal escape.
INSTANTIATE_TEST_SUITE_P(
    Shape, StrToIntRejects,
    testing::Values(Rejected{""}, Rejected{"   "}, Rejected{kMillionBlanks}, Rejected{"+"}, Rejected{"-"},
                    Rejected{"+ 5"}, Rejected{"- 5"}, Rejected{"--1"}, Rejected{"+-1"}, Rejected{"12 "},
                    Rejected{"1 2"}, Rejected{"\t12"}, Rejected{"\n12"}, Rejected{"12\n"},
                    Rejected{"1e3"}, Rejected{"12a"}, Rejected{"1.0"}, Rejected{"1,000"},
                    Rejected{"1_000"}, Rejected{"0b1"}, Rejected{"1\0"s}, Rejected{"\0"s "1"},
                    Rejected{kMillionZeros + "1 "}),
    RowName<Rejected>);

// The first and third rows lie one past each end of the range. Others would look valid after
// wrapping to 32 bits: 4294967295 would become -1 and 4294967296 would become 0. The row of twenty
// nines does not fit 64 bits either. Unlike $FFFFFFFF, the decimal 4294967295 is out of range.
INSTANTIATE_TEST_SUITE_P(
    Range, StrToIntRejects,
    testing::Values(Rejected{"2147483648"}, Rejected{"+2147483648"}, Rejected{"-2147483649"},
                    Rejected{"4294967295"}, Rejected{"4294967296"}, Rejected{"-4294967296"},
                    Rejected{"21474836470"}, Rejected{"99999999999999999999"},
                    Rejected{"1" + kMillionZeros}, Rejected{kMillionZeros + "2147483648"}),
    RowName<Rejected>);

// A prefix needs at least one digit, takes no sign before or after it, and must open the number,
// so "00x1" fails. $100000000 is 2^32, the first value that needs a ninth digit.
INSTANTIATE_TEST_SUITE_P(
    Hex, StrToIntRejects,
    testing::Values(Rejected{"$"}, Rejected{"0x"}, Rejected{"0X"}, Rejected{"x"}, Rejected{"X"},
                    Rejected{"$100000000"}, Rejected{"$123456789"}, Rejected{"0x0000000100000000"},
                    Rejected{"$" + kMillionZeros + "100000000"}, Rejected{"-$10"}, Rejected{"-0x10"},
                    Rejected{"+$A"}, Rejected{"-x1"}, Rejected{"$-1"}, Rejected{"$+1"}, Rejected{"0x+1"},
                    Rejected{"x-1"}, Rejected{"$ A"}, Rejected{"0x 1"}, Rejected{"$A "}, Rejected{"$G"},
                    Rejected{"0x1g"}, Rejected{"00x1"}, Rejected{"0$1"}, Rejected{"$$1"},
                    Rejected{"0xx1"}, Rejected{"0x0x1"}, Rejected{"0h1F"}, Rejected{"1Fh"}),
    RowName<Rejected>);

// Bytes outside ASCII are never digits or blanks, whatever they spell.
INSTANTIATE_TEST_SUITE_P(
    NonAscii, StrToIntRejects,
    testing::Values(Rejected{"\xC3\xA4"}, Rejected{"12\xC3\xA4"}, Rejected{"\xC3\x9C" "12"},
                    Rejected{"\xEF\xBC\x91"},          // fullwidth digit one
                    Rejected{"\xC2\xA0" "12"},         // no-break space
                    Rejected{"$\xC3\xA4"}, Rejected{"\xFF"}),
    RowName<Rejected>);

// The program shows its own text for bad input, never this message. What a
// caller that logs or shows it can rely on: it names the input, and it stays
// one short line, without control bytes and without a UTF-8 character cut in
// half, whatever the input holds. How it escapes is its own business.
struct MessageRow {
  std::string text;
  std::string shown;  // a part of the text the message holds as typed
};

void PrintTo(const MessageRow& row, std::ostream* os) { *os << NameOf(row.text); }

// Judges the pattern of lead and continuation bytes, which a cut character breaks. C3 A4 passes:
// C3 announces two bytes and A4 has the form 10xxxxxx. C3 alone at the end fails, and an empty
// text passes.
bool IsWholeUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (lead < 0x80u) {
      length = 1;
    } else if ((lead & 0xE0u) == 0xC0u) {
      length = 2;
    } else if ((lead & 0xF0u) == 0xE0u) {
      length = 3;
    } else if ((lead & 0xF8u) == 0xF0u) {
      length = 4;
    }
    // The length stays 0 for a byte that can't start a character, such as a stray A4. The second
    // test keeps the loop below from reading past the end.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0u) != 0x80u) return false;
    }
    i += length;
  }
  return true;
}

class StrToIntMessage : public testing::TestWithParam<MessageRow> {};

TEST_P(StrToIntMessage, ShortLineNamingText) {
  const MessageRow& row = GetParam();
  try {
    const std::int32_t value = StrToInt(row.text);
    FAIL() << "accepted as " << value;
  } catch (const EConvertError& e) {
    const std::string& message = e.Message();
    // An empty `shown` is found in any message, so the row for the empty input tests only the
    // other rules.
    EXPECT_NE(message.find(row.shown), std::string::npos) << message;
    EXPECT_LE(message.size(), 200u) << "for an input of " << row.text.size() << " bytes";
    for (const char c : message) {
      // Bytes from 0x80 up pass here, as parts of longer characters; whether those are whole is
      // checked after the loop.
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20u && byte != 0x7Fu) << "control byte in " << testing::PrintToString(message);
    }
    EXPECT_TRUE(IsWholeUtf8(message)) << testing::PrintToString(message);
  }
}

// In the last row the two-byte character takes bytes 64 and 65, so a message that cut the input
// after 64 bytes would split it. The rows with control bytes ask only for the printable part.
// "\x7F" "1" is split because a hex escape would take the 1 as another digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntMessage,
    testing::Values(MessageRow{"abc", "abc"}, MessageRow{"", ""}, MessageRow{"12 \xC3\xA4", "12 \xC3\xA4"},
                    MessageRow{"\t1\0"s, "1"}, MessageRow{"1\n2\r", "1"}, MessageRow{"\x1B[31m1\x07", "[31m1"},
                    MessageRow{"\x7F" "1", "1"}, MessageRow{kMillionZeros + "x", std::string(16, '0')},
                    MessageRow{std::string(63, 'a') + "\xC3\xA4", std::string(63, 'a')}),
    RowName<MessageRow>);

}  // namespace
