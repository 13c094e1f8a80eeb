#pragma once
// The writes a kept table of the stand-in follows, as a table of cases: each case a list of
// statements run in order, named in the test's output by its description.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace erpdbtest {

struct Escrita {
  const char* caso;
  std::vector<const char*> sql;
};
inline void PrintTo(const Escrita& e, std::ostream* os) { *os << e.caso; }

// A case's description as a test name: letters and digits, the rest '_'.
template <typename Caso>
std::string NomeDoCaso(const ::testing::TestParamInfo<Caso>& i) {
  std::string name;
  for (char c : std::string(i.param.caso)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace erpdbtest
