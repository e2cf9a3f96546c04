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

const std::string kMillionZeros(1'000'000, '0');
const std::string kMillionBlanks(1'000'000, ' ');

// A row's name is its input, spelled with letters, digits and underscores:
// " 12" is sp_12, "-$10" is minus_dollar_10, and a long run of one character
// is written once with its count, so a megabyte of zeros stays a short name.
std::string NameOf(const std::string& text) {
  if (text.empty()) return "empty";
  std::string name;
  bool lastWasLiteral = false;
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
          token = "byte"s + kHex[byte >> 4] + kHex[byte & 0x0Fu];
        }
    }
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

template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
  return NameOf(info.param.text);
}

class StrToIntAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(StrToIntAccepts, Value) {
  const Accepted& row = GetParam();
  EXPECT_EQ(StrToInt(row.text), row.value);
}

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

TEST_P(StrToIntRejects, ThrowsEConvertError) {
  static_assert(std::is_base_of_v<Exception, EConvertError>);
  const Rejected& row = GetParam();
  EXPECT_THROW(StrToInt(row.text), EConvertError);
  // Callers that only know the base class must still catch it.
  try {
    const std::int32_t value = StrToInt(row.text);
    ADD_FAILURE() << "accepted as " << value;
  } catch (const Exception& e) {
    EXPECT_NE(dynamic_cast<const EConvertError*>(&e), nullptr);
    EXPECT_NE(e.Message().find("is not a valid integer value"), std::string::npos) << e.Message();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shape, StrToIntRejects,
    testing::Values(Rejected{""}, Rejected{"   "}, Rejected{kMillionBlanks}, Rejected{"+"}, Rejected{"-"},
                    Rejected{"+ 5"}, Rejected{"- 5"}, Rejected{"--1"}, Rejected{"+-1"}, Rejected{"12 "},
                    Rejected{"1 2"}, Rejected{"\t12"}, Rejected{"\n12"}, Rejected{"12\n"},
                    Rejected{"1e3"}, Rejected{"12a"}, Rejected{"1.0"}, Rejected{"1,000"},
                    Rejected{"1_000"}, Rejected{"0b1"}, Rejected{"1\0"s}, Rejected{"\0"s "1"},
                    Rejected{kMillionZeros + "1 "}),
    RowName<Rejected>);

INSTANTIATE_TEST_SUITE_P(
    Range, StrToIntRejects,
    testing::Values(Rejected{"2147483648"}, Rejected{"+2147483648"}, Rejected{"-2147483649"},
                    Rejected{"4294967295"}, Rejected{"4294967296"}, Rejected{"-4294967296"},
                    Rejected{"21474836470"}, Rejected{"99999999999999999999"},
                    Rejected{"1" + kMillionZeros}, Rejected{kMillionZeros + "2147483648"}),
    RowName<Rejected>);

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

struct MessageRow {
  std::string text;
  std::string message;
};

void PrintTo(const MessageRow& row, std::ostream* os) { *os << NameOf(row.text); }

class StrToIntMessage : public testing::TestWithParam<MessageRow> {};

TEST_P(StrToIntMessage, NamesTheText) {
  const MessageRow& row = GetParam();
  try {
    StrToInt(row.text);
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), row.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntMessage,
    testing::Values(MessageRow{"abc", "'abc' is not a valid integer value"},
                    MessageRow{"", "'' is not a valid integer value"},
                    MessageRow{"\xC3\xA4", "'\xC3\xA4' is not a valid integer value"},
                    MessageRow{"\t1\\\0"s, "'\\t1\\\\\\x00' is not a valid integer value"},
                    MessageRow{kMillionZeros + "x",
                               "'" + std::string(64, '0') + "...' (1000001 bytes) is not a valid integer value"},
                    // The cut backs off to the start of a UTF-8 sequence.
                    MessageRow{std::string(63, 'a') + "\xC3\xA4",
                               "'" + std::string(63, 'a') + "...' (65 bytes) is not a valid integer value"}),
    RowName<MessageRow>);

}  // namespace
