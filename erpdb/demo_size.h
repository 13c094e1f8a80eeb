#pragma once
// The demo's size as typed on a command line: a whole number from 1 (a small company of 240
// products) to kMaxDemoSize; each step adds 240 products and 2,400 order items (about 480 orders).
#include <cerrno>
#include <cstdlib>
#include <string>

namespace erpdb {

inline constexpr int kMaxDemoSize = 500;

// False for anything but a whole number in range.
inline bool ParseDemoSize(const std::string& text, int& size) {
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || errno || n < 1 || n > kMaxDemoSize) return false;
  size = static_cast<int>(n);
  return true;
}

}  // namespace erpdb
