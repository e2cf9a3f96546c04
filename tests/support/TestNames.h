#pragma once

#include <gtest/gtest.h>

#include <string>

// Names the rows of a value-parameterized test by their `name` member, for
// INSTANTIATE_TEST_SUITE_P(..., RowName<Row>).
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& row) {
  return row.param.name;
}
