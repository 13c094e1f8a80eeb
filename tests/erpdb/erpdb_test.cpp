// The ERP database stand-in: schema, accounts, base rows, the server routines the framework calls,
// and the demo file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "erpdb/erpdb.h"
#include "platform/core/exceptions.h"
#include "tests/erpdb/equivalentes.h"
#include "tests/erpdb/sessao_demo.h"

namespace {

using ::testing::HasSubstr;

// NULL becomes "<null>", so an expectation can tell it from an empty text. Row uses it for each
// field, and the error message cases use it to name themselves.
std::string Text(const core::Variant& v) { return v.IsNull() ? "<null>" : v.AsString(); }

// The session s, the database db and the settings cfg come from SessaoDemo. The tests write
// through Exec and compare what Row reads back as a single string.
class ErpDb : public ::testing::Test, protected erpdbtest::SessaoDemo {
 protected:
  // The first row of a query, fields joined by '|'.
  std::string Row(oracle::StandInSession& session, const std::string& sql, oracle::Binds b = {}) {
    // Rows after the first are never fetched, so a query that can give several needs an ORDER BY
    // or a condition that singles one out. A query without rows gives "<no row>", which no row
    // with a lone NULL can be mistaken for, as that gives "<null>".
    auto c = session.Execute(sql, b);
    if (!c->Next()) return "<no row>";
    std::string out;
    // The separator goes before each field but the first: a number 1 and a name give
    // "1|Frigorífico Modelo Ltda", and a lone column has no bar at all.
    for (size_t i = 0; i < c->Columns().size(); ++i) out += (i ? "|" : "") + Text(c->Value(i));
    return out;
  }
  // Shorthand for the fixture's own session. The overload above takes the session as an argument,
  // for tests that look at the same database from a second connection.
  std::string Row(const std::string& sql, oracle::Binds b = {}) { return Row(*s, sql, std::move(b)); }
  void Exec(const std::string& sql, oracle::Binds b = {}) { s->Execute(sql, b); }
};

TEST_F(ErpDb, FreshDatabaseHasTheTablesTheFrameworkReads) {
  const char* tables[] = {"VELKA.VELKA_SESSION",        "VELKA.CONFIG_VELKA",
                          "VELKA.CLAUSULA_IN",          "VELKA.PREFERENCIA_USUARIO",
                          "VELKA_FIS.EMPRESA",          "VELKA_FIS.INCONSISTENCIA_CONTABILIZACAO",
                          "VELKA_VEN.CATEGORIA_PEDIDO", "VELKA_VEN.ENTIDADE",
                          "VELKA_RH.FUNCIONARIO"};
  // Only the existence of the tables is at stake here: the count may be anything, and a name that
  // doesn't resolve throws. The trace tells which table failed.
  for (const char* t : tables) {
    SCOPED_TRACE(t);
    EXPECT_NO_THROW(Row(std::string("SELECT COUNT(*) FROM ") + t));
  }
  EXPECT_EQ(Row("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA"), "1|Frigorífico Modelo Ltda");
  // USER is the connected account, so this also proves that the account has its employee row;
  // without one the result would be "<no row>".
  EXPECT_EQ(Row("SELECT USERNAME FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = USER"), cfg.user);
  EXPECT_EQ(Row("SELECT ESTOQUE_ON_LINE FROM VELKA.CONFIG_VELKA"), "0");
  // A first NEXTVAL of 1 shows that nothing has drawn from the sequence while the database was
  // being set up.
  EXPECT_EQ(Row("SELECT VELKA.SQ_PREFERENCIA_USUARIO.NEXTVAL SEQUENCIAL FROM DUAL"), "1");
}

TEST_F(ErpDb, AccountsAndTheRoleCheckTheirPasswords) {
  // The right password goes in double quotes, which in Oracle keep its letter case and admit
  // characters a bare word can't have.
  EXPECT_NO_THROW(Exec("SET ROLE VELKA_USER IDENTIFIED BY \"" + cfg.rolePassword + "\""));
  EXPECT_THROW(Exec("SET ROLE VELKA_USER IDENTIFIED BY outra"), core::EDatabaseError);
  // Adding a letter to the real password gives one that is wrong whatever the settings hold.
  EXPECT_THROW(db->Connect(cfg.user, cfg.password + "x"), core::EDatabaseError);
  auto driver = erpdb::MakeDriver();
  // The driver is given the database's path as its server name, with the account the fixture
  // knows, and must end up with a session of that same user.
  auto viaDriver = driver->Connect({{"SERVER NAME", db->Path()}, {"USER NAME", cfg.user}, {"PASSWORD", cfg.password}});
  EXPECT_EQ(viaDriver->UserName(), cfg.user);
}

TEST_F(ErpDb, CompanyAndRightsOfTheSession) {
  Exec("BEGIN VELKA.SET_NLS_PARAMETERS; END;");
  // The company is bound as the floating number 1.0 and read back as "1": a whole value shows no
  // decimals.
  Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(:empresa); END;", {{"empresa", 1.0}});
  EXPECT_EQ(Row("select VELKA.PKG_VELKA.Get_Empresa EMPRESA from dual"), "1");
  EXPECT_EQ(Row("SELECT RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA WHERE CODIGO_EMPRESA = VELKA.PKG_VELKA.GET_EMPRESA"),
            "Frigorífico Modelo Ltda");
  // The company belongs to the session that set it. A second connection to the same database
  // starts without one and reads NULL, not the 1 set above.
  auto other = db->Connect(cfg.user, cfg.password);
  EXPECT_EQ(Row(*other, "select VELKA.PKG_VELKA.Get_Empresa EMPRESA from dual"), "<null>");

  const char* rights =
      "SELECT NVL(VELKA.pkg_VELKA.get_NO_INSERT,0) NO_INSERT, NVL(VELKA.pkg_VELKA.get_NO_UPDATE,0) NO_UPDATE, "
      "NVL(VELKA.pkg_VELKA.get_NO_DELETE,0) NO_DELETE from DUAL";
  EXPECT_EQ(Row(rights), "0|0|0");
  // The flags are set straight in the session's state, where the package's getters read them.
  // noUpdate stays unset and NVL turns it into 0, hence the 0 in the middle of "1|0|1".
  s->State().noInsert = 1.0;
  s->State().noDelete = 1.0;
  EXPECT_EQ(Row(rights), "1|0|1");
}

TEST_F(ErpDb, ErrorMessagesForUsers) {
  // Only this code gets a text of its own, so the cases below can compare a registered error with
  // an unregistered one.
  Exec("INSERT INTO VELKA.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES ('ORA-00001', 'Registro já cadastrado.')");
  struct Case {
    core::Variant raw;
    const char* shown;
  };
  // An ORA-20001 loses its code and the lines after the first; a registered code gives way to the
  // text of the table; an unregistered one and a text without a code come back as they went in;
  // NULL stays NULL.
  const Case cases[] = {
      {"ORA-20001: Pedido fechado\nORA-06512: at line 3", "Pedido fechado"},
      {"ORA-00001: unique constraint (X) violated", "Registro já cadastrado."},
      {"ORA-00942: table or view does not exist", "ORA-00942: table or view does not exist"},
      {"sem código", "sem código"},
      {core::Variant(), "<null>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Text(c.raw));
    EXPECT_EQ(Row("select VELKA.pkg_erro.mensagem_erro(:1) mensagem from dual", {{"1", c.raw}}), c.shown);
  }
}

TEST_F(ErpDb, AccountingInconsistenciesAreListedAndCleared) {
  // The row goes into the pending table, not into the one read below, so that finding it there
  // depends on grava_inconsistencia having carried it over.
  Exec("INSERT INTO VELKA_FIS.INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
       "VALUES (1, SYSDATE, 'NF 10', 'NF', '10', 'Conta contábil não encontrada')");
  Exec("BEGIN VELKA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
  EXPECT_EQ(Row("SELECT CHAVE, SUBSTR(DESCRICAO_ERRO, 1, 250) DESCRICAO FROM VELKA_FIS.INCONSISTENCIA_CONTABILIZACAO"),
            "NF 10|Conta contábil não encontrada");
  // The block mixes a routine call with a DELETE that leaves out FROM, as Oracle allows. The
  // DELETE names the listed table alone, so the emptying of the pending one rests on
  // zera_inconsistencia.
  Exec("BEGIN VELKA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; "
       "DELETE VELKA_FIS.INCONSISTENCIA_CONTABILIZACAO; END;");
  // Both counts come in one row, so a row left in either table shows up, and shows in which.
  EXPECT_EQ(Row("SELECT (SELECT COUNT(*) FROM VELKA_FIS.INCONSISTENCIA_CONTABILIZACAO), "
                "(SELECT COUNT(*) FROM VELKA_FIS.INCONSISTENCIA_PENDENTE) FROM DUAL"),
            "0|0");
}

TEST_F(ErpDb, ClausulaInTakesTextBindsAndIsPrivateToTheSession) {
  const char* insert =
      "INSERT INTO VELKA.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER) VALUES (:CHAVE, :NUMERO, :DATA, :CARACTER)";
  // Every value is bound as text, the number with a decimal comma and the date as day/month/year.
  // The query below proves the conversion: 12,5 + 1 gives 13,5, and the date can be formatted as
  // 2026-03-15.
  Exec(insert, {{"CHAVE", "3"}, {"NUMERO", "12,5"}, {"DATA", "15/03/2026"}, {"CARACTER", "ABC"}});
  EXPECT_EQ(Row("SELECT NUMERO + 1, TO_CHAR(DATA, 'YYYY-MM-DD'), CARACTER FROM VELKA.CLAUSULA_IN WHERE CHAVE = 3"),
            "13,5|2026-03-15|ABC");
  // The table exists for the second session too, but the row inserted by the first must not be
  // seen there.
  auto other = db->Connect(cfg.user, cfg.password);
  EXPECT_EQ(Row(*other, "SELECT COUNT(*) FROM VELKA.CLAUSULA_IN"), "0");
  // The key went in as the text "3" and is matched here by the number 3.0. If it had been kept as
  // plain text, the comparison would hang on how the number is written.
  Exec("DELETE VELKA.CLAUSULA_IN WHERE CHAVE = :Chave", {{"Chave", 3.0}});
  EXPECT_EQ(Row("SELECT COUNT(*) FROM VELKA.CLAUSULA_IN"), "0");
}

// An order's weight for the loading lists: read in place inside a statement over many orders, or
// through the routine's own statement, the two agree.
TEST_F(ErpDb, AnOrdersWeightIsTheSameInsideAStatementAndFromABlock) {
  // Orders 901 to 904 are made as 900 + N, and the items cover the first three, so that 904 stands
  // for an order without items. Product 92 has no gross weight, and the item of 903 has no
  // quantity.
  s->ExecuteScript(R"SQL(
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, PESO_BRUTO) VALUES (91, 91, 1, 1, 1.5, 2.25);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, PESO_BRUTO) VALUES (92, 92, 1, 1, 4, NULL);
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA)
  SELECT 900 + N, 1 FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL UNION ALL SELECT 4 FROM DUAL);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE) VALUES (1, 901, 91, 'P', 12.5);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE) VALUES (2, 901, 91, 'U', 4);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE) VALUES (3, 902, 92, 'U', 3);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE) VALUES (4, 903, 91, 'U', NULL)
)SQL");
  // By weight: the quantity; by unit: times the gross weight, else the net; no items: 0. A
  // qualified column is read in place, a bare one through the routine's own statement.
  const char* esperado[] = {"21,5|21,5", "12|12", "0|0", "0|0"};
  // Order 901 weighs 12.5 + 4 x 2.25 = 21.5. Order 902 has no gross weight to use, so 3 x 4 = 12
  // by the net one. The missing quantity of 903 counts as 0, as does the lack of items in 904. The
  // ORDER BY matches the rows to the expected list.
  auto c = s->Query("SELECT VELKA_VEN.CALCULA_PESO_ITENS_PEDIDO(P.SEQUENCIAL_PEDIDO), "
                    "VELKA_VEN.CALCULA_PESO_ITENS_PEDIDO(SEQUENCIAL_PEDIDO) FROM VELKA_VEN.PEDIDO P "
                    "WHERE P.SEQUENCIAL_PEDIDO > 900 ORDER BY P.SEQUENCIAL_PEDIDO");
  // The assertion stops the test at a missing row, before its values are read.
  for (const char* pesos : esperado) {
    ASSERT_TRUE(c->Next());
    EXPECT_EQ(Text(c->Value(0)) + "|" + Text(c->Value(1)), pesos);
  }
}

// Each text equivalent stands for a statement of the library, and a test of that statement's own
// screen checks that the statement still has the equivalent's shape (the kept table is read):
// the stock search's reservations (stock_query_statements_test) and the order editor's lookup of
// an agent's clients, without and with the dialog's search (order_editor_pedido_detalhe_cabecalho_test).
// An equivalent added here needs such a test too.
TEST(ErpDbEquivalentes, EveryTextEquivalentHasTheTestOfItsStatement) {
  // The comparison covers number and order of the registered equivalents. The second table appears
  // twice because two equivalents, one for each form of the lookup, read it.
  EXPECT_EQ(erpdbtest::TabelasMantidas(),
            (std::vector<std::string>{"VELKA_VEN.ESTOQUE_RESERVADO_ENTREGA", "VELKA_VEN.ENTIDADE_CLIENTE_REPRESENTANTE",
                                      "VELKA_VEN.ENTIDADE_CLIENTE_REPRESENTANTE"}));
}

TEST(ErpDemo, DemoFileIsCreatedOnceAndReopened) {
  // The process number keeps test runs going on at the same time from sharing a file.
  std::string path = ::testing::TempDir() + "erpdb-demo-" + std::to_string(getpid()) + ".db";
  // A file left by an earlier process with the same number would be reopened instead of created,
  // and the first half of the test would prove nothing.
  std::remove(path.c_str());
  auto cfg = erpdb::DefaultSettings();
  int companies = 0;
  {
    // The inner block closes session and database before the second opening, which therefore has
    // to find the rows in the file and not in an object still alive.
    auto db = erpdb::OpenDemoDatabase(path, cfg);
    auto s = db->Connect(cfg.user, cfg.password);
    companies = static_cast<int>(s->QueryValue("SELECT COUNT(*) FROM VELKA_FIS.EMPRESA").AsInteger());
    // At least one company is needed for the later comparison to mean anything: 0 would equal 0
    // even if no rows were kept.
    EXPECT_GE(companies, 1);
  }
  {
    auto db = erpdb::OpenDemoDatabase(path, cfg);
    auto s = db->Connect(cfg.user, cfg.password);
    // The same count shows that the second opening neither lost the base rows nor inserted them
    // again.
    EXPECT_EQ(s->QueryValue("SELECT COUNT(*) FROM VELKA_FIS.EMPRESA").AsInteger(), companies);
  }
  // SQLite can leave its write-ahead log and shared memory files beside the database; removing a
  // name that isn't there does no harm.
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}

// It holds the outside services' passwords: the file and the log files SQLite makes beside it are
// the owner's alone, whatever the umask lets a new file have.
TEST(ErpDemo, ANewDemoFileIsPrivateToItsOwner) {
  std::string path = ::testing::TempDir() + "erpdb-private-" + std::to_string(getpid()) + ".db";
  std::remove(path.c_str());
  // Under umask 022 a file asked for with mode 0666 gets 0644, readable by others. The 0600
  // expected below therefore can't be a gift of the environment the tests run in.
  mode_t old = ::umask(022);
  auto cfg = erpdb::DefaultSettings();
  {
    auto db = erpdb::OpenDemoDatabase(path, cfg);
    // The session lasts for this one statement, but db stays open through the checks, so the files
    // are looked at while in use.
    db->Connect(cfg.user, cfg.password)->QueryValue("SELECT COUNT(*) FROM VELKA_FIS.EMPRESA");
    for (const char* suffix : {"", "-wal", "-shm"}) {
      SCOPED_TRACE(suffix);
      struct stat st {};
      // The log files may not exist at this moment and are then passed over. The empty suffix
      // stands for the database itself, which must exist: it skips this test and meets the
      // assertion below.
      if (*suffix && ::stat((path + suffix).c_str(), &st) != 0) continue;
      ASSERT_EQ(::stat((path + suffix).c_str(), &st), 0);
      // The mask drops the file type bits of st_mode and leaves the permissions.
      EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
  }
  ::umask(old);
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}

// What a building killed half-way left behind (before builds moved into place whole) is refused by
// name; a whole file from before the stamp still opens.
TEST(ErpDemo, AHalfMadeDemoFileIsRefused) {
  auto cfg = erpdb::DefaultSettings();
  using Make = void (*)(oracle::StandInDatabase&, const erpdb::Settings&);
  // make leaves a file in some state of building; whole tells whether opening it afterwards must
  // succeed.
  struct Case {
    const char* what;
    Make make;
    bool whole;
  };
  const Case cases[] = {
      {"some tables",
       [](oracle::StandInDatabase& db, const erpdb::Settings&) {
         // Only the first schema script runs, as if the building had stopped after it.
         db.ConnectTrusted("SYS")->ExecuteScript(erpdb::SchemaFiles().front().second);
       },
       false},
      {"every table, no account",
       [](oracle::StandInDatabase& db, const erpdb::Settings&) {
         // All the scripts run but InstallSchema doesn't, so the file has its tables and lacks
         // what the installation adds to them.
         auto s = db.ConnectTrusted("SYS");
         for (const auto& [name, text] : erpdb::SchemaFiles()) s->ExecuteScript(text);
       },
       false},
      {"marked as being built",
       [](oracle::StandInDatabase& db, const erpdb::Settings& c) {
         // The stamp is set before an installation that then runs to its end. The file is refused
         // all the same, so the mark counts even where the contents are complete.
         db.ConnectTrusted("SYS")->SetFileStamp(1);
         erpdb::InstallSchema(db, c);
       },
       false},
      {"whole, from before the mark", [](oracle::StandInDatabase& db, const erpdb::Settings& c) { erpdb::InstallSchema(db, c); },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = ::testing::TempDir() + "erpdb-half-" + std::to_string(getpid()) + ".db";
    // The opened database is a temporary that ends with this statement, so the file is closed
    // before OpenDemoDatabase looks at it. The cases share one path, which is why each pass ends
    // by removing the files.
    c.make(*oracle::StandInDatabase::Open(path, erpdb::Routines()), cfg);
    if (c.whole) {
      EXPECT_NO_THROW(erpdb::OpenDemoDatabase(path, cfg));
    } else {
      try {
        erpdb::OpenDemoDatabase(path, cfg);
        // Reached when the opening didn't throw; without it a half-made file that opens would pass
        // unnoticed.
        ADD_FAILURE() << "opened";
      } catch (const core::EDatabaseError& e) {
        // The whole text is compared, path included, since it tells the user which file to remove.
        EXPECT_EQ(e.Message(), "ORA-01122: database file failed verification check: " + path +
                                   " is a half-made demo database (its creation was interrupted); remove it and it is "
                                   "built afresh");
      }
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  }
}

}  // namespace
