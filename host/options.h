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
  std::string passwordFile;  // the password is this file's first line
  bool offscreen = false;       // draw without a display (Qt's offscreen platform)
  std::string screenshot;       // write a picture of the first screen here, then close it
  bool dumpText = false;        // print the first screen's visible content, then close it
  std::string clock;            // the server's and the machine's time, "YYYY-MM-DD HH:MM:SS"; empty: the machine's
  int clockOffset = 0;          // seconds the server's clock is ahead of the machine's
  std::string script;           // a file of user actions run on the forms
  int demoSize = 1;             // the size of a demo database this run makes (1: a small company)
  bool help = false;
};

// A command line that cannot be understood; the message says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The variable that gives the password when neither --password nor --password-file does.
inline constexpr const char* kPasswordVariable = "ERP_HOST_PASSWORD";

HostOptions ParseHostOptions(const std::vector<std::string>& args);
std::string HostUsage();

}  // namespace host
