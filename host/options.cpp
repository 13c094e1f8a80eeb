#include "host/options.h"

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
      {"--help", nullptr, "show this text", [](HostOptions& o, const std::string&) { o.help = true; }},
  };
  return options;
}

}  // namespace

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
