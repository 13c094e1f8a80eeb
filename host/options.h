#pragma once
// The host's command line. Each option is one entry of the table in options.cpp.
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

struct HostOptions {
  std::string database;  // the stand-in database file; empty: the demo database
  std::string user;      // empty: the demo user
  std::string password;  // empty with an empty user: the demo user's
  bool help = false;
};

// A command line that cannot be understood; the message says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

HostOptions ParseHostOptions(const std::vector<std::string>& args);
std::string HostUsage();

}  // namespace host
