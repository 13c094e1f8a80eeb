/*
 * Checks how a command line becomes a HostOptions value and how that value is carried into the
 * process environment, along with the clock text format and the rights of the demo database's
 * folder. Parsing comes first: bad input is expected to throw host::UsageError, and the parsed
 * options are then handed to SetLibraryEnvironment, whose effect is read back with getenv. The
 * environment and the umask belong to the whole process, so the tests that change them put them
 * back or clear them before they end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "host/host.h"
#include "host/options.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"

namespace {

using host::HostOptions;
using host::ParseHostOptions;

TEST(HostOptions, ParsesValuesInBothSpellings) {
  HostOptions none = ParseHostOptions({});
  EXPECT_EQ(none.database, "");
  EXPECT_EQ(none.user, "");
  EXPECT_FALSE(none.help);
  EXPECT_FALSE(none.offscreen);
  EXPECT_FALSE(none.dumpText);
  EXPECT_EQ(none.screenshot, "");
  EXPECT_EQ(none.clock, "");

  // Both spellings are mixed on one line: a value in the next argument and a value after "=". The
  // password holds an "=" of its own and must come through uncut.
  HostOptions o = ParseHostOptions({"--db", "/tmp/x.db", "--user=VENDAS", "--password", "s3=cret"});
  EXPECT_EQ(o.database, "/tmp/x.db");
  EXPECT_EQ(o.user, "VENDAS");
  EXPECT_EQ(o.password, "s3=cret");
  EXPECT_TRUE(ParseHostOptions({"--help"}).help);

  // The offset starts with a dash and must still be read as the value of --clock-offset, not as
  // another option. -10801 is three hours and one second back, so rounding to hours or minutes
  // would show.
  HostOptions view = ParseHostOptions({"--offscreen", "--screenshot", "tela.png", "--dump-text", "--clock",
                                       "2026-12-15 08:30:00", "--clock-offset", "-10801", "--password-file", "/run/senha"});
  EXPECT_TRUE(view.offscreen);
  EXPECT_EQ(view.screenshot, "tela.png");
  EXPECT_TRUE(view.dumpText);
  EXPECT_EQ(view.clock, "2026-12-15 08:30:00");
  EXPECT_EQ(view.clockOffset, -10801);
  EXPECT_EQ(ParseHostOptions({"--script", "passos.txt"}).script, "passos.txt");
  EXPECT_EQ(view.passwordFile, "/run/senha");
  EXPECT_EQ(ParseHostOptions({"--clock=2026-01-02 00:00:59"}).clock, "2026-01-02 00:00:59");
  EXPECT_EQ(ParseHostOptions({"--clock-offset=+3600"}).clockOffset, 3600);
  // 1 is the default, and 500 is the largest size accepted: the next test has 0 and 501 refused.
  EXPECT_EQ(none.demoSize, 1);
  EXPECT_EQ(ParseHostOptions({"--demo-size", "21"}).demoSize, 21);
  EXPECT_EQ(ParseHostOptions({"--demo-size=500"}).demoSize, 500);
}

TEST(HostOptions, RefusesWhatItCannotUnderstand) {
  // Each row is wrong in one way: an unknown option, a missing or unwanted value, a loose
  // argument, a date of the wrong shape or one that does not exist, a number with trailing text,
  // or one too large for 32 bits. The last two rows hold options that are valid alone but refused
  // together.
  const std::vector<std::vector<std::string>> bad = {
      {"--nope"}, {"--db"}, {"--help=1"}, {"db.sqlite"}, {"-d", "x"}, {"--offscreen=yes"}, {"--screenshot"},
      {"--clock", "2026-12-15"}, {"--clock", "15/12/2026 08:30:00"}, {"--clock", "2026-02-30 08:30:00"},
      {"--clock", "2026-12-15 24:00:00"}, {"--clock", "2026-12-15 08:30:00x"}, {"--clock", "2026-12-15T08:30:00"},
      {"--clock-offset", "1h"}, {"--clock-offset", ""}, {"--clock-offset", "99999999999"}, {"--clock-offset", "1.5"},
      {"--demo-size", "0"}, {"--demo-size", "501"}, {"--demo-size", "2x"}, {"--demo-size", ""},
      {"--script", "a.txt", "--dump-text"}, {"--screenshot", "a.png", "--script", "a.txt"},
  };
  for (const auto& args : bad)
    EXPECT_THROW(ParseHostOptions(args), host::UsageError) << args[0] << (args.size() > 1 ? " " + args[1] : "");
  for (const char* option : {"--db FILE", "--offscreen", "--screenshot FILE", "--dump-text", "--clock", "--clock-offset",
                             "--script FILE", "--password-file FILE", "--demo-size N", host::kPasswordVariable})
    EXPECT_NE(host::HostUsage().find(option), std::string::npos) << option;
}

TEST(HostOptions, ClockText) {
  struct Case {
    const char* text;
    core::TDateTime expected;
  } cases[] = {
      {"2026-12-15 08:30:00", core::EncodeDateTime(2026, 12, 15, 8, 30, 0)},
      {"1899-12-30 00:00:00", 0},
      {"2024-02-29 23:59:59", core::EncodeDateTime(2024, 2, 29, 23, 59, 59)},
  };
  for (const Case& c : cases) {
    // The result is optional because zero is a valid moment, 1899-12-30 00:00:00, and cannot stand
    // for a failure. The ASSERT stops the test before an empty result is dereferenced.
    std::optional<core::TDateTime> t = core::ParseClockText(c.text);
    ASSERT_TRUE(t.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*t, c.expected) << c.text;
  }
  // The last two texts have the right length, 19 characters, but a sign or a space where a digit
  // belongs, which a lenient number reader would let through.
  for (const char* bad : {"", "2026-12-15", "2026-13-01 00:00:00", "2023-02-29 00:00:00", "2026-12-15 08:60:00",
                          "+026-12-15 08:30:00", "2026-12-15  8:30:00"})
    EXPECT_FALSE(core::ParseClockText(bad).has_value()) << bad;
}

TEST(HostOptions, LibrarySettingsReachTheEnvironmentBeforeTheLibraryLoads) {
  // Gives a missing variable a text of its own, so that it differs from an empty one and no
  // std::string is built from a null pointer.
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string("(unset)");
  };
  ::unsetenv("QT_QPA_PLATFORM");
  ::setenv("ERP_VIEW_SCREENSHOT", "/stale.png", 1);
  ::setenv("ERP_VIEW_DUMP_TEXT", "1", 1);
  ::setenv("ERP_VIEW_SCRIPT", "/stale.txt", 1);
  ::setenv(core::kFixedClockVariable, "2001-01-01 00:00:00", 1);
  host::SetLibraryEnvironment(ParseHostOptions({}));
  EXPECT_EQ(env("QT_QPA_PLATFORM"), "(unset)");
  for (const char* name : {"ERP_VIEW_SCREENSHOT", "ERP_VIEW_DUMP_TEXT", "ERP_VIEW_SCRIPT", core::kFixedClockVariable})
    EXPECT_EQ(env(name), "(unset)") << name << ": a value left by someone else does not count";

  HostOptions all = ParseHostOptions({"--offscreen", "--screenshot", "/tmp/tela.png", "--dump-text", "--clock",
                                      "2026-12-15 08:30:00"});
  // Set on the struct because the parser refuses --script beside --screenshot or --dump-text; this
  // way one call covers all the variables.
  all.script = "/tmp/passos.txt";
  host::SetLibraryEnvironment(all);
  EXPECT_EQ(env("QT_QPA_PLATFORM"), "offscreen");
  EXPECT_EQ(env("ERP_VIEW_SCREENSHOT"), "/tmp/tela.png");
  EXPECT_EQ(env("ERP_VIEW_DUMP_TEXT"), "1");
  EXPECT_EQ(env("ERP_VIEW_SCRIPT"), "/tmp/passos.txt");
  EXPECT_EQ(env(core::kFixedClockVariable), "2026-12-15 08:30:00") << "the machine's time as the library sees it";

  // A relative file is taken from where the host was started.
  HostOptions relative = ParseHostOptions({"--screenshot", "tela.png"});
  relative.script = "passos.txt";
  host::SetLibraryEnvironment(relative);
  for (const char* name : {"ERP_VIEW_SCREENSHOT", "ERP_VIEW_SCRIPT"}) {
    // A variable that was not set reads "(unset)" and fails the check for a leading slash too.
    std::string file = env(name);
    EXPECT_EQ(file.front(), '/') << name;
  }
  ::unsetenv("QT_QPA_PLATFORM");
  ::unsetenv("ERP_VIEW_SCREENSHOT");
  ::unsetenv("ERP_VIEW_SCRIPT");
  ::unsetenv(core::kFixedClockVariable);
}

// The demo database's folder is made the owner's alone, whatever the umask lets a folder have;
// a folder the user already has keeps its rights.
TEST(HostOptions, TheDemoDatabaseFolderIsPrivateToItsOwner) {
  namespace fs = std::filesystem;
  // The process id keeps simultaneous runs apart. A leftover from an earlier process with the same
  // id is removed first, since a folder that already exists would keep its old rights.
  fs::path base = fs::path(::testing::TempDir()) / ("host-folder-" + std::to_string(::getpid()));
  fs::remove_all(base);
  // Keeps only the permission bits, without the file type. A failed stat gives 0, which matches
  // neither expected mode.
  auto mode = [](const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
  };
  // Under this umask a plainly created folder would get 0755, so 0700 can only come from a
  // deliberate restriction. The checks below are EXPECTs, so a failed one still reaches the line
  // that restores the umask.
  mode_t old = ::umask(022);
  fs::path made = base / "share" / "estoquevendas";
  host::CreateDemoDatabaseFolder(made);
  EXPECT_EQ(mode(made), 0700u);

  fs::path own = base / "own";
  // Needs the base folder, which the call above has already created along with the missing
  // parents. The chmod that follows sets 0750 whatever the umask, a mode unlike both 0755 and
  // 0700, so any change to it would be noticed.
  fs::create_directory(own);
  ::chmod(own.c_str(), 0750);
  host::CreateDemoDatabaseFolder(own);
  EXPECT_EQ(mode(own), 0750u);
  ::umask(old);
  fs::remove_all(base);
}

}  // namespace
