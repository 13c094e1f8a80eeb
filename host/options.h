#pragma once
// The host's command line. Each option is one entry of the table in options.cpp.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/datetime.h"

namespace host {

struct HostOptions {
  std::string database;  // the stand-in database file; empty: the demo database
  std::string user;      // empty: the demo user
  std::string password;  // empty with an empty user: the demo user's
  bool offscreen = false;       // draw without a display (Qt's offscreen platform)
  std::string screenshot;       // write a picture of the first screen here, then close it
  bool dumpText = false;        // print the first screen's visible content, then close it
  std::string clock;            // the server clock, "YYYY-MM-DD HH:MM:SS"; empty: the machine's
  bool help = false;
};

// A command line that cannot be understood; the message says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "YYYY-MM-DD HH:MM:SS" as a date-time; nothing when the text is not a valid time of that form.
std::optional<core::TDateTime> ParseServerClock(const std::string& text);

HostOptions ParseHostOptions(const std::vector<std::string>& args);
std::string HostUsage();

}  // namespace host
