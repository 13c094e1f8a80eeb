// The loading-list forms over the small company of romaneio_fixture.h: the orders offered, orders
// put on a new or an open list under the marchant, cost-object and overdue-client rules, taken off,
// moved in the loading order, and the list dispatched.
#include "stock_query/loading_list/adiciona_pedido_romaneio.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "stock_query/loading_list/romaneio_comum.h"
#include "stock_query/loading_list/seleciona_romaneio.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "tests/stock_query/loading_list/romaneio_fixture.h"

extern char** environ;

namespace {

using stock_query::TF_AdicionaPedidoRomaneio;
using stock_query::TF_AdicionaPedidoRomaneioCarregamento;
using stock_query::TF_DigitacaoPedidoSelecionaRomaneio;

std::vector<int> Numeros(db::TDataSet& d) {
  std::vector<int> v;
  for (int r = 0; r < d.RecordCount(); ++r) v.push_back(static_cast<int>(d.RowValue(r, d.FieldByName("NUMERO_PEDIDO")).AsInteger()));
  return v;
}

class RomaneioTest : public romaneiotest::RomaneioTest {
 protected:
  // A new list made of the orders numbered `numeros` by ">".
  TF_AdicionaPedidoRomaneio& ListaCom(const std::vector<int>& numeros) {
    auto& f = Abre<TF_AdicionaPedidoRomaneio>();
    Seleciona(*f.DBGrid1, numeros);
    ui.Answer(ui::mrYes);  // "Deseja gerar um novo romaneio? "
    EXPECT_EQ(Clica(*f.b_Adiciona), "");
    return f;
  }
};

TEST_F(RomaneioTest, EachFormOffersTheOrdersItsRulesLeaveFree) {
  auto& f = Abre<TF_AdicionaPedidoRomaneio>();
  // Closed, approved orders of company 1 on no list; cancelled, refused, waiting and open ones not.
  EXPECT_EQ(Numeros(f.Q_Pedidos), (std::vector<int>{503, 509, 511, 601, 602, 603, 604, 605, 606, 607}));
  EXPECT_EQ(f.Q_Pedidos.FieldByName("PESO_TOTAL_PEDIDO").AsFloat(), 200);
  EXPECT_TRUE(f.b_Adiciona->Enabled());
  EXPECT_FALSE(f.b_Remove->Enabled());
  EXPECT_FALSE(f.b_enviar->Enabled());
  ASSERT_TRUE(f.Q_Pedidos.Locate("NUMERO_PEDIDO", core::Variant(604)));
  EXPECT_EQ(f.Q_Pedidos.FieldByName("QTDE_MARCHANT").AsInteger(), 2);
  EXPECT_EQ(f.Q_Pedidos.FieldByName("DESCRICAO_COMPOSICAO").AsString(), "Repasse");
  ui::TComponent::Free(form);
  form = nullptr;
  // The twin takes orders of any situation but cancelled, closed or not: company 2's, by team.
  lista->ComboEmpresa->SetKeyValue(core::Variant(2));
  auto& g = Abre<TF_AdicionaPedidoRomaneioCarregamento>("E");
  EXPECT_EQ(Numeros(g.Q_Pedidos), (std::vector<int>{510, 701, 702, 703}));
  EXPECT_EQ(g.Caption(), "-");
}

TEST_F(RomaneioTest, ANewListTakesTheSelectedOrdersNumberedInTheListsOrder) {
  auto& f = ListaCom({602, 601});
  EXPECT_EQ(Pedidos("NUMERO_PEDIDO IN (601, 602)"), (std::vector<std::string>{"601 90001 1", "602 90001 2"}));
  EXPECT_EQ(session->QueryValue("SELECT CODIGO_EMPRESA || ' ' || USUARIO_VISTO || ' ' || CODIGO_MODALIDADE_FRETE || ' ' || "
                                "NVL(TO_CHAR(CODIGO_OBJETO_CUSTO), '-') || ' ' || EXPEDIDO || ' ' || "
                                "TO_CHAR(DATA_SAIDA, 'DD/MM/YYYY') FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 90001")
                .AsString(),
            "1 " + session->UserName() + " 0 - 0 10/03/2026");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 90001 AND USUARIO_INCLUSAO_ROMANEIO = USER "
                  "AND DATA_INCLUSAO_ROMANEIO IS NOT NULL"),
            2);
  EXPECT_EQ(f.GroupBox2->Caption(), " Romaneio Número - 90001");
  EXPECT_EQ(f.Label4->Caption(), "2");
  EXPECT_EQ(f.Label5->Caption(), "400,000 KG");
  EXPECT_FALSE(f.B_Sair->Enabled());
  EXPECT_TRUE(f.b_enviar->Enabled());
  EXPECT_EQ(Numeros(f.Q_Pedidos), (std::vector<int>{503, 509, 511, 603, 604, 605, 606, 607}));
  // More orders go after the last on the open list.
  Seleciona(*f.DBGrid1, {603});
  EXPECT_EQ(Clica(*f.b_Adiciona), "");
  EXPECT_EQ(Pedidos("SEQUENCIAL_ROMANEIO = 90001"), (std::vector<std::string>{"601 90001 1", "602 90001 2", "603 90001 3"}));
}

TEST_F(RomaneioTest, RefusedAdditionsLeaveNoListAndNoNumbersBehind) {
  const auto antes = Pedidos();
  struct Caso {
    const char* nome;
    std::vector<int> numeros;
    std::vector<int> respostas;
    std::string mensagem;
  } casos[] = {
      {"two marchant orders", {604, 605}, {}, " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! "},
      // The new list takes the cost object of the order under the cursor (606's): 601 has none.
      {"another cost object", {601, 606}, {ui::mrYes}, "A categoria do pedido (21) não possui o mesmo objeto de custo do romaneio!"},
      {"an overdue client not confirmed", {607}, {ui::mrYes, ui::mrNo}, ""},
  };
  for (const Caso& c : casos) {
    auto& f = Abre<TF_AdicionaPedidoRomaneio>();
    Seleciona(*f.DBGrid1, c.numeros);
    for (int r : c.respostas) ui.Answer(r);
    ui.ClearDialogs();
    Clica(*f.b_Adiciona);
    const auto textos = ui.DialogTexts();
    if (!c.mensagem.empty()) {
      EXPECT_NE(std::find(textos.begin(), textos.end(), c.mensagem), textos.end()) << c.nome;
    }
    EXPECT_EQ(Pedidos(), antes) << c.nome;
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO >= 90000"), 0) << c.nome;
    EXPECT_FALSE(f.Q_Pedido_Romaneio.Active()) << c.nome;
    ui::TComponent::Free(form);
    form = nullptr;
  }
}

TEST_F(RomaneioTest, AMarchantOrderSelectedWithOthersIsLeftOutAndNamed) {
  auto& f = Abre<TF_AdicionaPedidoRomaneio>();
  Seleciona(*f.DBGrid1, {601, 604});
  ui.Answer(ui::mrOk);
  ui.Answer(ui::mrYes);
  EXPECT_EQ(Clica(*f.b_Adiciona), "");
  const auto textos = ui.DialogTexts();
  EXPECT_NE(std::find(textos.begin(), textos.end(),
                      " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os pedidos: 24, "
                      "não serão incluidos no romaneio!"),
            textos.end());
  EXPECT_EQ(Pedidos("NUMERO_PEDIDO IN (601, 604)"), (std::vector<std::string>{"601 90001 1", "604 - -"}));
  // A marchant order alone gets a list of its own; that list takes no other order.
  Clica(*f.b_Remove_Todos);
  Seleciona(*f.DBGrid1, {604});
  ui.Answer(ui::mrYes);
  EXPECT_EQ(Clica(*f.b_Adiciona), "");
  EXPECT_EQ(Pedidos("NUMERO_PEDIDO = 604"), (std::vector<std::string>{"604 90002 1"}));
  Seleciona(*f.DBGrid1, {602});
  ui.ClearDialogs();
  EXPECT_EQ(Clica(*f.b_Adiciona), "abort");
  EXPECT_EQ(ui.DialogTexts(), (std::vector<std::string>{"O Romaneio já possui um representante Marchant. Crie um novo Romaneio!! "}));
}

TEST_F(RomaneioTest, AnOrderTakenByAnotherSessionMeanwhileIsSkippedAndNamed) {
  const erpdb::Settings cfg = erpdb::DefaultSettings();
  auto outra = database->Connect(cfg.user, cfg.password);
  auto& f = Abre<TF_AdicionaPedidoRomaneio>();
  Seleciona(*f.DBGrid1, {601, 602});
  // Another user puts 601 on list 70 after this form read it.
  outra->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 70 WHERE NUMERO_PEDIDO = 601");
  ui.Answer(ui::mrYes);
  EXPECT_EQ(Clica(*f.b_Adiciona), "");
  EXPECT_EQ(Pedidos("NUMERO_PEDIDO IN (601, 602)"), (std::vector<std::string>{"601 70 -", "602 90001 1"}));
  const auto textos = ui.DialogTexts();
  EXPECT_NE(std::find(textos.begin(), textos.end(),
                      "Os pedidos 21 já foram incluídos em outro romaneio ou cancelados por outro usuário e não foram "
                      "incluídos no romaneio 90001."),
            textos.end());
  // The list dispatched by the other user meanwhile takes no more orders.
  outra->Exec("UPDATE VELKA_VEN.ROMANEIO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ROMANEIO = 90001");
  Seleciona(*f.DBGrid1, {503});
  ui.ClearDialogs();
  EXPECT_EQ(Clica(*f.b_Adiciona), "abort");
  EXPECT_EQ(ui.DialogTexts(), (std::vector<std::string>{"O Romaneio 90001 já foi enviado para expedição por outro usuário. "
                                                          "Nenhum pedido foi alterado."}));
  EXPECT_EQ(Pedidos("NUMERO_PEDIDO = 503"), (std::vector<std::string>{"503 - -"}));
  // Every order taken meanwhile: no list is left behind.
  ui::TComponent::Free(form);
  auto& g = Abre<TF_AdicionaPedidoRomaneio>();
  Seleciona(*g.DBGrid1, {603});
  outra->Exec("UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'C' WHERE NUMERO_PEDIDO = 603");
  ui.Answer(ui::mrYes);
  Clica(*g.b_Adiciona);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO >= 90000"), 1);
  EXPECT_FALSE(g.Q_Pedido_Romaneio.Active());
}

// Another program on the same database file puts an order this form shows on a list of its own and
// dispatches it; this form's addition then skips that order and names it, and takes the others.
TEST_F(RomaneioTest, AnOrderAnotherProgramTookIsSkippedAndNamedAndStaysOnItsDispatchedList) {
  session->Exec("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0");
  auto& f = Abre<TF_AdicionaPedidoRomaneio>();
  Seleciona(*f.DBGrid1, {601, 602});

  const std::string base = database->Path();
  const std::string script = base + ".outro.txt", saida = base + ".outro.out";
  std::ofstream(script) << "open TF_DigitacaoPedido\nclick B_Localiza\nclick B_Carregamento\npick DBGrid1 Pedido 601\n"
                           "answer yes\nclick b_Adiciona\nclick b_enviar\n";
  std::vector<std::string> args = {ERP_HOST_PROGRAM, "--db", base, "--offscreen", "--clock", "2026-03-10 10:00:00",
                                   "--script", script};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t saidas;
  posix_spawn_file_actions_init(&saidas);
  posix_spawn_file_actions_addopen(&saidas, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&saidas, 2, (saida + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t outro = -1;
  ASSERT_EQ(posix_spawn(&outro, ERP_HOST_PROGRAM, &saidas, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&saidas);
  int estado = 0;
  ::waitpid(outro, &estado, 0);
  std::stringstream out, err;
  out << std::ifstream(saida).rdbuf();
  err << std::ifstream(saida + ".err").rdbuf();
  ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << err.str();
  EXPECT_EQ(session->QueryValue("SELECT EXPEDIDO FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 90001").AsString(), "1")
      << out.str();

  ui.Answer(ui::mrYes);
  EXPECT_EQ(Clica(*f.b_Adiciona), "");
  const auto textos = ui.DialogTexts();
  EXPECT_NE(std::find(textos.begin(), textos.end(),
                      "Os pedidos 21 já foram incluídos em outro romaneio ou cancelados por outro usuário e não foram "
                      "incluídos no romaneio 90002."),
            textos.end());
  EXPECT_EQ(Pedidos("NUMERO_PEDIDO IN (601, 602)"), (std::vector<std::string>{"601 90001 1", "602 90002 1"}));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 90001"), 1);
  std::remove(script.c_str());
  std::remove(saida.c_str());
  std::remove((saida + ".err").c_str());
}

TEST_F(RomaneioTest, OrdersComeOffTheListWhichKeepsItsNumbersConsecutive) {
  auto& f = ListaCom({601, 602, 603});
  Seleciona(*f.DBGrid2, {602});
  EXPECT_EQ(Clica(*f.b_Remove), "");
  EXPECT_EQ(Pedidos("NUMERO_PEDIDO IN (601, 602, 603)"),
            (std::vector<std::string>{"601 90001 1", "602 - 0", "603 90001 2"}));
  // An invoiced order, or one with batches picked, stays; the message names it.
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'F' WHERE NUMERO_PEDIDO = 603");
  f.AtualizaRomaneio();
  Seleciona(*f.DBGrid2, {601, 603});
  ui.ClearDialogs();
  EXPECT_EQ(Clica(*f.b_Remove), "abort");
  EXPECT_EQ(ui.DialogTexts(), (std::vector<std::string>{"Operação não Permitida! O Pedido (23), está Faturado!"}));
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'A' WHERE NUMERO_PEDIDO = 603");
  session->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 230)");
  f.AtualizaRomaneio();
  EXPECT_FALSE(f.b_Remove->Enabled());
  EXPECT_FALSE(f.b_Remove_Todos->Enabled());
  EXPECT_EQ(Pedidos("SEQUENCIAL_ROMANEIO = 90001"), (std::vector<std::string>{"601 90001 1", "603 90001 2"}));
  // Without the batches "<<" empties the list, which goes.
  session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO_LOTE");
  f.AtualizaRomaneio();
  EXPECT_EQ(Clica(*f.b_Remove_Todos), "");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 90001"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 90001"), 0);
  EXPECT_EQ(f.GroupBox2->Caption(), "Romaneio");
  EXPECT_TRUE(f.B_Sair->Enabled());
  EXPECT_FALSE(f.b_enviar->Enabled());
}

TEST_F(RomaneioTest, UpAndDownMoveAnOrderOnePlaceAndStopAtTheEnds) {
  auto& f = ListaCom({601, 602, 603});
  ASSERT_TRUE(f.Q_Pedido_Romaneio.Locate("NUMERO_PEDIDO", core::Variant(603)));
  EXPECT_FALSE(f.b_Desce->Enabled());
  Clica(*f.b_Sobe);
  EXPECT_EQ(Pedidos("SEQUENCIAL_ROMANEIO = 90001"), (std::vector<std::string>{"601 90001 1", "602 90001 3", "603 90001 2"}));
  EXPECT_EQ(f.Q_Pedido_Romaneio.FieldByName("NUMERO_PEDIDO").AsInteger(), 603);
  Clica(*f.b_Sobe);
  EXPECT_EQ(f.Q_Pedido_Romaneio.FieldByName("ORDEM_CARREGAMENTO").AsInteger(), 1);
  EXPECT_FALSE(f.b_Sobe->Enabled());
  Clica(*f.b_Desce);
  EXPECT_EQ(Pedidos("SEQUENCIAL_ROMANEIO = 90001"), (std::vector<std::string>{"601 90001 1", "602 90001 3", "603 90001 2"}));
}

TEST_F(RomaneioTest, TheDispatchChecksTheFreightAndReversesTheOrderWhenTheCompanyDeliversSo) {
  // No client of category 1 needs the registry here: the registry check is its own test.
  session->Exec("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0");
  session->Exec("UPDATE VELKA_VEN.PARAMETROS SET UTILIZA_ORDEM_ENTREGA = 1 WHERE CODIGO_EMPRESA = 1");
  auto& f = ListaCom({601, 603});
  ui.ClearDialogs();
  EXPECT_EQ(Clica(*f.b_enviar), "abort");
  EXPECT_EQ(ui.DialogTexts().size(), 1u);
  EXPECT_EQ(Conta("SELECT EXPEDIDO FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 90001"), 0);
  Seleciona(*f.DBGrid2, {603});
  Clica(*f.b_Remove);
  Seleciona(*f.DBGrid1, {602});
  Clica(*f.b_Adiciona);
  f.Edit1->SetText("Caminhão 3");
  EXPECT_EQ(Clica(*f.b_enviar), "");
  EXPECT_EQ(session->QueryValue("SELECT EXPEDIDO || ' ' || OBSERVACOES FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 90001")
                .AsString(),
            "1 Caminhão 3");
  EXPECT_EQ(Pedidos("SEQUENCIAL_ROMANEIO = 90001"), (std::vector<std::string>{"601 90001 2", "602 90001 1"}));
  EXPECT_FALSE(f.Q_Pedido_Romaneio.Active());
  EXPECT_TRUE(f.B_Sair->Enabled());
  EXPECT_EQ(f.Edit1->Text(), "");
}

TEST_F(RomaneioTest, ThePickerOffersOnlyOpenRecentUnsealedListsOfTheFormsCompany) {
  session->ExecuteScript(R"SQL(
INSERT INTO VELKA_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, USER);
INSERT INTO VELKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, USUARIO_VISTO, EXPEDIDO, NUMERO_LACRE) VALUES (81, 1, SYSDATE - 2, 1, USER, 0, NULL);
INSERT INTO VELKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, USUARIO_VISTO, EXPEDIDO, NUMERO_LACRE) VALUES (82, 1, SYSDATE - 2, 1, USER, 0, 'L-9');
INSERT INTO VELKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, USUARIO_VISTO, EXPEDIDO, NUMERO_LACRE) VALUES (83, 1, SYSDATE - 91, 1, USER, 0, NULL);
INSERT INTO VELKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, USUARIO_VISTO, EXPEDIDO, NUMERO_LACRE) VALUES (84, 1, SYSDATE - 2, 1, USER, 1, NULL);
INSERT INTO VELKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, USUARIO_VISTO, EXPEDIDO, NUMERO_LACRE) VALUES (85, 2, SYSDATE - 2, 1, USER, 0, NULL);
INSERT INTO VELKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, USUARIO_VISTO, EXPEDIDO, NUMERO_LACRE) VALUES (86, 1, SYSDATE - 2, 1, 'OUTRO', 0, NULL)
)SQL");
  auto& f = Abre<TF_AdicionaPedidoRomaneio>();
  for (int numero : {82, 83, 84, 85, 86, 0, 81}) {
    auto* p = ui::CreateForm<TF_DigitacaoPedidoSelecionaRomaneio>(&f);
    p->Destino = &f;
    p->NumEdit1->SetValue(numero);
    ui.ClearDialogs();
    p->B_Sair->Click();
    if (numero == 81) {
      EXPECT_EQ(p->cancela, 0);
      EXPECT_EQ(f.sequencial_romaneio, "81");
      EXPECT_EQ(f.existe_romaneio, 1);
    } else {
      EXPECT_EQ(ui.DialogTexts(), (std::vector<std::string>{"Atenção! Romaneio não encontrado."})) << numero;
      EXPECT_EQ(p->cancela, 1) << numero;
      EXPECT_EQ(p->ModalResult(), ui::mrNone) << numero;
    }
    ui::TComponent::Free(p);
  }
  // Picked in the addition: the orders go after the list's own; the close box is a cancel.
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 81, ORDEM_CARREGAMENTO = 1 WHERE NUMERO_PEDIDO = 503");
  f.existe_romaneio = 0;
  f.sequencial_romaneio.clear();
  f.AtualizaPedidos();
  ui.ExpectModal<TF_DigitacaoPedidoSelecionaRomaneio>([](TF_DigitacaoPedidoSelecionaRomaneio&) {});
  Seleciona(*f.DBGrid1, {601});
  ui.Answer(ui::mrNo);
  EXPECT_EQ(Clica(*f.b_Adiciona), "abort");
  EXPECT_EQ(Pedidos("NUMERO_PEDIDO = 601"), (std::vector<std::string>{"601 - -"}));
  ui.ExpectModal<TF_DigitacaoPedidoSelecionaRomaneio>([this](TF_DigitacaoPedidoSelecionaRomaneio& p) {
    p.NumEdit1->SetValue(81);
    ui.Click(*p.B_Sair);
  });
  ui.Answer(ui::mrNo);
  EXPECT_EQ(Clica(*f.b_Adiciona), "");
  EXPECT_EQ(Pedidos("SEQUENCIAL_ROMANEIO = 81"), (std::vector<std::string>{"503 81 1", "601 81 2"}));
}

TEST_F(RomaneioTest, TheOrderListOpensTheFormOfItsCompanyWithTheOrdersItShows) {
  ui.ExpectModal<TF_AdicionaPedidoRomaneio>([this](TF_AdicionaPedidoRomaneio& f) {
    // The orders the list shows narrow the available ones.
    std::vector<int> mostrados;
    for (int r : lista->RegistrosVisiveis())
      mostrados.push_back(static_cast<int>(lista->MainTable.RowValue(r, lista->MainTable.FieldByName("NUMERO_PEDIDO")).AsInteger()));
    for (int n : Numeros(f.Q_Pedidos)) EXPECT_NE(std::find(mostrados.begin(), mostrados.end(), n), mostrados.end()) << n;
    EXPECT_FALSE(f.Q_Pedidos.IsEmpty());
  });
  ui.Click(*lista->B_Carregamento);
  EXPECT_EQ(ui.ModalLog(), (std::vector<std::string>{"TF_AdicionaPedidoRomaneio"}));
}

TEST_F(RomaneioTest, TheTwinGivesTheOrdersAddedAtOnceOneNumberAndRefusesToCloseWithOrders) {
  lista->ComboEmpresa->SetKeyValue(core::Variant(2));
  auto& f = Abre<TF_AdicionaPedidoRomaneioCarregamento>("E");
  Seleciona(*f.DBGrid1, {701, 702});
  ui.Answer(ui::mrYes);
  EXPECT_EQ(Clica(*f.b_Adiciona), "");
  // A new list with existe_romaneio 0: renumbered in its order.
  EXPECT_EQ(Pedidos("SEQUENCIAL_ROMANEIO = 90001"), (std::vector<std::string>{"701 90001 1", "702 90001 2"}));
  Seleciona(*f.DBGrid1, {703});
  EXPECT_EQ(Clica(*f.b_Adiciona), "");
  EXPECT_EQ(Pedidos("SEQUENCIAL_ROMANEIO = 90001"), (std::vector<std::string>{"701 90001 1", "702 90001 2", "703 90001 3"}));
  bool fecha = true;
  f.FormCloseQuery(&f, fecha);
  EXPECT_FALSE(fecha);
  EXPECT_TRUE(f.DBGrid2->OnTitleClick != nullptr);
}

TEST_F(RomaneioTest, AddingAllToAnOpenListShowsTheOrdersUpToTheListsEndDateAfterwards) {
  // The order list shows no orders of its own here, so its search's period applies; one order is
  // issued tomorrow, after that period, and the list's end-date edit reaches tomorrow.
  session->Exec("DELETE FROM VELKA.CLAUSULA_IN WHERE CHAVE = 2");
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET DATA_EMISSAO = TRUNC(SYSDATE) + 1 + 9/24 WHERE NUMERO_PEDIDO = 603");
  session->Exec("UPDATE VELKA_FIN.TITULO_RECEBER SET DATA_BAIXA = SYSDATE");
  session->Exec("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET CODIGO_OBJETO_CUSTO = NULL");
  lista->DataFinal->SetDate(lista->DataFinal->Date() + 1);
  auto& f = ListaCom({601});
  EXPECT_EQ(Numeros(f.Q_Pedidos), (std::vector<int>{503, 509, 511, 602, 604, 605, 606, 607}));
  EXPECT_EQ(Clica(*f.b_Adiciona_Todos), "");
  // The normal orders taken, the marchant ones left free.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 90001"), 7);
  // What stays free is read up to the end-date edit: tomorrow's order now shows.
  EXPECT_EQ(Numeros(f.Q_Pedidos), (std::vector<int>{603, 604, 605}));
}

TEST_F(RomaneioTest, EachOrderOfAnOverdueClientIsAskedForWhileTheOthersGoOnTheList) {
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET CODIGO_CLIENTE = 4 WHERE NUMERO_PEDIDO = 603");
  auto& f = Abre<TF_AdicionaPedidoRomaneio>();
  Seleciona(*f.DBGrid1, {601, 603, 607});
  ui.Answer(ui::mrYes);  // a new list
  ui.Answer(ui::mrNo);   // 603 left out
  ui.Answer(ui::mrNo);   // 607 left out
  ui.ClearDialogs();
  EXPECT_EQ(Clica(*f.b_Adiciona), "");
  const auto textos = ui.DialogTexts();
  EXPECT_EQ(std::count_if(textos.begin(), textos.end(),
                          [](const std::string& t) { return t.find("O cliente \"4 - ") == 0; }),
            2);
  EXPECT_EQ(Pedidos("NUMERO_PEDIDO IN (601, 603, 607)"), (std::vector<std::string>{"601 90001 1", "603 - -", "607 - -"}));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 601 AND USUARIO_INCLUSAO_ROMANEIO = USER "
                  "AND DATA_INCLUSAO_ROMANEIO IS NOT NULL"),
            1);
}

TEST_F(RomaneioTest, TheGridsShareTheWidthOfTheWindowAsItIsResized) {
  auto& f = Abre<TF_AdicionaPedidoRomaneio>();
  for (int largura : {1600, 1280, 1024}) {
    f.SetBounds(0, 0, largura, 800);
    f.OnResize(&f);
    const int meia = (largura - f.pnMeio->Width() - f.pnOrdem->Width()) / 2;
    EXPECT_EQ(f.GroupBox1->Width(), meia) << largura;
    EXPECT_EQ(f.pnMeio->Left(), meia) << largura;
    EXPECT_EQ(f.GroupBox2->Left(), meia + f.pnMeio->Width()) << largura;
    EXPECT_EQ(f.GroupBox2->Width(), meia - 10) << largura;
    EXPECT_EQ(f.pnOrdem->Left(), f.GroupBox2->Left() + f.GroupBox2->Width()) << largura;
    EXPECT_EQ(f.GroupBox1->Top() + f.GroupBox1->Height(), 800 - f.pnRodape->Height()) << largura;
    // The observations end with the right grid and never cover the delivery-date filter.
    EXPECT_EQ(f.Edit1->Left() + f.Edit1->Width(), f.GroupBox2->Left() + f.GroupBox2->Width()) << largura;
    EXPECT_GT(f.lbObservacoes->Left(), f.B_Filtrar->Left() + f.B_Filtrar->Width()) << largura;
    // Each middle button fits its panel.
    for (ui::TButton* b : {f.b_Adiciona_Todos, f.b_Adiciona, f.b_Remove_Todos, f.b_Remove})
      EXPECT_LE(b->Left() + b->Width(), f.pnMeio->Width()) << largura;
  }
}

// A list of keys of any length reaches the IN list whole, each key once under its own number, in
// place of what that number held; the other numbers' keys stay.
TEST_F(RomaneioTest, AKeyListOfAnyLengthIsKeptWholeUnderItsNumber) {
  session->Exec("INSERT INTO VELKA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (6, 42)");
  for (size_t n : {size_t{0}, size_t{1}, size_t{250}, size_t{251}, size_t{601}}) {
    std::vector<double> chaves;
    for (size_t i = 1; i <= n; ++i) chaves.push_back(static_cast<double>(1000 + i));
    session->Exec("INSERT INTO VELKA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 7)");  // replaced
    stock_query::romaneio::GuardaChaves(5, chaves);
    EXPECT_EQ(Conta("SELECT COUNT(DISTINCT NUMERO) FROM VELKA.CLAUSULA_IN WHERE CHAVE = 5 AND NUMERO > 1000 AND NUMERO <= " +
                    std::to_string(1000 + n)),
              static_cast<int64_t>(n));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA.CLAUSULA_IN WHERE CHAVE = 5"), static_cast<int64_t>(n)) << n;
  }
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA.CLAUSULA_IN WHERE CHAVE = 6 AND NUMERO = 42"), 1);
}

}  // namespace
