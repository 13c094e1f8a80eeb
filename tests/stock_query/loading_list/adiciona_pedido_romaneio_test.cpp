// The loading-list forms over the small company of romaneio_fixture.h: the orders offered, orders
// put on a new or an open list under the marchant, cost-object and overdue-client rules, taken off,
// moved in the loading order, and the list dispatched.
#include "stock_query/loading_list/adiciona_pedido_romaneio.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "framework/lookups.h"
#include "platform/core/strings.h"
#include "stock_query/loading_list/expedicao_consulta_sefaz.h"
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
  // "dispatched observations" of the list.
  std::string Enviado(const std::string& romaneio = "90001") {
    return session->QueryValue("SELECT EXPEDIDO || ' ' || OBSERVACOES FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " + romaneio)
        .AsString();
  }
  // Another user: the host program on the same database file runs `script` to its end; what it
  // printed (the texts its user read among them).
  std::string OutroPrograma(const std::string& script) {
    const std::string base = database->Path();
    const std::string arquivo = base + ".outro.txt", saida = base + ".outro.out";
    std::ofstream(arquivo) << script;
    std::vector<std::string> args = {ERP_HOST_PROGRAM, "--db", base, "--offscreen", "--clock", "2026-03-10 10:00:00",
                                     "--script", arquivo};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t saidas;
    posix_spawn_file_actions_init(&saidas);
    posix_spawn_file_actions_addopen(&saidas, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&saidas, 2, (saida + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t outro = -1;
    const int iniciou = posix_spawn(&outro, ERP_HOST_PROGRAM, &saidas, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&saidas);
    int estado = 0;
    if (iniciou == 0) ::waitpid(outro, &estado, 0);
    std::stringstream out, err;
    out << std::ifstream(saida).rdbuf();
    err << std::ifstream(saida + ".err").rdbuf();
    for (const std::string& f : {arquivo, saida, saida + ".err"}) std::remove(f.c_str());
    EXPECT_EQ(iniciou, 0);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << err.str();
    return out.str();
  }
  // Of the lines of `saida` that begin with `inicio` (a grid's current row counted with the
  // others), the first `campos` fields that follow it.
  static std::vector<std::string> Linhas(const std::string& saida, const std::string& inicio, int campos = 1) {
    std::vector<std::string> v;
    std::istringstream in(saida);
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("row*\t", 0) == 0) l.erase(3, 1);
      if (l.rfind(inicio, 0) != 0) continue;
      l = l.substr(inicio.size());
      size_t fim = 0;
      for (int n = 0; n < campos && fim != std::string::npos; ++n) fim = l.find('\t', n ? fim + 1 : 0);
      v.push_back(l.substr(0, fim));
    }
    return v;
  }
  // The order list's form, over the list 90001 another user made, opened through the lookup.
  static constexpr const char* kAbreRomaneio =
      "open TF_DigitacaoPedido\nclick B_Localiza\nclick B_Carregamento\nclick b_Romaneio\n"
      "pick Romaneio 90001 double\ndump\n";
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

TEST_F(RomaneioTest, EachFormValuesAnOrderInBothGridsByItsOwnRule) {
  // A box of 18,5 kg sold by the kilo (weighed in KG, counted in CX), a product counted in KG, and
  // one in plain units whose shipped quantity is unknown (null) or known.
  session->ExecuteScript(R"SQL(
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, CODIGO_MATERIAL, CODIGO_LINHA, PESO_BRUTO, CODIGO_UNIDADE_PESO, CODIGO_UNIDADE_MEDIDA) VALUES (2, 1002, 'Costela Cx 18,5 kg', 1, 1, 18.5, 'KG', 'CX');
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, CODIGO_MATERIAL, CODIGO_LINHA, PESO_BRUTO, CODIGO_UNIDADE_PESO, CODIGO_UNIDADE_MEDIDA) VALUES (3, 1003, 'Cupim kg', 1, 1, 2, NULL, 'KG');
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, CODIGO_MATERIAL, CODIGO_LINHA, PESO_BRUTO, CODIGO_UNIDADE_PESO, CODIGO_UNIDADE_MEDIDA) VALUES (4, 1004, 'Bandeja', 1, 1, 1, NULL, 'UN');
UPDATE VELKA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 31, QUANTIDADE_EXPEDIDO = NULL, SEQUENCIAL_PRODUTO = DECODE(SEQUENCIAL_PEDIDO, 21, 2, 31, 2, 32, 3, 4) WHERE SEQUENCIAL_PEDIDO IN (21, 22, 23, 31, 32, 33);
UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE_EXPEDIDO = 8 WHERE SEQUENCIAL_PEDIDO = 23
)SQL");
  struct Caso {
    bool carregamento;
    int pedido;
    double valor;
  } casos[] = {
      {false, 601, 5735},  // 10 boxes × 18,5 kg × 31,00: the plain form asks the weight unit
      {false, 602, 310},   // nothing shipped yet: the quantity ordered
      {false, 603, 248},   // 8 of 10 shipped
      {true, 701, 310},    // the twin asks the counting unit (CX): by the quantity
      {true, 702, 620},    // counted in KG: 10 × 2 kg × 31,00
      {true, 703, 310},    // nothing shipped yet: the quantity ordered, as in the plain form
  };
  for (bool carregamento : {false, true}) {
    std::vector<int> numeros;
    for (const Caso& c : casos)
      if (c.carregamento == carregamento) numeros.push_back(c.pedido);
    lista->ComboEmpresa->SetKeyValue(core::Variant(carregamento ? 2 : 1));
    stock_query::TF_AdicionaPedidoRomaneioBase* f = nullptr;
    if (carregamento) f = &Abre<TF_AdicionaPedidoRomaneioCarregamento>("E");
    else f = &Abre<TF_AdicionaPedidoRomaneio>();
    for (const Caso& c : casos) {
      if (c.carregamento != carregamento) continue;
      ASSERT_TRUE(f->Q_Pedidos.Locate("NUMERO_PEDIDO", core::Variant(c.pedido))) << c.pedido;
      EXPECT_DOUBLE_EQ(f->Q_Pedidos.FieldByName("VALOR_TOTAL").AsFloat(), c.valor) << c.pedido << " available";
    }
    Seleciona(*f->DBGrid1, numeros);
    ui.Answer(ui::mrYes);
    ASSERT_EQ(Clica(*f->b_Adiciona), "");
    for (const Caso& c : casos) {
      if (c.carregamento != carregamento) continue;
      ASSERT_TRUE(f->Q_Pedido_Romaneio.Locate("NUMERO_PEDIDO", core::Variant(c.pedido))) << c.pedido;
      EXPECT_DOUBLE_EQ(f->Q_Pedido_Romaneio.FieldByName("VALOR_TOTAL").AsFloat(), c.valor) << c.pedido << " on the list";
    }
    ASSERT_TRUE(f->Q_Pedido_Romaneio.Locate("NUMERO_PEDIDO", core::Variant(carregamento ? 701 : 601)));
    EXPECT_EQ(f->Q_Pedido_Romaneio.FieldByName("VALOR_TOTAL").DisplayText(), carregamento ? "310,00" : "5.735,00");
    ui::TComponent::Free(form);
    form = nullptr;
  }
}

TEST_F(RomaneioTest, TheListLookupOffersTheOpenListsOfTheFormsCompanyOnly) {
  session->ExecuteScript(R"SQL(
INSERT INTO VELKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, USUARIO_VISTO, EXPEDIDO) VALUES (1, 2, SYSDATE, USER, 0);
INSERT INTO VELKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, USUARIO_VISTO, EXPEDIDO) VALUES (2, 1, SYSDATE, USER, 0);
INSERT INTO VELKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, USUARIO_VISTO, EXPEDIDO) VALUES (3, 1, SYSDATE, USER, 1);
UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1, ORDEM_CARREGAMENTO = 1 WHERE NUMERO_PEDIDO = 701;
UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 2, ORDEM_CARREGAMENTO = 1 WHERE NUMERO_PEDIDO = 601
)SQL");
  auto& f = Abre<TF_AdicionaPedidoRomaneio>();
  ASSERT_TRUE(f.b_Romaneio->Enabled());
  std::vector<int> oferecidos;
  std::vector<int> buscados;
  ui.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& l) {
    for (l.Query.First(); !l.Query.Eof(); l.Query.Next()) oferecidos.push_back(static_cast<int>(l.Query.Fields(0).AsInteger()));
    // Letters or a number no list has find nothing, and the dialog stays for another search.
    for (const char* texto : {"abc", "99"}) {
      l.Word_Search->SetText(texto);
      l.B_Localiza->Click();
      EXPECT_TRUE(l.Query.Active() && l.Query.IsEmpty()) << texto;
    }
    l.Word_Search->SetText("2");
    l.B_Localiza->Click();  // one row found: chosen
  });
  EXPECT_EQ(Clica(*f.b_Romaneio), "");
  EXPECT_EQ(oferecidos, (std::vector<int>{2}));
  EXPECT_EQ(f.sequencial_romaneio, "2");
  EXPECT_EQ(Numeros(f.Q_Pedido_Romaneio), (std::vector<int>{601}));
  EXPECT_EQ(f.Label4->Caption(), "1");
  EXPECT_EQ(f.Label5->Caption(), "200,000 KG");
}

TEST_F(RomaneioTest, ClosingWithoutDispatchTakesOffWhatMayComeOffAndNamesTheOrdersThatStay) {
  auto& f = ListaCom({601, 602, 603});
  // Shipping has picked batches for 602: it cannot come off, "<" and "<<" say so by being disabled.
  session->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 220)");
  f.AtualizaRomaneio();
  ASSERT_FALSE(f.B_Sair->Enabled());
  ui.ClearDialogs();
  ui.Answer(ui::mrNo);  // "Deseja enviar o romaneio gerado para expedição ?"
  bool fecha = true;
  f.FormCloseQuery(&f, fecha);
  EXPECT_TRUE(fecha);
  EXPECT_EQ(ui.DialogTexts(),
            (std::vector<std::string>{"Deseja enviar o romaneio gerado para expedição ?",
                                      "O Romaneio 90001 continua aberto com os pedidos 22, que possuem itens expedidos ou "
                                      "estão faturados. Escolha-o novamente para enviá-lo para expedição."}));
  EXPECT_EQ(Pedidos("NUMERO_PEDIDO IN (601, 602, 603)"), (std::vector<std::string>{"601 - 0", "602 90001 1", "603 - 0"}));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 90001 AND EXPEDIDO = 0"), 1);
  EXPECT_FALSE(f.Q_Pedido_Romaneio.Active());
  // With nothing picked the list goes with its orders, and the form closes.
  session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO_LOTE");
  f.sequencial_romaneio = "90001";
  f.AtualizaRomaneio();
  ui.Answer(ui::mrNo);
  fecha = true;
  f.FormCloseQuery(&f, fecha);
  EXPECT_TRUE(fecha);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 90001"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 90001"), 0);
}

// The registry check is where a dispatch waits longest: another user dispatches the list meanwhile.
TEST_F(RomaneioTest, AListDispatchedByAnotherSessionDuringTheChecksIsNotDispatchedAgain) {
  session->Exec("UPDATE VELKA_FIN.CLIENTE SET TIPO_PESSOA = 'F' WHERE CODIGO_CLIENTE = 1");  // passes without the registry
  session->Exec("UPDATE VELKA_VEN.PARAMETROS SET UTILIZA_ORDEM_ENTREGA = 1 WHERE CODIGO_EMPRESA = 1");
  const erpdb::Settings cfg = erpdb::DefaultSettings();
  auto outra = database->Connect(cfg.user, cfg.password);
  auto& f = ListaCom({601, 602});
  ui.ExpectModal<stock_query::TF_ExpedicaoNovoConsultaClienteSefaz>([&](stock_query::TF_ExpedicaoNovoConsultaClienteSefaz&) {
    outra->Exec("UPDATE VELKA_VEN.ROMANEIO SET EXPEDIDO = 1, OBSERVACOES = 'Caminhão 1' WHERE SEQUENCIAL_ROMANEIO = 90001");
  });
  f.Edit1->SetText("Caminhão 2");
  ui.ClearDialogs();
  EXPECT_EQ(Clica(*f.b_enviar), "abort");
  EXPECT_EQ(ui.ModalLog(), (std::vector<std::string>{"TF_ExpedicaoNovoConsultaClienteSefaz"}));
  EXPECT_EQ(ui.DialogTexts(), (std::vector<std::string>{"O Romaneio 90001 já foi enviado para expedição por outro usuário."}));
  EXPECT_EQ(session->QueryValue("SELECT OBSERVACOES FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 90001").AsString(),
            "Caminhão 1");
  // The loading order this dispatch began to reverse is as it was.
  EXPECT_EQ(Pedidos("SEQUENCIAL_ROMANEIO = 90001"), (std::vector<std::string>{"601 90001 1", "602 90001 2"}));
  // The form holds the list no longer: it can be left at once.
  EXPECT_FALSE(f.Q_Pedido_Romaneio.Active());
  EXPECT_TRUE(f.B_Sair->Enabled());
  ui.ClearDialogs();
  bool fecha = true;
  f.FormCloseQuery(&f, fecha);
  EXPECT_TRUE(fecha);
  EXPECT_TRUE(ui.DialogTexts().empty());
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
  // The form let go of that list: the next addition makes or picks another.
  EXPECT_FALSE(f.Q_Pedido_Romaneio.Active());
  EXPECT_TRUE(f.B_Sair->Enabled());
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

  const std::string out = OutroPrograma(
      "open TF_DigitacaoPedido\nclick B_Localiza\nclick B_Carregamento\npick DBGrid1 Pedido 601\n"
      "answer yes\nclick b_Adiciona\nclick b_enviar\n");
  EXPECT_EQ(session->QueryValue("SELECT EXPEDIDO FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 90001").AsString(), "1")
      << out;

  ui.Answer(ui::mrYes);
  EXPECT_EQ(Clica(*f.b_Adiciona), "");
  const auto textos = ui.DialogTexts();
  EXPECT_NE(std::find(textos.begin(), textos.end(),
                      "Os pedidos 21 já foram incluídos em outro romaneio ou cancelados por outro usuário e não foram "
                      "incluídos no romaneio 90002."),
            textos.end());
  EXPECT_EQ(Pedidos("NUMERO_PEDIDO IN (601, 602)"), (std::vector<std::string>{"601 90001 1", "602 90002 1"}));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 90001"), 1);
}

// Two users on one list, each in a program of his own: A dispatches it while B still shows it.
TEST_F(RomaneioTest, AListAnotherUserDispatchedIsSaidOnceAndTheFormCanBeLeft) {
  session->Exec("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0");
  auto& f = ListaCom({601, 602});
  f.Edit1->SetText("Caminhão de B");
  const std::string a = OutroPrograma(std::string(kAbreRomaneio) + "set Edit1 \"Caminhão de A\"\nclick b_enviar\ndump\n");
  // A: the list as B made it, then dispatched without a word.
  EXPECT_EQ(Linhas(a, "row\tDBGrid2\t", 2), (std::vector<std::string>{"1\t601", "2\t602"})) << a;
  EXPECT_EQ(Linhas(a, "dialog"), std::vector<std::string>{}) << a;
  EXPECT_EQ(Linhas(a, "group\tGroupBox2\t"), (std::vector<std::string>{" Romaneio Número - 90001", "Romaneio"})) << a;
  // B: the dispatch is refused once, and the form no longer holds the list.
  ui.ClearDialogs();
  EXPECT_EQ(Clica(*f.b_enviar), "abort");
  EXPECT_EQ(ui.DialogTexts(), (std::vector<std::string>{"O Romaneio 90001 já foi enviado para expedição por outro usuário."}));
  EXPECT_FALSE(f.Q_Pedido_Romaneio.Active());
  EXPECT_TRUE(f.B_Sair->Enabled());
  EXPECT_EQ(f.GroupBox2->Caption(), "Romaneio");
  ui.ClearDialogs();
  bool fecha = true;
  f.FormCloseQuery(&f, fecha);
  EXPECT_TRUE(fecha);
  EXPECT_TRUE(ui.DialogTexts().empty());
  // Stored: A's dispatch, as A sent it.
  EXPECT_EQ(Enviado(),
            "1 Caminhão de A");
  EXPECT_EQ(Pedidos("NUMERO_PEDIDO IN (601, 602)"), (std::vector<std::string>{"601 90001 1", "602 90001 2"}));
}

// A closes the list's form without dispatching while B still shows it: 601, whose batches shipping
// has picked, stays on the list, 602 comes off. B's dispatch shows what is stored before it sends.
TEST_F(RomaneioTest, AListWhoseOrdersAnotherUserChangedShowsTheStoredOrdersBeforeItIsSent) {
  session->Exec("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0");
  auto& f = ListaCom({601, 602});
  session->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 210)");
  const std::string a = OutroPrograma(std::string(kAbreRomaneio) + "answer no ok\nkey Esc\n");
  // A: asked, and told which order stays on which list.
  EXPECT_EQ(Linhas(a, "dialog\t", 2),
            (std::vector<std::string>{"Confirmação\tDeseja enviar o romaneio gerado para expedição ?",
                                      "Informação\tO Romaneio 90001 continua aberto com os pedidos 21, que possuem itens "
                                      "expedidos ou estão faturados. Escolha-o novamente para enviá-lo para expedição."}))
      << a;
  EXPECT_EQ(Pedidos("NUMERO_PEDIDO IN (601, 602)"), (std::vector<std::string>{"601 90001 1", "602 - 0"}));
  // B: the first dispatch shows the stored list and sends nothing; the second sends it.
  f.Edit1->SetText("Caminhão de B");
  ui.ClearDialogs();
  EXPECT_EQ(Clica(*f.b_enviar), "abort");
  EXPECT_EQ(ui.DialogTexts(), (std::vector<std::string>{"O Romaneio 90001 foi alterado por outro usuário e agora mostra os "
                                                          "pedidos gravados. Confira-os antes de enviá-lo para expedição."}));
  EXPECT_EQ(Numeros(f.Q_Pedido_Romaneio), (std::vector<int>{601}));
  EXPECT_EQ(f.Label4->Caption(), "1");
  EXPECT_EQ(f.Label5->Caption(), "200,000 KG");
  EXPECT_EQ(Numeros(f.Q_Pedidos), (std::vector<int>{503, 509, 511, 602, 603, 604, 605, 606, 607}));
  EXPECT_EQ(Conta("SELECT EXPEDIDO FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 90001"), 0);
  ui.ClearDialogs();
  EXPECT_EQ(Clica(*f.b_enviar), "");
  EXPECT_TRUE(ui.DialogTexts().empty());
  EXPECT_EQ(Enviado(),
            "1 Caminhão de B");
  EXPECT_EQ(Pedidos("NUMERO_PEDIDO IN (601, 602)"), (std::vector<std::string>{"601 90001 1", "602 - 0"}));
}

// Another session took every order off the list, or removed the list: B's form lets go of it.
TEST_F(RomaneioTest, AListAnotherSessionEmptiedOrRemovedIsSaidOnceAndLetGo) {
  const erpdb::Settings cfg = erpdb::DefaultSettings();
  auto outra = database->Connect(cfg.user, cfg.password);
  struct Caso {
    const char* nome;
    const char* feito;
    std::string mensagem;
  } casos[] = {
      {"emptied", "UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0 WHERE SEQUENCIAL_ROMANEIO = 90001",
       "Os pedidos do Romaneio 90001 foram retirados por outro usuário. Nada foi enviado para expedição."},
      {"removed", "UPDATE VELKA_VEN.ROMANEIO SET SEQUENCIAL_ROMANEIO = 70 WHERE SEQUENCIAL_ROMANEIO = 90001",
       "O Romaneio 90001 não existe mais."},
  };
  session->Exec("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0");
  for (const Caso& c : casos) {
    session->Exec("DELETE FROM VELKA_VEN.ROMANEIO");
    session->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL");
    auto& f = ListaCom({601});
    const std::string numero = f.sequencial_romaneio;
    outra->Exec(core::StringReplace(c.feito, "90001", numero, core::rfReplaceAll));
    ui.ClearDialogs();
    EXPECT_EQ(Clica(*f.b_enviar), "abort") << c.nome;
    EXPECT_EQ(ui.DialogTexts(), (std::vector<std::string>{core::StringReplace(c.mensagem, "90001", numero, core::rfReplaceAll)}))
        << c.nome;
    EXPECT_FALSE(f.Q_Pedido_Romaneio.Active()) << c.nome;
    EXPECT_TRUE(f.B_Sair->Enabled()) << c.nome;
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.ROMANEIO WHERE EXPEDIDO = 1"), 0) << c.nome;
    // The emptied list of this user goes, as one he empties himself.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " + numero), 0) << c.nome;
    bool fecha = true;
    f.FormCloseQuery(&f, fecha);
    EXPECT_TRUE(fecha) << c.nome;
    ui::TComponent::Free(form);
    form = nullptr;
  }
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
  EXPECT_EQ(Enviado(),
            "1 Caminhão 3");
  EXPECT_EQ(Pedidos("SEQUENCIAL_ROMANEIO = 90001"), (std::vector<std::string>{"601 90001 2", "602 90001 1"}));
  // The form shows that no list is open: nothing to take off or move, no figures of the list sent.
  EXPECT_FALSE(f.Q_Pedido_Romaneio.Active());
  EXPECT_TRUE(f.B_Sair->Enabled());
  EXPECT_FALSE(f.b_enviar->Enabled());
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{f.b_Remove, f.b_Remove_Todos, f.b_Sobe, f.b_Desce})
    EXPECT_FALSE(c->Enabled()) << c->Name();
  EXPECT_EQ(f.Label4->Caption(), "0");
  EXPECT_EQ(f.Label5->Caption(), "0.000");
  EXPECT_EQ(f.GroupBox2->Caption(), "Romaneio");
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
  // Once another user has dispatched the list, it keeps nobody here.
  session->Exec("UPDATE VELKA_VEN.ROMANEIO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ROMANEIO = 90001");
  ui.ClearDialogs();
  f.FormCloseQuery(&f, fecha);
  EXPECT_TRUE(fecha);
  EXPECT_EQ(ui.DialogTexts(), (std::vector<std::string>{"O Romaneio 90001 já foi enviado para expedição por outro usuário. "
                                                          "Nenhum pedido foi alterado."}));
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
  const auto direita = [](const ui::TControl* c) { return c->Left() + c->Width(); };
  const auto base = [](const ui::TControl* c) { return c->Top() + c->Height(); };
  const int meio = f.pnMeio->Width(), ordem = f.pnOrdem->Width();
  for (int largura : {1600, 1280, 1024}) {
    f.SetBounds(0, 0, largura, 800);
    f.OnResize(&f);
    // Left grid, the middle buttons, right grid and the order buttons side by side, in that order,
    // from the left edge to (nearly) the right one; the two panels keep their widths.
    const std::vector<ui::TControl*> fila = {f.GroupBox1, f.pnMeio, f.GroupBox2, f.pnOrdem};
    EXPECT_EQ(f.GroupBox1->Left(), 0) << largura;
    for (size_t i = 1; i < fila.size(); ++i) EXPECT_EQ(fila[i]->Left(), direita(fila[i - 1])) << largura << " " << i;
    EXPECT_LE(direita(f.pnOrdem), largura) << largura;
    EXPECT_GE(direita(f.pnOrdem), largura - 12) << largura;
    EXPECT_EQ(f.pnMeio->Width(), meio) << largura;
    EXPECT_EQ(f.pnOrdem->Width(), ordem) << largura;
    // The grids grow with the window and stay about equal.
    EXPECT_GT(f.GroupBox2->Width(), (largura - meio - ordem) / 3) << largura;
    EXPECT_LE(std::abs(f.GroupBox1->Width() - f.GroupBox2->Width()), 11) << largura;
    // All of them from the same top down to the footer.
    for (ui::TControl* c : fila) {
      EXPECT_EQ(c->Top(), f.GroupBox1->Top()) << largura;
      EXPECT_EQ(base(c), 800 - f.pnRodape->Height()) << largura;
    }
    // The observations end with the right grid and never cover the delivery-date filter.
    EXPECT_EQ(direita(f.Edit1), direita(f.GroupBox2)) << largura;
    EXPECT_GT(f.lbObservacoes->Left(), direita(f.B_Filtrar)) << largura;
    // Each middle button fits its panel.
    for (ui::TButton* b : {f.b_Adiciona_Todos, f.b_Adiciona, f.b_Remove_Todos, f.b_Remove})
      EXPECT_LE(direita(b), f.pnMeio->Width()) << largura;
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
