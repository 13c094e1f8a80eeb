#pragma once
// The "min / median / max" line the benchmarks print over their repeated runs.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

inline std::string Spread(std::vector<double> v, int decimals) {
  if (v.empty()) return "-";
  std::sort(v.begin(), v.end());
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.*f / %.*f / %.*f", decimals, v.front(), decimals, v[v.size() / 2], decimals,
                v.back());
  return buf;
}
