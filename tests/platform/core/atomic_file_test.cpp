// A file written whole or not at all: complete under its name after the commit, and on any failure
// the old file as it was and no temporary file left beside it.
#include "platform/core/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"

namespace {

namespace fs = std::filesystem;

struct AtomicFileTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    char tmpl[] = "/tmp/atomic-file-test-XXXXXX";
    dir = ::mkdtemp(tmpl);
  }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(AtomicFileTest, ReplacesTheFileWholeWithTheUsualRights) {
  const std::string target = Path("r.rem");
  std::ofstream(target) << "old content that is longer than the new one";
  const std::string big(3 << 20, 'x');
  core::WriteFileAtomically(target, big + "end");
  EXPECT_EQ(Read(target), big + "end");
  EXPECT_EQ(Names(), std::vector<std::string>{"r.rem"}) << "no temporary file is left";

  const mode_t mask = ::umask(022);
  core::WriteFileAtomically(Path("private"), "p", 0600);
  core::WriteFileAtomically(Path("shared"), "s");
  ::umask(mask);
  struct stat st {};
  ::stat(Path("private").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ::stat(Path("shared").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(AtomicFileTest, AnAbandonedOrTruncatedWritingLeavesOnlyWhatWasCommitted) {
  const std::string target = Path("r.rem");
  std::ofstream(target) << "old";
  {
    core::AtomicFile file(target);
    file.Write("new");
    EXPECT_EQ(Read(target), "old") << "the target changes only on commit";
  }
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"r.rem"});

  core::AtomicFile file(target);
  file.Write("dropped");
  file.Truncate();
  file.Write("kept");
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ(Read(target), "kept");
}

TEST_F(AtomicFileTest, KeepsAnExistingTargetWhenToldNotToReplaceIt) {
  const std::string target = Path("demo.db");
  std::ofstream(target) << "built by another process";
  core::AtomicFile file(target);
  file.Write("ours");
  EXPECT_FALSE(file.Commit(/*replace=*/false));
  EXPECT_EQ(Read(target), "built by another process");
  EXPECT_EQ(Names(), std::vector<std::string>{"demo.db"});
}

// Each failure names the target, leaves the old file (or nothing) and no temporary file.
TEST_F(AtomicFileTest, AFailureLeavesTheOldFileAndNoTemporary) {
  const std::string missingFolder = Path("no/such/folder.rem");
  EXPECT_THROW(core::WriteFileAtomically(missingFolder, "x"), core::Exception);
  EXPECT_FALSE(fs::exists(dir / "no"));

  // A folder in the way of the rename: the move fails after the writing.
  fs::create_directory(dir / "taken");
  std::ofstream(Path("taken/inside")) << "kept";
  try {
    core::WriteFileAtomically(Path("taken"), "x");
    FAIL() << "no failure";
  } catch (const core::Exception& e) {
    EXPECT_NE(e.Message().find(Path("taken")), std::string::npos) << e.Message();
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"taken"});
  EXPECT_EQ(Read(Path("taken/inside")), "kept");

  // A folder the user may not write to (root may write anywhere, so only as another user).
  if (::geteuid() != 0) {
    const std::string target = Path("r.rem");
    std::ofstream(target) << "old";
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(core::WriteFileAtomically(target, "new"), core::Exception);
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"r.rem", "taken"}));
  }
}

}  // namespace
