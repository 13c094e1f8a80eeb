#pragma once
// A scratch folder per benchmark process, under the system's temporary folder.
#include <unistd.h>

#include <filesystem>
#include <string>

inline std::string PastaBench(const std::string& prefixo) {
  auto p = std::filesystem::temp_directory_path() / (prefixo + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(p);
  return p.string();
}
