// The registry check of a loading list's clients at dispatch, over the small company of
// romaneio_fixture.h with company 1 pointed at an e-document manager double: client 1 is enabled,
// client 4 is not, client 3's latest block row says "B", client 2 is a private person.
#include "stock_query/loading_list/expedicao_consulta_sefaz.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/net/testing/registry_doubles.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "tests/stock_query/loading_list/romaneio_fixture.h"

namespace {

using stock_query::TF_ExpedicaoLogin;
using stock_query::TF_ExpedicaoNovoConsultaClienteSefaz;

// Fixture for the checks below. It seeds one loading list, 95, with four orders whose clients
// cover the outcomes: enabled, not enabled, already blocked and private person. The tests then
// narrow the list, break the port or swap the hook to single out one path.
class ConsultaSefazTest : public romaneiotest::RomaneioTest {
 protected:
  void SetUp() override {
    romaneiotest::RomaneioTest::SetUp();
    // The path does not exist, so no settings file on the machine running the tests can influence
    // them.
    setenv("ESTOQUEVENDAS_SETTINGS", "/nonexistent/library.ini", 1);
    // The double's port is known only at run time, so it is bound as a parameter. Later tests
    // overwrite EDOC_PORTA in this same row to make the registry unreachable.
    session->Exec("INSERT INTO VELKA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, "
                  "EDOC_SENHA) VALUES (1, '127.0.0.1', :1, 'G', 'u', 'p')",
                  {std::to_string(edoc.Port())});
    // Each string is cut by fixed positions: 14 characters of CNPJ, a blank, three of IE at 15, a
    // blank, and cSit from 19. The first gives "11222333000144", "111" and "1" (enabled), the
    // second ends in "0" (not enabled). A longer IE would shift cSit and break the cut.
    for (const char* c : {"11222333000144 111 1", "44555666000177 444 0"}) {
      net::testing::RegistryEntry e;
      const std::string s = c;
      e.cnpj = s.substr(0, 14);
      e.ie = s.substr(15, 3);
      e.uf = "SP";
      e.cSit = s.substr(19);
      e.xNome = "Cliente " + e.ie;
      edoc.Add(e);
    }
    // Client 3 has an older 'H' row and a newer 'B' row, so the outcome depends on taking the
    // latest one. Their ids are above 100, which lets a test pick out the row written by the check
    // itself with an id below 100.
    session->ExecuteScript(R"SQL(
INSERT INTO VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) VALUES (101, 3, SYSDATE - 9, 'H');
INSERT INTO VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) VALUES (102, 3, SYSDATE - 2, 'B');
INSERT INTO VELKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, USUARIO_VISTO, EXPEDIDO) VALUES (95, 1, USER, 0);
UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 95 WHERE NUMERO_PEDIDO IN (601, 512, 604, 607)
)SQL");
    dialogo = ui::CreateForm<TF_ExpedicaoNovoConsultaClienteSefaz>(nullptr);
  }
  // The dialog was created without an owner, so it has to be freed here, and that happens before
  // the base fixture takes down its own state. The environment variable belongs to the whole
  // process and would otherwise reach later tests.
  void TearDown() override {
    ui::TComponent::Free(dialogo);
    unsetenv("ESTOQUEVENDAS_SETTINGS");
    romaneiotest::RomaneioTest::TearDown();
  }
  // Returns one "order status" string for each order still on list 95, in order sequence. A NULL
  // status becomes '-', so "604 -" shows an order the check left unwritten, which a bare
  // concatenation would leave as an easily missed trailing blank.
  std::vector<std::string> Situacoes() {
    std::vector<std::string> v;
    auto c = session->Query("SELECT NUMERO_PEDIDO || ' ' || NVL(SITUACAO_SEFAZ_EXPEDICAO, '-') FROM VELKA_VEN.PEDIDO "
                            "WHERE SEQUENCIAL_ROMANEIO = 95 ORDER BY SEQUENCIAL_PEDIDO");
    while (c->Next()) v.push_back(c->Value(0).AsString());
    return v;
  }

  // Built anew with the fixture for each test, so Queries() counts only the requests of that test.
  net::testing::EdocManagerDouble edoc;
  TF_ExpedicaoNovoConsultaClienteSefaz* dialogo = nullptr;
};

TEST_F(ConsultaSefazTest, EachClientGetsItsRowAndItsRecordsAndTheBlockedOnesAreNamed) {
  dialogo->ConsultaClientesRomaneio(95);
  const std::vector<std::string> linhas = dialogo->redtResultado->Lines();
  // Three heading lines, one row per order and a closing border. Client 2 shows HABILITADO without
  // the registry being asked, and client 3 shows NAO CONSULTADO together with SIM because the
  // existing block already settles the matter.
  EXPECT_EQ(linhas, (std::vector<std::string>{
                        stock_query::kBordaSefaz, stock_query::kTituloSefaz, stock_query::kBordaSefaz,
                        "|      12|       2-O'Brien Carnes        | HABILITADO      |     NÃO    |",
                        "|      21|       1-Mercado Central       | HABILITADO      |     NÃO    |",
                        "|      24|       3-Açougue do Marchant   | NAO CONSULTADO  |     SIM    |",
                        "|      27|       4-Casa Devedora         | BLOQUEADO       |     SIM    |",
                        stock_query::kBordaSefaz}));
  // One colour per line, eight in all. Client 3's row is red although it reads NAO CONSULTADO: the
  // block decides the colour. An unchecked client who is not blocked stays black, as a later test
  // shows.
  std::vector<ui::TColor> cores;
  for (const auto& run : dialogo->redtResultado->Runs()) cores.push_back(run.color);
  EXPECT_EQ(cores, (std::vector<ui::TColor>{ui::clBlack, ui::clBlack, ui::clBlack, ui::clGreen, ui::clGreen, ui::clRed,
                                            ui::clRed, ui::clBlack}));
  EXPECT_TRUE(dialogo->bloqueado);
  // The codes of the blocked clients, joined by a carriage return. The dispatch appends this text
  // to its refusal message.
  EXPECT_EQ(dialogo->sMsg, "3\r4");
  // Counts checks that were tried and failed, not clients that were skipped, so client 3 does not
  // raise it.
  EXPECT_EQ(dialogo->qtdeNaoConsultado, 0);
  EXPECT_EQ(dialogo->barraProgressoConsulta->Position(), 4);
  EXPECT_EQ(dialogo->lblConsultandoRomaneio->Caption(), "Consultando o Romaneio... 95");
  EXPECT_EQ(Situacoes(), (std::vector<std::string>{"512 H", "601 H", "604 -", "607 B"}));
  // Occurrences of the two company clients asked; a block of the one not enabled; nothing for the
  // private person or the client blocked already (whom the registry was not asked about).
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_FIN.OCORRENCIA_CLIENTE WHERE TIPO_CONSULTA = 'Z' AND HISTORICO = "
                  "'Consulta Automática Sefaz' AND CODIGO_CLIENTE IN (1, 4) AND NOME_ARQUIVO LIKE '%10032026.xml'"),
            2);
  // The same count without the filter on clients must also be 2; an extra occurrence for client 2
  // or 3 would make it larger.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_FIN.OCORRENCIA_CLIENTE"), 2);
  // The id limit leaves out the two seeded rows of client 3, so what remains is the block the
  // check wrote for client 4.
  EXPECT_EQ(session->QueryValue("SELECT CODIGO_CLIENTE || ' ' || TIPO || ' ' || MOTIVO || ' ' || TIPO_MOTIVO FROM "
                                "VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE ID_HISTORICO_BLOQUEIO < 100")
                .AsString(),
            "4 B NEGATIVADO - INATIVO NA SEFAZ 7");
  EXPECT_EQ(edoc.Queries(), 2u);
}

TEST_F(ConsultaSefazTest, AnUnreachableRegistryLeavesTheClientNotCheckedForTheSupervisor) {
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE NUMERO_PEDIDO IN (512, 604, 607)");
  // Nothing is expected to listen on port 1, so the connection fails and the double is never
  // reached.
  session->Exec("UPDATE VELKA_NFE.PARAMETROS SET EDOC_PORTA = '1'");
  dialogo->ConsultaClientesRomaneio(95);
  EXPECT_EQ(dialogo->redtResultado->Lines()[3], "|      21|       1-Mercado Central       | NAO CONSULTADO  |     NÃO    |");
  EXPECT_FALSE(dialogo->bloqueado);
  // Unlike the skipped client of the previous test, this one was due for a check that failed, so
  // it is counted. It is not blocked: the decision is left to the dispatch.
  EXPECT_EQ(dialogo->qtdeNaoConsultado, 1);
  EXPECT_EQ(Situacoes(), (std::vector<std::string>{"601 N"}));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_FIN.OCORRENCIA_CLIENTE WHERE HISTORICO LIKE 'Não foi possível efetuar a "
                  "consulta na Sefaz%'"),
            1);
}

// Replaces the registry call with a hook that returns a bare code. Code 2 ends as status H, green
// and not counted; code 9 ends as status N, black and counted once. Neither blocks the client.
TEST_F(ConsultaSefazTest, AStateWithoutRegistryServiceLetsTheClientGoAndAnUnknownAnswerLeavesItUnchecked) {
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE NUMERO_PEDIDO IN (512, 604, 607)");
  struct Caso {
    int resposta;
    // The end of the row, right after the bar that closes the client's name. Both texts fill the
    // same 17-character column, which is why the first has no leading blank and the second does.
    std::string fim;
    ui::TColor cor;
    std::string situacao;
    int naoConsultados;
  } casos[] = {
      {2, "UF sem Webservice|     NÃO    |", ui::clGreen, "601 H", 0},
      {9, " NAO CONSULTADO  |     NÃO    |", ui::clBlack, "601 N", 1},
  };
  for (const Caso& c : casos) {
    std::vector<std::string> perguntas;
    // The hook captures locals of this pass by reference and stays installed on the dialog
    // afterwards. Each pass must therefore install its own before running a check, and no check
    // may run after the loop.
    dialogo->ConsultaRegistro = [&](const std::string& cnpj, const std::string& uf, double empresa) {
      perguntas.push_back(cnpj + " " + uf + " " + std::to_string(static_cast<int>(empresa)));
      return c.resposta;
    };
    // The same dialog serves both passes, so the result is emptied first; rows left from the first
    // pass would upset the line count and the indexes below.
    dialogo->LimpaResultado();
    dialogo->ConsultaClientesRomaneio(95);
    EXPECT_EQ(perguntas, (std::vector<std::string>{"11222333000144 SP 1"})) << c.resposta;
    ASSERT_EQ(dialogo->redtResultado->Lines().size(), 5u) << c.resposta;
    EXPECT_EQ(dialogo->redtResultado->Lines()[3], "|      21|       1-Mercado Central       |" + c.fim) << c.resposta;
    EXPECT_EQ(dialogo->redtResultado->Runs()[3].color, c.cor) << c.resposta;
    EXPECT_FALSE(dialogo->bloqueado) << c.resposta;
    EXPECT_EQ(dialogo->qtdeNaoConsultado, c.naoConsultados) << c.resposta;
    EXPECT_EQ(Situacoes(), (std::vector<std::string>{c.situacao})) << c.resposta;
  }
  // Each answer records the client's occurrence; only the unknown one says the check failed.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 1 AND HISTORICO = "
                  "'Consulta Automática Sefaz'"),
            1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 1 AND HISTORICO LIKE "
                  "'Não foi possível efetuar a consulta na Sefaz%'"),
            1);
  // The hook answered both passes, so no request reached the double.
  EXPECT_EQ(edoc.Queries(), 0u);
}

TEST_F(ConsultaSefazTest, AListOfCategoriesThatAreNotCheckedShowsNothing) {
  session->Exec("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0");
  // Set beforehand to show that the call clears a result left from an earlier check even when it
  // has nothing to check and opens no dialog.
  dialogo->bloqueado = true;
  dialogo->gerenciaConsultaClienteSefaz(95);
  EXPECT_TRUE(ui.ModalLog().empty());
  EXPECT_FALSE(dialogo->bloqueado);
  EXPECT_EQ(dialogo->qtdeNaoConsultado, 0);
  EXPECT_EQ(edoc.Queries(), 0u);
}

TEST_F(ConsultaSefazTest, TheDispatchRefusesBlockedClientsAndAsksTheSupervisorForUncheckedOnes) {
  auto& f = Abre<stock_query::TF_AdicionaPedidoRomaneio>();
  f.sequencial_romaneio = "95";
  f.AtualizaRomaneio();
  // The empty handler lets the modal check dialog run and close without the test touching it.
  ui.OnModal<TF_ExpedicaoNovoConsultaClienteSefaz>([](TF_ExpedicaoNovoConsultaClienteSefaz&) {});
  ui.ClearDialogs();
  // Clica returns "abort" when the click was broken off and an empty string when it ran through,
  // as the successful release below shows.
  EXPECT_EQ(Clica(*f.b_enviar), "abort");
  EXPECT_EQ(ui.DialogTexts(),
            (std::vector<std::string>{"OPERAÇÃO NÃO PERMITIDA! O Romaneio (95) possui Cliente(s) Bloqueado(s). \r3\r4"}));
  EXPECT_EQ(Conta("SELECT EXPEDIDO FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 95"), 0);
  EXPECT_EQ(stock_query::F_ExpedicaoNovoConsultaClienteSefaz, nullptr);
  // Only client 1 left, the registry unreachable (and its answer of a moment ago forgotten): the
  // supervisor's login releases the list.
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE NUMERO_PEDIDO IN (512, 604, 607)");
  f.AtualizaRomaneio();  // the form shows the list as it now stands
  // Without this, client 1's enabled answer from the first click could be reused, and the
  // unreachable port would never come into play.
  session->Exec("DELETE FROM VELKA.CACHE_CADASTRO");
  session->Exec("UPDATE VELKA_NFE.PARAMETROS SET EDOC_PORTA = '1'");
  database->CreateUser("SUPERV", "senha.sup");
  // The login opens with the session's user filled in, and the handler replaces it with the
  // supervisor. The mrOk answer is queued before the first click because the mismatch message
  // appears during that click. The wrong password leaves Conectou() false with the form still
  // open, so the second attempt uses the same form.
  ui.ExpectModal<TF_ExpedicaoLogin>([this](TF_ExpedicaoLogin& l) {
    EXPECT_EQ(l.Usuario->Text(), session->UserName());
    l.Usuario->SetText("SUPERV");
    l.Senha->SetText("errada");
    ui.Answer(ui::mrOk);
    ui.Click(*l.B_OK);
    EXPECT_FALSE(l.Conectou());
    l.Senha->SetText("senha.sup");
    ui.Click(*l.B_OK);
  });
  ui.ClearDialogs();
  ui.Answer(ui::mrYes);
  EXPECT_EQ(Clica(*f.b_enviar), "");
  EXPECT_EQ(ui.DialogTexts(),
            (std::vector<std::string>{
                "Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para Expedição?",
                "Senha e usuário não combinam !"}));
  EXPECT_EQ(Conta("SELECT EXPEDIDO FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 95"), 1);
  // Without the right the release stops at once.
  session->Exec("UPDATE VELKA_VEN.ROMANEIO SET EXPEDIDO = 0");
  // The right is read for the session's own user, not for the supervisor who logs in. Without it a
  // Yes is not enough, and no login is expected here.
  session->Exec("UPDATE VELKA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 0 WHERE USERNAME = USER");
  f.sequencial_romaneio = "95";
  f.AtualizaRomaneio();
  ui.ClearDialogs();
  ui.Answer(ui::mrYes);
  EXPECT_EQ(Clica(*f.b_enviar), "abort");
  EXPECT_EQ(ui.DialogTexts().back(), "Usuário sem permissão para Liberar Romaneio");
  EXPECT_EQ(Conta("SELECT EXPEDIDO FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 95"), 0);
  // A login that breaks while it is shown stops the release too, and the user is told why.
  session->Exec("UPDATE VELKA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 1 WHERE USERNAME = USER");
  f.AtualizaRomaneio();
  // The handler throws while the login is on screen. The click must end as an abort, the error
  // text must reach the user, and the global form pointer must be null again, so the form does not
  // outlive the exception.
  ui.ExpectModal<TF_ExpedicaoLogin>([](TF_ExpedicaoLogin&) { throw core::Exception("ORA-03113: end-of-file on communication channel"); });
  ui.Answer(ui::mrYes);
  EXPECT_EQ(Clica(*f.b_enviar), "abort");
  ASSERT_FALSE(ui.Exceptions().empty());
  EXPECT_NE(ui.Exceptions().back().find("ORA-03113"), std::string::npos);
  EXPECT_EQ(stock_query::F_ExpedicaoLogin, nullptr);
  EXPECT_EQ(Conta("SELECT EXPEDIDO FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 95"), 0);
}

// At the dispatch the registry answers what no registry says, an error, or nothing in its time:
// the client stays unchecked, nothing is dispatched without the supervisor, and the form is left.
TEST_F(ConsultaSefazTest, ARegistryAnsweringNonsenseOrNothingAtTheDispatchSendsNothingAndTheFormCanBeLeft) {
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE NUMERO_PEDIDO IN (512, 604, 607)");
  // The third case delays its answer by 1500 ms, five times this limit, so it runs into the
  // timeout although its status is 200.
  setenv("ESTOQUEVENDAS_EDOC_TIMEOUT_MS", "300", 1);
  struct Caso {
    const char* nome;
    net::testing::ScriptedAnswer resposta;
  } casos[] = {
      {"nonsense", {200, "<html><body>Servi\xC3\xA7o em manuten\xC3\xA7\xC3\xA3o</body></html>", "text/html", {}, {}}},
      {"an error", {500, "", "text/plain", {}, {}}},
      {"nothing in time", {200, "", "application/json", {}, std::chrono::milliseconds(1500)}},
  };
  for (const Caso& c : casos) {
    session->Exec("DELETE FROM VELKA.CACHE_CADASTRO");
    // Closing the form at the end of each pass takes the order off the list, so it is put back
    // here. The status is cleared too, so that the "601 N" expected below must come from this
    // pass.
    session->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 95, ORDEM_CARREGAMENTO = 1, SITUACAO_SEFAZ_EXPEDICAO = NULL "
                  "WHERE NUMERO_PEDIDO = 601");
    // SetUp already inserted list 95, so the first pass inserts nothing. Later passes need the row
    // again because closing the form deleted it.
    session->Exec("INSERT INTO VELKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, USUARIO_VISTO, EXPEDIDO) "
                  "SELECT 95, 1, USER, 0 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 95)");
    edoc.Server().Queue(c.resposta);
    // The double's counter runs on across the passes, so each one compares with its own starting
    // value. Exactly one more request also shows that a failed one is not repeated.
    const size_t perguntas = edoc.Queries();
    auto& f = Abre<stock_query::TF_AdicionaPedidoRomaneio>();
    f.sequencial_romaneio = "95";
    f.AtualizaRomaneio();
    ui.OnModal<TF_ExpedicaoNovoConsultaClienteSefaz>([](TF_ExpedicaoNovoConsultaClienteSefaz&) {});
    ui.ClearDialogs();
    ui.Answer(ui::mrNo);  // not released without the check
    EXPECT_EQ(Clica(*f.b_enviar), "abort") << c.nome;
    EXPECT_EQ(ui.DialogTexts(),
              (std::vector<std::string>{
                  "Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para Expedição?"}))
        << c.nome;
    EXPECT_EQ(edoc.Queries(), perguntas + 1) << c.nome;
    EXPECT_EQ(Conta("SELECT EXPEDIDO FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 95"), 0) << c.nome;
    EXPECT_EQ(Situacoes(), (std::vector<std::string>{"601 N"})) << c.nome;
    // Closing without the dispatch takes the order off and the list goes.
    ui.Answer(ui::mrNo);
    bool fecha = true;
    // FormCloseQuery reports through the reference whether the form may close; the queued No
    // answers the question it asks.
    f.FormCloseQuery(&f, fecha);
    EXPECT_TRUE(fecha) << c.nome;
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 95"), 0) << c.nome;
    // The form is freed and its pointer cleared so the next pass opens a new one; f must not be
    // used beyond this point.
    ui::TComponent::Free(form);
    form = nullptr;
  }
  // TearDown does not remove this variable, so the short timeout would carry over to later tests
  // in the process.
  unsetenv("ESTOQUEVENDAS_EDOC_TIMEOUT_MS");
}

}  // namespace
