// The user's private folder: made 0700 when missing, taken when it is a private folder of the
// user's, and refused, never repaired, in every other case.
#include "platform/core/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/exceptions.h"

namespace {

namespace fs = std::filesystem;

// Works inside a new mkdtemp directory for each test, so the user's real folder is never involved.
struct PrivateFolderTest : ::testing::Test {
  fs::path dir;
  std::string folder;
  void SetUp() override {
    char tmpl[] = "/tmp/private-folder-test-XXXXXX";
    dir = ::mkdtemp(tmpl);
    // The path PrivateFolder is expected to return: the prefix followed by the user's id.
    folder = (dir / ("boletos-" + std::to_string(::getuid()))).string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // Uses lstat, so for a link it gives the mode of the link and not of its target.
  static unsigned Mode(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
  }
};

TEST_F(PrivateFolderTest, IsMadePrivateWhenMissingAndTakenAgain) {
  // With an empty mask, the 0700 checked below can come only from the code under test.
  const mode_t mask = ::umask(0);
  // The trailing slash must not end up doubled in the returned path.
  EXPECT_EQ(core::PrivateFolder(dir.string() + "/", "boletos-"), folder);
  ::umask(mask);
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(core::PrivateFolder(dir.string(), "boletos-"), folder) << "an existing private folder is taken";

  // Copied, because the pointer from getenv need not survive setenv; put back afterwards, as the
  // environment is shared by the whole process.
  std::optional<std::string> saved;
  if (const char* v = std::getenv("TMPDIR")) saved = v;
  ::setenv("TMPDIR", dir.c_str(), 1);
  EXPECT_EQ(core::PrivateTempFolder("boletos-"), folder) << "under $TMPDIR";
  if (saved) ::setenv("TMPDIR", saved->c_str(), 1);
  else ::unsetenv("TMPDIR");
}

TEST_F(PrivateFolderTest, RefusesWhatIsNotAPrivateFolderOfTheUsers) {
  const fs::path elsewhere = dir / "elsewhere";
  const struct {
    const char* name;
    std::function<void(const std::string&)> plant;
    bool needsRoot;
  } cases[] = {
      {"a link to a private folder", [&](const std::string& f) {
         fs::create_directory(elsewhere);
         // The target is 0700 and the user's own, so being a link is the only reason left to
         // refuse.
         fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
         fs::create_directory_symlink(elsewhere, f);
       }, false},
      {"a file", [](const std::string& f) { std::FILE* file = std::fopen(f.c_str(), "w"); std::fclose(file); }, false},
      {"open to the group", [](const std::string& f) { ::mkdir(f.c_str(), 0700); ::chmod(f.c_str(), 0750); }, false},
      {"open to others", [](const std::string& f) { ::mkdir(f.c_str(), 0700); ::chmod(f.c_str(), 0707); }, false},
      {"open to all", [](const std::string& f) { ::mkdir(f.c_str(), 0700); ::chmod(f.c_str(), 0777); }, false},
      {"another user's", [](const std::string& f) {
         ::mkdir(f.c_str(), 0700);
         // The mode is already 0700, so only the owner is wrong.
         EXPECT_EQ(::chown(f.c_str(), ::getuid() + 1, ::getgid()), 0);
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && ::geteuid() != 0) continue;  // only root can give a folder away
    c.plant(folder);
    // Read before the call, so that a silent repair would show as a difference.
    const unsigned before = Mode(folder);
    EXPECT_THROW(core::PrivateFolder(dir.string(), "boletos-"), core::Exception);
    EXPECT_EQ(Mode(folder), before) << "refused, not repaired";
    // On a link this removes the link alone; its target goes on the next line, which does nothing
    // in the other cases.
    fs::remove_all(folder);
    fs::remove_all(elsewhere);
  }
}

}  // namespace
