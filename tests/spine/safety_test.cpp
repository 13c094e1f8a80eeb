// Identifier checks, the private temporary folder and the settings that hold passwords.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/exceptions.h"
#include "spine/grid_localizer.h"
#include "spine/identifiers.h"
#include "spine/private_files.h"
#include "spine/settings.h"

namespace fs = std::filesystem;

namespace {

using namespace spine;

// One dot at most, with text on both sides. Letters of either case, digits, underscore, $ and #
// pass; blanks, quotes, operators, comment marks and accented letters fail the whole name.
TEST(Identifiers, OnlyPlainNamesWithOneSchemaDot) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"VELKA_FIS.EMPRESA", true}, {"CODIGO_EMPRESA", true}, {"SQ_PEDIDO$1", true}, {"A#B", true},
      {"velka_ven.sq_pedido", true}, {"", false}, {".X", false}, {"X.", false}, {"A..B", false},
      {"A.B.C", false}, {"X Y", false}, {"X;DROP TABLE T", false}, {"X--", false}, {"\"X\"", false},
      {"X/**/", false}, {"NVL(X,0)", false}, {"X=1", false}, {"AÇÃO", false}, {"X'", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainIdentifier(c.name), c.ok) << c.name;

  // Blanks around the commas are allowed and an element may be qualified, but one empty element or
  // expression fails the whole list.
  EXPECT_TRUE(IsIdentifierList("DESCRICAO, TIPO,VALIDA_MINIMO_PARCELAS , VALOR_MINIMO_PARCELA"));
  EXPECT_TRUE(IsIdentifierList("P.PREFERENCIA"));
  EXPECT_FALSE(IsIdentifierList("A,,B"));
  EXPECT_FALSE(IsIdentifierList("A, (SELECT 1 FROM DUAL)"));

  EXPECT_EQ(CheckedIdentifier("  VELKA.SQ_X \t"), "VELKA.SQ_X");
  try {
    CheckedIdentifier("T WHERE 1=1 --");
    FAIL() << "accepted";
  } catch (const core::Exception& e) {
    EXPECT_STREQ(e.what(), "Nome inválido no comando SQL: T WHERE 1=1 --");
  }
}

// Gives a test its own folder under /tmp and an environment without the variables listed in SetUp.
// They are saved before being cleared and put back in TearDown, so the machine's own values
// neither affect a test nor get lost.
class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so it needs a writable array, not a string
    // literal.
    char tmpl[] = "/tmp/spine-test-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    saved_ = {Save("XDG_RUNTIME_DIR"), Save("TMPDIR"), Save("ESTOQUEVENDAS_SETTINGS"),
              Save("ESTOQUEVENDAS_SERVER_NAME"), Save("ESTOQUEVENDAS_USER_NAME"),
              Save("ESTOQUEVENDAS_PASSWORD"), Save("ESTOQUEVENDAS_ROLE_PASSWORD")};
    for (auto& s : saved_) ::unsetenv(s.first.c_str());
  }
  void TearDown() override {
    for (auto& s : saved_) {
      // A variable that was set but empty comes back empty; one that was absent is removed again.
      if (s.second.has_value()) ::setenv(s.first.c_str(), s.second->c_str(), 1);
      else ::unsetenv(s.first.c_str());
    }
    // Owner rights come back first, because remove_all must list the folder and delete its
    // entries.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  static std::pair<std::string, std::optional<std::string>> Save(const char* name) {
    // The value is copied at once, since the pointer from getenv may go stale when the environment
    // changes.
    const char* v = std::getenv(name);
    return {name, v ? std::optional<std::string>(v) : std::nullopt};
  }
  static unsigned Mode(const std::string& path) {
    // lstat describes a link itself and not its target. The struct starts zeroed, so a missing
    // path gives mode 0 and fails the comparisons with 0700 and 0600.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 0777;
  }
  std::string dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ScratchDir, PrivateFolderIsOursAndClosedToOthers) {
  ::setenv("TMPDIR", dir_.c_str(), 1);
  std::string expected = dir_ + "/estoquevendas-" + std::to_string(::getuid()) + "/";
  EXPECT_EQ(PrivateTempFolder(), expected);
  EXPECT_EQ(Mode(expected), 0700u);

  // Loosened by someone: refused, since what was planted in it meanwhile would stay.
  ::chmod(expected.c_str(), 0777);
  EXPECT_THROW(PrivateTempFolder(), core::Exception);
  // The refusal leaves the mode as it was found instead of quietly closing the folder.
  EXPECT_EQ(Mode(expected), 0777u);
  ::chmod(expected.c_str(), 0700);
  EXPECT_EQ(PrivateTempFolder(), expected);

  // $XDG_RUNTIME_DIR is preferred when set.
  std::string runtime = dir_ + "/run";
  fs::create_directory(runtime);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  EXPECT_EQ(PrivateTempFolder(), runtime + "/estoquevendas-" + std::to_string(::getuid()) + "/");
}

TEST_F(ScratchDir, PlantedLinksAreRefused) {
  ::setenv("TMPDIR", dir_.c_str(), 1);
  std::string elsewhere = dir_ + "/elsewhere";
  fs::create_directory(elsewhere);
  std::string folder = dir_ + "/estoquevendas-" + std::to_string(::getuid());
  // The link has exactly the name the function would use; following it would put private files in
  // a folder picked by someone else.
  fs::create_directory_symlink(elsewhere, folder);
  EXPECT_THROW(PrivateTempFolder(), core::Exception);
  fs::remove(folder);

  std::string ours = PrivateTempFolder();
  std::string victim = dir_ + "/victim";
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, ours + "F_X.INI");
  EXPECT_THROW(WritePrivateFile(ours, "F_X.INI", "[a]\r\n"), core::Exception);
  std::ifstream in(victim);
  std::string kept;
  in >> kept;
  // The old text proves the refusal came before the link's target was truncated or written.
  EXPECT_EQ(kept, "keep");

  std::string path = WritePrivateFile(ours, "F_Y.INI", "[a]\r\nb=1\r\n");
  EXPECT_EQ(Mode(path), 0600u);
  for (const char* bad : {"", ".", "..", "../F", "a/b", "a\\b"})
    EXPECT_THROW(WritePrivateFile(ours, bad, "x"), core::Exception) << bad;
}

TEST_F(ScratchDir, SettingsComeFromAPrivateFileAndTheEnvironment) {
  std::string file = dir_ + "/library.ini";
  ::setenv("ESTOQUEVENDAS_SETTINGS", file.c_str(), 1);

  ConnectionSettings none = LoadConnectionSettings();  // no file, no environment: all empty
  EXPECT_EQ(none.serverName, "");
  EXPECT_EQ(none.rolePassword, "");

  std::ofstream(file) << "[Connection]\nServerName=erp.db\nUserName=VENDAS\nPassword=p1\nRolePassword=r1\n";
  ::chmod(file.c_str(), 0644);
  EXPECT_THROW(LoadConnectionSettings(), core::Exception);  // readable by others
  ::chmod(file.c_str(), 0600);
  ConnectionSettings s = LoadConnectionSettings();
  EXPECT_EQ(s.serverName, "erp.db");
  EXPECT_EQ(s.userName, "VENDAS");
  EXPECT_EQ(s.password, "p1");
  EXPECT_EQ(s.rolePassword, "r1");

  ::setenv("ESTOQUEVENDAS_ROLE_PASSWORD", "r2", 1);
  ::setenv("ESTOQUEVENDAS_SERVER_NAME", "other.db", 1);
  s = LoadConnectionSettings();
  // Overrides work setting by setting: role password and server now come from the environment,
  // while the user name still comes from the file.
  EXPECT_EQ(s.rolePassword, "r2");
  EXPECT_EQ(s.serverName, "other.db");
  EXPECT_EQ(s.userName, "VENDAS");

  std::vector<std::string> params = DefaultDatabaseParams(s);
  // Compares whole lines, so a parameter with the right name but another value is not found.
  auto has = [&](const std::string& line) { return std::find(params.begin(), params.end(), line) != params.end(); };
  EXPECT_TRUE(has("SERVER NAME=other.db"));
  EXPECT_TRUE(has("USER NAME=VENDAS"));
  EXPECT_TRUE(has("PASSWORD=p1"));
  EXPECT_TRUE(has("DEFAULT COMPANY=1"));
  EXPECT_TRUE(has("LANGDRIVER=BLLT1PT0"));
  EXPECT_TRUE(has("BATCH COUNT=200"));
}

TEST_F(ScratchDir, GridLocalizerPicksTheSecondLanguageOrTheLast) {
  struct Case {
    const char* content;
    int expectedIndex;
    const char* expectedText;
  } cases[] = {
      {"", -1, "<No data>"},
      {"[Portuguese]\nNoData=<Sem dados>\n", 0, "<Sem dados>"},
      {"[English]\nNoData=<None>\n[Portuguese]\nNoData=<Sem dados>\n[Spanish]\nNoData=<Sin datos>\n", 1,
       "<Sem dados>"},
      {"[English]\nOther=x\n[Portuguese]\nOther=y\n", 1, "<No data>"},  // no translation: built-in text
  };
  for (const Case& c : cases) {
    std::string file = dir_ + "/traducaodevexpress.ini";
    // The same file is rewritten for each case, and the stream closes before the localizer reads
    // it.
    std::ofstream(file, std::ios::trunc) << c.content;
    GridLocalizer loc;
    loc.LoadFromFile(file);
    int n = static_cast<int>(loc.Languages().size());
    // Index 1 when there are several languages, otherwise the last: one language gives 0 and an
    // empty file gives -1, where the built-in text is expected.
    loc.SetLanguageIndex(n > 1 ? 1 : n - 1);
    loc.SetActive(true);
    EXPECT_EQ(loc.LanguageIndex(), c.expectedIndex) << c.content;
    EXPECT_EQ(loc.Text("NoData", "<No data>"), c.expectedText) << c.content;
  }
}

TEST(GridLocalizer, TheFileBesideTheHostSelectsPortuguese) {
  GridLocalizer loc;
  loc.LoadFromFile(HOST_TRANSLATION_FILE);
  // Stops the test here if a language is missing, because Languages()[1] is read below.
  ASSERT_EQ(loc.Languages().size(), 2u);
  loc.SetLanguageIndex(1);
  loc.SetActive(true);
  EXPECT_EQ(loc.Languages()[1], "Português (Brasil)");
  EXPECT_EQ(loc.Text("cxSGridNoDataInfo", "<No data to display>"), "<Nenhum registro para exibir>");
}

}  // namespace
