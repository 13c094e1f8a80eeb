#include "host/options.h"

#include <cstdio>
#include <functional>

namespace host {

namespace {

struct OptionSpec {
  const char* name;
  const char* valueName;  // nullptr for a flag
  const char* help;
  std::function<void(HostOptions&, const std::string& value)> apply;
};

const std::vector<OptionSpec>& Options() {
  static const std::vector<OptionSpec> options = {
      {"--db", "FILE", "the ERP database file (default: the demo database, created when missing)",
       [](HostOptions& o, const std::string& v) { o.database = v; }},
      {"--user", "NAME", "database user (default: the demo user)",
       [](HostOptions& o, const std::string& v) { o.user = v; }},
      {"--password", "TEXT", "the user's password (default: the demo user's)",
       [](HostOptions& o, const std::string& v) { o.password = v; }},
      {"--offscreen", nullptr, "draw without a display (no window appears)",
       [](HostOptions& o, const std::string&) { o.offscreen = true; }},
      {"--screenshot", "FILE", "write a PNG picture of the first screen once drawn, then close it",
       [](HostOptions& o, const std::string& v) { o.screenshot = v; }},
      {"--dump-text", nullptr, "print the first screen's visible content as text, then close it",
       [](HostOptions& o, const std::string&) { o.dumpText = true; }},
      {"--clock", "'YYYY-MM-DD HH:MM:SS'", "the database server's clock (default: the machine's)",
       [](HostOptions& o, const std::string& v) {
         if (!ParseServerClock(v)) throw UsageError("--clock needs a time as 'YYYY-MM-DD HH:MM:SS', not '" + v + "'");
         o.clock = v;
       }},
      {"--help", nullptr, "show this text", [](HostOptions& o, const std::string&) { o.help = true; }},
  };
  return options;
}

}  // namespace

std::optional<core::TDateTime> ParseServerClock(const std::string& text) {
  int y, mo, d, h, mi, s, used = 0;
  if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 ||
      used != 19)
    return std::nullopt;
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u, 14u, 15u, 17u, 18u})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  core::TDateTime date, time;
  if (!core::TryEncodeDate(y, mo, d, date) || !core::TryEncodeTime(h, mi, s, 0, time)) return std::nullopt;
  return core::EncodeDateTime(y, mo, d, h, mi, s);
}

HostOptions ParseHostOptions(const std::vector<std::string>& args) {
  HostOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i], value;
    bool inlineValue = false;
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& s : Options())
      if (arg == s.name) spec = &s;
    if (!spec) throw UsageError("unknown option " + arg);
    if (spec->valueName && !inlineValue) {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value (" + spec->valueName + ")");
      value = args[++i];
    } else if (!spec->valueName && inlineValue) {
      throw UsageError(arg + " takes no value");
    }
    spec->apply(options, value);
  }
  return options;
}

std::string HostUsage() {
  std::string text =
      "Usage: erp-host [options]\n"
      "Plays the ERP application: opens the database, hands the session to libestoquevendas.so\n"
      "and opens the stock query.\n\nOptions:\n";
  for (const OptionSpec& s : Options()) {
    std::string left = std::string("  ") + s.name + (s.valueName ? std::string(" ") + s.valueName : "");
    if (left.size() < 20) left.resize(20, ' ');
    text += left + " " + s.help + "\n";
  }
  return text;
}

}  // namespace host
