/*
 * Turns the command line into HostOptions by way of one table that serves both parsing and help.
 * ParseHostOptions splits each argument, finds its entry, settles where the value comes from and
 * lets the entry's function store it. HostUsage prints the same entries, so a new option needs
 * only a field and a table entry. Bad input raises UsageError, and options not given keep the
 * defaults of the struct.
 */
#include "host/options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>

#include "erpdb/demo_size.h"
#include "platform/core/clock.h"

namespace host {

namespace {

// A null valueName marks a flag: the parser then refuses a value and calls apply with an empty
// string. Apply may raise UsageError for a value it cannot take.
struct OptionSpec {
  const char* name;
  const char* valueName;  // nullptr for a flag
  const char* help;
  std::function<void(HostOptions&, const std::string& value)> apply;
};

// Refused text raises an error instead of falling back to size 1.
int DemoSize(const std::string& v) {
  int n = 1;
  if (!erpdb::ParseDemoSize(v, n))
    throw UsageError("--demo-size needs a whole number from 1 to " + std::to_string(erpdb::kMaxDemoSize) + ", not '" + v + "'");
  return n;
}

const std::vector<OptionSpec>& Options() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<OptionSpec> options = {
      {"--db", "FILE", "the ERP database file (default: the demo database, created when missing)",
       [](HostOptions& o, const std::string& v) { o.database = v; }},
      {"--user", "NAME", "database user (default: the demo user)",
       [](HostOptions& o, const std::string& v) { o.user = v; }},
      {"--password", "TEXT", "the user's password (others can read a command line: prefer the two below)",
       [](HostOptions& o, const std::string& v) { o.password = v; }},
      {"--password-file", "FILE", "the user's password is the file's first line",
       [](HostOptions& o, const std::string& v) { o.passwordFile = v; }},
      {"--offscreen", nullptr, "draw without a display (no window appears)",
       [](HostOptions& o, const std::string&) { o.offscreen = true; }},
      {"--screenshot", "FILE", "write a picture of the first screen once drawn (PNG; a plain bitmap when FILE ends in .bmp), then close it",
       [](HostOptions& o, const std::string& v) { o.screenshot = v; }},
      {"--dump-text", nullptr, "print the first screen's visible content as text, then close it",
       [](HostOptions& o, const std::string&) { o.dumpText = true; }},
      {"--clock", "'YYYY-MM-DD HH:MM:SS'", "the time of the server and of the machine as the library sees them",
       [](HostOptions& o, const std::string& v) {
         // Parsed here only to refuse a bad time early; the text itself is kept, because the
         // library's environment variable needs it in that form.
         if (!core::ParseClockText(v)) throw UsageError("--clock needs a time as 'YYYY-MM-DD HH:MM:SS', not '" + v + "'");
         o.clock = v;
       }},
      {"--clock-offset", "SECONDS", "moves the server's clock alone (negative: behind the machine's)",
       [](HostOptions& o, const std::string& v) {
         char* end = nullptr;
         // strtol sets errno on overflow but does not clear it on success.
         errno = 0;
         long n = std::strtol(v.c_str(), &end, 10);
         // Empty text needs its own test, since strtol leaves end on the terminator and returns 0.
         // A non-zero *end catches leftovers such as the "s" of "10s", and the limits guard the
         // cast to int where long is wider.
         if (v.empty() || *end || errno || n < INT_MIN || n > INT_MAX)
           throw UsageError("--clock-offset needs a whole number of seconds, not '" + v + "'");
         o.clockOffset = static_cast<int>(n);
       }},
      {"--demo-size", "N", "a demo database made by this run is N times the small company (5,000 products at 21)",
       [](HostOptions& o, const std::string& v) { o.demoSize = DemoSize(v); }},
      {"--script", "FILE", "runs the file's user actions on the forms, then closes them (see the README)",
       [](HostOptions& o, const std::string& v) { o.script = v; }},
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
    // Splits at the first '=' only, so --password=a=b gives the value "a=b". With "--user=" the
    // value is empty but counts as given, and the next argument is not consumed.
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    const OptionSpec* spec = nullptr;
    // Names must match in full; shortened forms are unknown options.
    for (const OptionSpec& s : Options())
      if (arg == s.name) spec = &s;
    if (!spec) throw UsageError("unknown option " + arg);
    if (spec->valueName && !inlineValue) {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value (" + spec->valueName + ")");
      // The next argument is taken whatever it looks like, which lets --clock-offset -90 work.
      // Advancing i keeps the value from being read as an option.
      value = args[++i];
    } else if (!spec->valueName && inlineValue) {
      throw UsageError(arg + " takes no value");
    }
    // Applied in command-line order, so the last of a repeated option wins.
    spec->apply(options, value);
  }
  // Checked after the loop, so the order in which the options were given does not matter.
  if (!options.script.empty() && (options.dumpText || !options.screenshot.empty()))
    throw UsageError("--script shows the screens with its own dump lines: leave out --dump-text and --screenshot");
  return options;
}

std::string HostUsage() {
  std::string text =
      "Usage: erp-host [options]\n"
      "Plays the ERP application: opens the database, hands the session to libestoquevendas.so\n"
      "and opens the stock query.\n\nOptions:\n";
  std::string footer = std::string("\nWithout --password or --password-file the password comes from $") + kPasswordVariable +
                       "\n(with no --user, the demo user's is the default).\n";
  for (const OptionSpec& s : Options()) {
    std::string left = std::string("  ") + s.name + (s.valueName ? std::string(" ") + s.valueName : "");
    // Pads short entries to 20 columns: "  --db FILE" has 11 characters and gets 9 blanks. The
    // test keeps resize from cutting longer ones, whose help simply starts further right.
    if (left.size() < 20) left.resize(20, ' ');
    text += left + " " + s.help + "\n";
  }
  return text + footer;
}

}  // namespace host
