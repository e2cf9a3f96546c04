/*
 * Checks ParseTimeScale against a table of texts and the factors they should give. Cases parses
 * the built-in table into rows, which feed the parameterized test and, in a second test, a search
 * for values the table must contain. An absent factor stands for a text that must be refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TestNames.h"
#include "TimeScale.h"
#include "TimeScaleCases.h"

namespace {

struct TimeScaleCase {
  std::string name;
  std::string value;
  std::optional<double> factor;
};

void PrintTo(const TimeScaleCase& row, std::ostream* os) { *os << '"' << row.value << '"'; }

// A row's name from its value, in the letters GoogleTest allows.
std::string NameOf(const std::string& value) {
  if (value.empty()) return "empty";
  std::string name;
  for (const char c : value) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      name += c;
    } else {
      // GoogleTest needs unique names of letters, digits and underscores, so "0.05" becomes
      // "0_point_05" and "-1" becomes "_minus_1"; two values that differ only in "_mark_"
      // characters would clash.
      name += c == '.' ? "_point_" : c == '-' ? "_minus_" : c == '+' ? "_plus_" : c == ' ' ? "_blank_" : "_mark_";
    }
  }
  return name;
}

// The table every language's test reads (time_scale_cases.tsv, built in).
std::vector<TimeScaleCase> Cases() {
  std::vector<TimeScaleCase> rows;
  std::istringstream table(kTimeScaleCases);
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    // Without a second tab this is npos, and the factor then runs to the end of the line.
    const std::size_t second = line.find('\t', tab + 1);
    TimeScaleCase row{NameOf(line.substr(0, tab)), line.substr(0, tab), std::nullopt};
    const std::string factor = line.substr(tab + 1, second - tab - 1);
    if (factor != "error") row.factor = std::stod(factor);
    rows.push_back(row);
  }
  return rows;
}

class TimeScaleTest : public ::testing::TestWithParam<TimeScaleCase> {};

TEST_P(TimeScaleTest, ReadsByTheOneRule) {
  const TimeScaleCase& row = GetParam();
  const std::optional<double> got = ParseTimeScale(row.value);
  // Stops here on a mismatch, so that *got below is read only when it holds a value.
  ASSERT_EQ(got.has_value(), row.factor.has_value()) << (got ? std::to_string(*got) : "an error");
  if (row.factor) {
    EXPECT_DOUBLE_EQ(*got, *row.factor);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TimeScaleTest, ::testing::ValuesIn(Cases()), RowName<TimeScaleCase>);

TEST(TimeScaleTableTest, HoldsTheRowsEveryLanguageIsTestedWith) {
  std::vector<std::string> values;
  for (const TimeScaleCase& row : Cases()) values.push_back(row.value);
  // A row dropped from the table would otherwise just mean one test fewer.
  for (const char* value : {"1", "0.05", "1e1", "", "abc", "-1", "0"}) {
    EXPECT_NE(std::find(values.begin(), values.end(), value), values.end()) << '"' << value << '"';
  }
}

}  // namespace
