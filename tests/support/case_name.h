#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// A test name made from a table case's `name`, so a failing case reads as its description.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}
