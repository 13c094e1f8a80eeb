// The host program as the main job runs it: a fresh machine, the demo database, the library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "erpdb/erpdb.h"
#include "platform/oracle/stand_in.h"
#include "tests/host/host_fixture.h"

namespace fs = std::filesystem;

namespace {

using hosttest::HostRun;
using hosttest::Outcome;
using hosttest::Unattended;

TEST_F(HostRun, FreshMachineCreatesTheDemoDatabaseAndRunsToTheEnd) {
  Outcome first = Run(ERP_HOST_PROGRAM, Unattended({}));
  EXPECT_EQ(first.exitCode, 0) << first.err;
  ASSERT_TRUE(fs::exists(DemoPath()));

  // The second run uses the existing database, named or by default.
  Outcome again = Run(ERP_HOST_PROGRAM, Unattended({"--db", DemoPath()}));
  EXPECT_EQ(again.exitCode, 0) << again.err;

  // A fixed time is the server's and the machine's as the library sees them: the screen opens on
  // any day. The server's clock moved alone past three hours: the stock query refuses itself with
  // a warning, which is no failure of the host.
  Outcome clock = Run(ERP_HOST_PROGRAM, Unattended({"--clock", "2020-01-01 10:00:00"}));
  EXPECT_EQ(clock.exitCode, 0) << clock.err;
  Outcome apart = Run(ERP_HOST_PROGRAM, Unattended({"--clock", "2020-01-01 10:00:00", "--clock-offset", "10801"}));
  EXPECT_EQ(apart.exitCode, 0) << apart.err;
  Outcome within = Run(ERP_HOST_PROGRAM, Unattended({"--clock-offset", "-10000"}));
  EXPECT_EQ(within.exitCode, 0) << within.err;
#if ERP_HOST_HAS_VIEW
  // What the user saw first: the stock query, or the refusal.
  for (const Outcome* o : {&first, &clock, &within})
    EXPECT_EQ(o->out.rfind("form\tF_ConsultaEstoqueVendas\t", 0), 0u) << o->out.substr(0, 200);
  EXPECT_EQ(apart.out.rfind("dialog\tAviso\tData/hora do servidor é muito diferente do computador local.", 0), 0u)
      << apart.out.substr(0, 200);
#endif

  // The library read and deleted the session rows the host left for it.
  erpdb::Settings cfg = erpdb::DefaultSettings();
  auto database = oracle::StandInDatabase::Open(DemoPath(), erpdb::Routines());
  auto session = database->ConnectTrusted(cfg.user);
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA.VELKA_SESSION WHERE NAME LIKE '*BDE*%'").AsInteger(), 0);
}

// A failure inside the library is the library's to show: the host gets its call back and ends well.
TEST_F(HostRun, AFailureInsideTheStockEntryIsShownAndTheHostEndsNormally) {
  ASSERT_EQ(Run(ERP_HOST_PROGRAM, Unattended({})).exitCode, 0);
  {
    auto database = oracle::StandInDatabase::Open(DemoPath(), erpdb::Routines());
    database->ConnectTrusted("SYS")->Exec("DROP TABLE VELKA_VEN.CAMPANHA_FIFO");
  }
  Outcome broken = Run(ERP_HOST_PROGRAM, Unattended({}));
  EXPECT_EQ(broken.exitCode, 0) << broken.err;
#if ERP_HOST_HAS_VIEW
  EXPECT_EQ(broken.out.rfind("form\tF_Erro", 0), 0u) << broken.out.substr(0, 200);
  EXPECT_NE(broken.out.find("ORA-00942"), std::string::npos) << broken.out;
#else
  // Without a window layer no form can be shown (the modal screen is the first to fail): the
  // failure goes to standard error.
  EXPECT_NE(broken.err.find("estoquevendas: Ex_F_ConsultaEstoqueVendas: "), std::string::npos) << broken.err;
#endif
}

TEST_F(HostRun, FailuresSayWhatWentWrongAndExitNonZero) {
  ASSERT_EQ(Run(ERP_HOST_PROGRAM, Unattended({})).exitCode, 0);

  Outcome wrongPassword =
      Run(ERP_HOST_PROGRAM, Unattended({"--user", "VENDAS_DEMO", "--password", "not-the-Secret-9"}));
  EXPECT_NE(wrongPassword.exitCode, 0);
  EXPECT_NE(wrongPassword.err.find("ORA-01017"), std::string::npos) << wrongPassword.err;
  EXPECT_EQ(wrongPassword.err.find("not-the-Secret-9"), std::string::npos) << "the password was shown";

  Outcome noFolder = Run(ERP_HOST_PROGRAM, Unattended({"--db", home_ + "/none/demo.db"}));
  EXPECT_NE(noFolder.exitCode, 0);
  EXPECT_NE(noFolder.err.find("no folder for the database file"), std::string::npos) << noFolder.err;
  EXPECT_FALSE(fs::exists(home_ + "/none"));

  Outcome usage = Run(ERP_HOST_PROGRAM, {"--frobnicate"});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_NE(usage.err.find("unknown option --frobnicate"), std::string::npos);
  Outcome badClock = Run(ERP_HOST_PROGRAM, {"--clock", "amanhã"});
  EXPECT_EQ(badClock.exitCode, 2);
  EXPECT_NE(badClock.err.find("'YYYY-MM-DD HH:MM:SS'"), std::string::npos) << badClock.err;

  // A host without the library beside it or in its build tree.
  std::string lonely = home_ + "/bin/erp-host";
  fs::create_directories(home_ + "/bin");
  fs::copy_file(ERP_HOST_PROGRAM, lonely);
  fs::permissions(lonely, fs::perms::owner_all);
  Outcome noLibrary = Run(lonely, Unattended({}));
  EXPECT_NE(noLibrary.exitCode, 0);
  EXPECT_NE(noLibrary.err.find("cannot load libestoquevendas.so"), std::string::npos) << noLibrary.err;
  // The rows with the password went with the host.
  erpdb::Settings cfg = erpdb::DefaultSettings();
  auto database = oracle::StandInDatabase::Open(DemoPath(), erpdb::Routines());
  EXPECT_EQ(database->ConnectTrusted(cfg.user)->QueryValue("SELECT COUNT(*) FROM VELKA.VELKA_SESSION").AsInteger(), 0);
}

TEST_F(HostRun, ANamedMissingFileBecomesTheDemoDatabase) {
  std::string named = home_ + "/nova.db";
  Outcome created = Run(ERP_HOST_PROGRAM, Unattended({"--db", named, "--clock", "2026-03-10 10:00:00"}));
  EXPECT_EQ(created.exitCode, 0) << created.err;
  ASSERT_TRUE(fs::exists(named));
  EXPECT_FALSE(fs::exists(DemoPath())) << "the default one is left alone";
  // Made under the run's clock: its orders end on that day.
  auto database = oracle::StandInDatabase::Open(named, erpdb::Routines());
  auto session = database->ConnectTrusted(erpdb::DefaultSettings().user);
  EXPECT_EQ(session->QueryValue("SELECT TO_CHAR(MAX(DATA_EMISSAO), 'YYYY-MM-DD') FROM VELKA_VEN.PEDIDO").AsString(),
            "2026-03-10");
}

TEST_F(HostRun, ThePasswordCanStayOffTheCommandLine) {
  ASSERT_EQ(Run(ERP_HOST_PROGRAM, Unattended({})).exitCode, 0);
  const std::string user = erpdb::DefaultSettings().user, password = erpdb::DefaultSettings().password;
  std::string file = home_ + "/senha";
  std::ofstream(file) << password << "\n";
  std::string wrongFile = home_ + "/senha-errada";
  std::ofstream(wrongFile) << "not-the-Secret-9\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string environment;
    bool opens;
  } cases[] = {
      {"from a file", {"--user", user, "--password-file", file}, "", true},
      {"from the environment", {"--user", user}, password, true},
      {"the file before the environment", {"--user", user, "--password-file", wrongFile}, password, false},
      {"a wrong one from the environment", {"--user", user}, "not-the-Secret-9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    extra_ = c.environment.empty() ? std::vector<std::string>{} : std::vector<std::string>{"ERP_HOST_PASSWORD=" + c.environment};
    Outcome o = Run(ERP_HOST_PROGRAM, Unattended(c.args));
    if (c.opens) {
      EXPECT_EQ(o.exitCode, 0) << o.err;
    } else {
      EXPECT_NE(o.exitCode, 0);
      EXPECT_NE(o.err.find("ORA-01017"), std::string::npos) << o.err;
      EXPECT_EQ(o.err.find("not-the-Secret-9"), std::string::npos) << "the password was shown";
    }
  }
  extra_.clear();
  Outcome missing = Run(ERP_HOST_PROGRAM, Unattended({"--password-file", home_ + "/nada"}));
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.err.find("cannot read the password file"), std::string::npos) << missing.err;
}

}  // namespace

#if ERP_HOST_HAS_VIEW
using hosttest::HostScript;

TEST_F(HostScript, TheReadmeExampleSetsTheFiltersAndSearches) {
  std::ifstream example(ERP_SOURCE_DIR "/host/examples/estoque.txt"), readme(ERP_SOURCE_DIR "/README.md");
  std::stringstream text, doc;
  text << example.rdbuf();
  doc << readme.rdbuf();
  ASSERT_FALSE(text.str().empty());
  EXPECT_NE(doc.str().find(text.str()), std::string::npos) << "the README shows the example as it runs";

  Outcome o = RunScript(text.str());
  ASSERT_EQ(o.exitCode, 0) << o.err;
  for (const char* shown : {"memo\tMemo1\t\t1\\n3", "radiogroup\tRG_BaseEstoque\tExibir detalhes com base em\tEstoque Físico",
                            "edit\tcxDataEntrega\t\t31/03/2026",
                            "check\tckbProducao_Disponivel\tDescontar Produção Dia do Disponível\tchecked"})
    EXPECT_NE(LineStarting(o.out, shown), "") << shown << "\n" << o.out.substr(0, 3000);
  // The search ran with them: what is available is the stock less the orders, the day's
  // production and the blocked stock.
  std::vector<std::string> footer = Fields(LineStarting(o.out, "footer\tgrdFamiliaGrupo"));
  ASSERT_GE(footer.size(), 18u) << o.out.substr(0, 3000);
  EXPECT_NEAR(Number(footer[16]), Number(footer[4]) - Number(footer[7]) - Number(footer[10]) - Number(footer[13]), 0.0005);
  EXPECT_GT(Number(footer[10]), 0) << "the day's production is discounted";
}

TEST_F(HostScript, ActionsReachModalFormsAndTheSessionOfTheScreens) {
  Outcome o = RunScript(
      "set Memo1 0\n"
      "key F3\n"  // the warehouse lookup, shown modally: the next lines act on it
      "dump\n"
      "pick Código 3 tick\n"
      "click B_OK\n"
      "sql SELECT CHAVE, NUMERO FROM VELKA.CLAUSULA_IN WHERE CHAVE = 3\n"
      "dump\n");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  size_t lookup = o.out.find("form\tF_PesquisaGlobal5Report\t"), screen = o.out.find("form\tF_ConsultaEstoqueVendas\t");
  ASSERT_NE(lookup, std::string::npos) << o.out.substr(0, 2000);
  ASSERT_NE(screen, std::string::npos);
  EXPECT_LT(lookup, screen);
  EXPECT_NE(o.out.find("CHAVE\tNUMERO\n3\t0\n"), std::string::npos) << "the screen's own work table rows";
  EXPECT_NE(LineStarting(o.out.substr(screen), "memo\tMemo1\t\t3"), "");
}

// The order editor reached from the order list's change action on a demo order: a field changed,
// the order saved, its row read back.
TEST_F(HostScript, TheOrderEditorChangesAndSavesADemoOrder) {
  Outcome o = RunScript(
      "open TF_DigitacaoPedido\n"
      "set ComboCampo \"Número Pedido\"\n"
      "type Word_Search 700102\n"
      "click B_Localiza\n"
      "click B_Altera\n"
      "dump\n"
      "set CheckBox1 checked\n"
      "type AdrockDBDateTimeEdit1 20/03/2026\n"
      "click Tab_LocalEntrega\n"
      "type DBEdit12 OC-4471\n"
      "focus DBEdit3\n"
      "answer no\n"
      "click B_Grava\n"
      "sql SELECT NUMERO_PEDIDO, TO_CHAR(DATA_ENTREGA, 'DD/MM/YYYY') ENTREGA, PEDIDO_CLIENTE, FECHADO "
      "FROM VELKA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 700102\n");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find("form\tF_DigitacaoPedidoDetalhe\t"), std::string::npos) << o.out.substr(0, 2000);
  EXPECT_NE(o.out.find("NUMERO_PEDIDO\tENTREGA\tPEDIDO_CLIENTE\tFECHADO\n700102\t20/03/2026\tOC-4471\t0\n"),
            std::string::npos)
      << o.out.substr(o.out.size() > 600 ? o.out.size() - 600 : 0);
}

// A demo order paid by card closed in the editor: its payment link comes from the host's card
// double and is recorded on the order.
TEST_F(HostScript, ClosingADemoCardOrderGetsItsPaymentLink) {
  Outcome o = RunScript(
      "sql UPDATE VELKA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 3 WHERE NUMERO_PEDIDO = 700102\n"
      "sql INSERT INTO VELKA_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) "
      "SELECT CODIGO_CLIENTE, 3 FROM VELKA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 700102\n"
      "sql INSERT INTO VELKA_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, PEDIDO_MINIMO) "
      "SELECT CODIGO_REPRESENTANTE, 3, 0 FROM VELKA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 700102\n"
      "open TF_DigitacaoPedido\n"
      "set ComboCampo \"Número Pedido\"\n"
      "type Word_Search 700102\n"
      "click B_Localiza\n"
      "click B_Altera\n"
      "click B_FecharPedido\n"
      "sql SELECT NUMERO_PEDIDO, FECHADO, CARTAO_SITUACAO, ID_LINK FROM VELKA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 700102\n"
      // The link asks the pre-authorised amount, which the double echoes into the history.
      "sql SELECT SIGN(H.VALOR) SINAL, H.VALOR - A.VALOR DIFERENCA FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO H, "
      "VELKA_VEN.PRE_AUTORIZACAO_PEDIDO A, VELKA_VEN.PEDIDO P WHERE P.NUMERO_PEDIDO = 700102 "
      "AND H.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND A.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n");
  ASSERT_EQ(o.exitCode, 0) << o.err << o.out.substr(o.out.size() > 1500 ? o.out.size() - 1500 : 0);
  EXPECT_NE(o.out.find("NUMERO_PEDIDO\tFECHADO\tCARTAO_SITUACAO\tID_LINK\n700102\t1\tP\tdemo-1\n"), std::string::npos)
      << o.out.substr(o.out.size() > 1500 ? o.out.size() - 1500 : 0);
  EXPECT_NE(o.out.find("SINAL\tDIFERENCA\n1\t0\n"), std::string::npos)
      << o.out.substr(o.out.size() > 1500 ? o.out.size() - 1500 : 0);
}

TEST_F(HostScript, TheFirstActionThatCannotBeDoneStopsTheRun) {
  struct Case {
    const char* script;
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {"click B_Nada\ndump\n", {}, "script line 1 (click B_Nada): no control B_Nada on the form F_ConsultaEstoqueVendas"},
      {"# set the base\n\nset RG_BaseEstoque Nenhuma\n", {}, "script line 3 (set RG_BaseEstoque Nenhuma): RG_BaseEstoque has no item Nenhuma"},
      {"answer yes\nclick B_Localiza\n", {}, "script line 1 (answer yes): no message or question came to take this answer"},
      {"frobnicate\n", {}, "unknown action frobnicate"},
      {"close\ndump\n", {}, "script line 2 (dump): the form F_ConsultaEstoqueVendas (Consulta de Estoque) was closed"},
      {"pick Código 3\n", {}, "name the grid: DBTVConsulta DBTVConsultaDetalhe"},
      {"sql SELECT * FROM VELKA.NAO_HA\n", {}, "script line 1 (sql SELECT * FROM VELKA.NAO_HA): ORA-00942"},
      {"key Hyper+F3\n", {}, "unknown key modifier Hyper"},
      {"dump\n", {"--clock-offset", "20000"}, "script line 1 (dump): no form opened; the program said: Data/hora do servidor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Outcome o = RunScript(c.script, c.args);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find(c.error), std::string::npos) << o.err;
    EXPECT_EQ(o.out.find("form\t"), std::string::npos) << "nothing after the failure ran";
  }
}
#endif

namespace {

// The demo company asks the doubles the host started; a database of the user's own keeps its
// settings and gets no double.
TEST_F(HostRun, TheDemoPointsItsOutsideServicesAtTheHostsDoublesAndAnOwnDatabaseKeepsItsSettings) {
  const std::string named = home_ + "/empresa.db";
  Outcome created = Run(ERP_HOST_PROGRAM, Unattended({"--db", named}));
  ASSERT_EQ(created.exitCode, 0) << created.err;
  const std::string user = erpdb::DefaultSettings().user;
  {
    auto database = oracle::StandInDatabase::Open(named, erpdb::Routines());
    auto session = database->ConnectTrusted(user);
    EXPECT_EQ(session->QueryValue("SELECT EDOC_HOST || '|' || EDOC_GRUPO FROM VELKA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1")
                  .AsString(),
              "127.0.0.1|DEMO");
    EXPECT_GT(session->QueryValue("SELECT TO_NUMBER(EDOC_PORTA) FROM VELKA_NFE.PARAMETROS").AsInteger(), 0);
    session->Exec("UPDATE VELKA_NFE.PARAMETROS SET EDOC_HOST = 'edoc.empresa.local', EDOC_PORTA = '8443'");
  }
  // Now it is the user's own database: run again, nothing is repointed.
  Outcome again = Run(ERP_HOST_PROGRAM, Unattended({"--db", named}));
  ASSERT_EQ(again.exitCode, 0) << again.err;
  auto database = oracle::StandInDatabase::Open(named, erpdb::Routines());
  EXPECT_EQ(database->ConnectTrusted(user)
                ->QueryValue("SELECT EDOC_HOST || ':' || EDOC_PORTA FROM VELKA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1")
                .AsString(),
            "edoc.empresa.local:8443");
}

}  // namespace
