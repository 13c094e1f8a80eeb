// erpsql: one statement in, rows or a count out, errors on standard error with status 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "erpdb/erpsql.h"

namespace {

// The tests call RunErpSql inside the process, with string streams in place of the standard ones.
// Unless a test names another file, they share the one at path_, so what one writes there the next
// can see.
class ErpSql : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Runs once, before the first test. Nothing is created here: the first Run finds no file and
    // has it made.
    path_ = ::testing::TempDir() + "erpsql-" + std::to_string(getpid()) + ".db";
    std::remove(path_.c_str());
  }
  static void TearDownTestSuite() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path_ + suffix).c_str());
  }
  struct Result {
    int rc;
    std::string out, err;
  };
  // Gives the arguments after the program name and --db, so {"SELECT 1 FROM DUAL"} runs as erpsql
  // --db <path> SELECT 1 FROM DUAL. The status and both outputs come back together.
  Result Run(std::vector<std::string> args, const std::string& input = "", const std::string& db = path_) {
    args.insert(args.begin(), {"erpsql", "--db", db});
    // The pointers aim into the strings of args, so they are taken after the insertion above,
    // which may move those strings.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::istringstream in(input);
    std::ostringstream out, err;
    int rc = erpdb::RunErpSql(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {rc, out.str(), err.str()};
  }
  static std::string path_;
};
std::string ErpSql::path_;

TEST_F(ErpSql, PrintsHeaderAndRowsInPlainForms) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  // Fields are parted by tabs, NULL is empty, dates carry their time, numbers use a point and no
  // exponent, and a query without rows still prints its header. Writes print the number of rows.
  // The last three cases need their order: the row is inserted, changed and deleted, which leaves
  // the shared file as it was.
  const Case cases[] = {
      {{"--clock", "2026-05-04 10:20:30", "SELECT SYSDATE S, 2.5 A, 3 B, -0.25 C, NULL D, 'x y' E FROM DUAL"},
       "S\tA\tB\tC\tD\tE\n2026-05-04 10:20:30\t2.5\t3\t-0.25\t\tx y\n"},
      {{"--clock", "2026-05-04 10:20:30", "SELECT TRUNC(SYSDATE) - 1 D, 1e20 N FROM DUAL"},
       "D\tN\n2026-05-03 00:00:00\t100000000000000000000\n"},
      {{"--user", "vendedor2", "SELECT USER FROM DUAL"}, "USER\nVENDEDOR2\n"},
      {{"SELECT CODIGO_EMPRESA FROM VELKA_FIS.EMPRESA WHERE 1 = 0"}, "CODIGO_EMPRESA\n"},
      {{"INSERT INTO VELKA.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ERPSQL_T', 'a')"}, "1\n"},
      {{"UPDATE VELKA.MENSAGEM_ERRO SET MENSAGEM = 'b' WHERE CODIGO_ERRO = 'ERPSQL_T'"}, "1\n"},
      {{"DELETE VELKA.MENSAGEM_ERRO WHERE CODIGO_ERRO = 'ERPSQL_T'"}, "1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    auto r = Run(c.args);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(ErpSql, ReadsTheStatementFromStandardInput) {
  // The slash that ends a block in scripts is accepted, and a block prints 0 as its count.
  auto r = Run({}, "BEGIN\n  VELKA.PKG_VELKA.SET_EMPRESA(1);\nEND;\n/\n");
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "0\n");
  // A semicolon may close a query. Joining NULL to 'a' leaves 'a', as in Oracle.
  r = Run({}, "SELECT 'a' || NULL X FROM DUAL;\n");
  EXPECT_EQ(r.out, "X\na\n");
}

TEST_F(ErpSql, ErrorsGoToStandardErrorWithStatusOne) {
  auto r = Run({"SELECT * FROM VELKA.NAO_HA"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ORA-00942: table or view does not exist\n");
  r = Run({"BEGIN RAISE_APPLICATION_ERROR(-20001, 'Não pode'); END;"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.err, "ORA-20001: Não pode\n");
  EXPECT_NE(Run({"--clock", "ontem", "SELECT 1 FROM DUAL"}).rc, 0);
  // Zero, 501 and a word are all refused. Status 2 marks a bad argument, apart from the 1 of a
  // statement that failed.
  for (const char* size : {"0", "501", "grande"}) {
    r = Run({"--demo-size", size, "SELECT 1 FROM DUAL"});
    EXPECT_EQ(r.rc, 2) << size;
    EXPECT_EQ(r.err, std::string("erpsql: bad --demo-size value '") + size + "'\n");
  }
}

TEST_F(ErpSql, AMissingFileIsMadeAsTheDemoOfTheSizeAsked) {
  // A path of its own: the shared file may exist already, and the size matters only when the file
  // is made.
  std::string fresh = path_ + "-size.db";
  auto r = Run({"--demo-size", "2", "SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO"}, "", fresh);
  EXPECT_EQ(r.rc, 0) << r.err;
  // Size 2 is one step above the small company: 243 + 240 = 483.
  EXPECT_EQ(r.out, "N\n483\n") << "the small company has 243 products; each step adds 240";
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((fresh + suffix).c_str());
}

// A larger demo numbers its loading lists after its orders, past the lists the demo writes by
// number: those follow them, and a list made on the screens takes a number no list has.
TEST_F(ErpSql, ALargerDemoKeepsItsLoadingListsApart) {
  std::string fresh = path_ + "-large.db";
  // D is the rows less their distinct numbers, so 0 means no number is used twice.
  auto r = Run({"--demo-size", "21",
                "SELECT COUNT(*) - COUNT(DISTINCT SEQUENCIAL_ROMANEIO) D, SUM(CASE WHEN OBSERVACOES IS NULL THEN 0 "
                "ELSE 1 END) M FROM VELKA_VEN.ROMANEIO"},
               "", fresh);
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "D\tM\n0\t2\n") << "no list twice, the two dispatched lists with their remark";
  r = Run({"SELECT VELKA_VEN.SQ_ROMANEIO.NEXTVAL N FROM DUAL"}, "", fresh);
  // An assertion, because a failed run has no output and cutting it below would throw.
  ASSERT_EQ(r.rc, 0) << r.err;
  // Drops the header "N" with its line break and the final one: "N\n57\n" has 5 characters, and
  // the 2 from position 2 are "57".
  const std::string next = r.out.substr(2, r.out.size() - 3);
  r = Run({"SELECT COUNT(*) N FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " + next}, "", fresh);
  EXPECT_EQ(r.out, "N\n0\n") << "the next list, " << next << ", is free";
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((fresh + suffix).c_str());
}

TEST_F(ErpSql, TheClockIsSetBeforeTheDemoIsMade) {
  std::string fresh = path_ + "-clock.db";
  std::string statement = "SELECT TO_CHAR(MAX(DATA_EMISSAO), 'YYYY-MM-DD') D FROM VELKA_VEN.PEDIDO";
  // The file doesn't exist, so this same run makes the demo. Had the clock been set afterwards,
  // the orders would carry the real day.
  auto r = Run({"--clock", "2020-03-10 10:00:00", statement}, "", fresh);
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "D\n2020-03-10\n") << "the demo's last order is dated on the clock's day";
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((fresh + suffix).c_str());
}

TEST_F(ErpSql, AnExistingFileThatIsNoStandInDatabaseIsLeftAlone) {
  std::string empty = path_ + ".empty";
  // The temporary stream creates the file with no bytes and closes it at once.
  std::ofstream{empty};
  auto r = Run({"SELECT 1 FROM DUAL"}, "", empty);
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.err, "ORA-01122: database file failed verification check: " + empty +
                       " is not a stand-in database (the file is empty)\n");
  struct stat st {};
  // Still 0 bytes and no log beside it: the refusal came before anything was written.
  EXPECT_EQ(stat(empty.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_NE(access((empty + "-wal").c_str(), F_OK), 0);
  std::remove(empty.c_str());
}

}  // namespace
