#pragma once

#include <gtest/gtest.h>

#include <string>

namespace wizardtest {

// One row of a fault table: the fault and the name its case shows in the test's name, so that each
// fault is listed once.
template <class Fault>
struct NamedFault {
  Fault fault;
  const char* name;
};

template <class Fault>
void PrintTo(const NamedFault<Fault>& row, std::ostream* out) {
  *out << row.name;
}

// The name generator for a suite instantiated over a fault table.
struct FaultName {
  template <class Fault>
  std::string operator()(const ::testing::TestParamInfo<NamedFault<Fault>>& info) const {
    return info.param.name;
  }
};

}  // namespace wizardtest
