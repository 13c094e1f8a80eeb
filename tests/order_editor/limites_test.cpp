// The credit, per-order and daily limits of the order editor, asked while the editor is shown on
// order 601 of branch 3, a network of three clients under head office 9 (CGC 99):
//   601 (this order) client 3, today, 300.00     602 client 3, today, 600.00
//   603 client 4 (a sibling branch), today, 200.00   604 client 9 (the head office), today, 100.00
//   605 client 3, today, cancelled, 1,000.00     606 client 3, yesterday, 1,000.00
// Client 3's pending orders are 601, 602 and 606: 1,900.00.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/pedido_detalhe_comum.h"
#include "platform/db/clientdataset.h"
#include "platform/core/exceptions.h"
#include "platform/db/database.h"
#include "platform/ui/driver/driver.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "stock_query/order_list/pesquisa_pedidos.h"
#include "tests/stock_query/order_list/order_list_fixture.h"
#include "tests/stock_query/stock_screen_fixture.h"

namespace order_editor {
// Declared here because the tests replace it: the editor calls it to wait between refresh
// attempts.
extern std::function<void(int ms)> PausaAtualizacaoCredito;
}

namespace {

using order_editor::TF_DigitacaoPedidoDetalhe;

// Each item costs 25, so the quantities give the totals above: 12 is 300, 24 is 600, 8 is 200, 4
// is 100 and 40 is 1,000. Clients 3 and 4 point to the head office through CGC_MATRIZ '99', the
// CGC of client 9, which has no CGC_MATRIZ itself. Only client 3 has a credit limit and is blocked
// by it. Today's orders carry different hours, so a daily sum has to go by the day and not by the
// exact time.
const char* const kRede = R"SQL(
INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, TIPO_PESSOA, CGC, CGC_MATRIZ, NOME_FANTAZIA, UF, SEQUENCIAL_REGIAO_VENDA, LIMITE_CREDITO, BLOQUEIO_LIMITE) VALUES (3, 3, 'J', '33', '99', 'Filial Três', 'SP', 1, 2000, 1);
INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, TIPO_PESSOA, CGC, CGC_MATRIZ, NOME_FANTAZIA, UF, SEQUENCIAL_REGIAO_VENDA) VALUES (4, 4, 'J', '44', '99', 'Filial Quatro', 'SP', 1);
INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, TIPO_PESSOA, CGC, NOME_FANTAZIA, UF, SEQUENCIAL_REGIAO_VENDA) VALUES (9, 9, 'J', '99', 'Matriz', 'SP', 1);
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Boleto Bancário', 'CO');
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (3, 'Cartão de Crédito', 'CT');
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, PEDIDO_MINIMO) VALUES (1, 1, 0);
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, PEDIDO_MINIMO) VALUES (1, 3, 0);
UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1, TOLERANCIA = 0;
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA) VALUES (61, 601, 1, TRUNC(SYSDATE) + 9/24, 'E', 0, 3, 1, 1, 1);
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA) VALUES (62, 602, 1, TRUNC(SYSDATE) + 8/24, 'E', 1, 3, 1, 1, 1);
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA) VALUES (63, 603, 1, TRUNC(SYSDATE) + 8/24, 'E', 1, 4, 1, 1, 1);
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA) VALUES (64, 604, 1, TRUNC(SYSDATE) + 8/24, 'E', 1, 9, 1, 1, 1);
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA) VALUES (65, 605, 1, TRUNC(SYSDATE) + 8/24, 'C', 1, 3, 1, 1, 1);
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA) VALUES (66, 606, 1, TRUNC(SYSDATE) - 1, 'E', 1, 3, 1, 1, 1);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (610, 61, 1, 'P', 12, 25, 0);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (620, 62, 1, 'P', 24, 25, 0);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (630, 63, 1, 'P', 8, 25, 0);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (640, 64, 1, 'P', 4, 25, 0);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (650, 65, 1, 'P', 40, 25, 0);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (660, 66, 1, 'P', 40, 25, 0)
)SQL";

// Opens the order list over the network above and lets a test act inside the editor through
// `NoEditor`. Changes to the database that the editor should see from the start go before that
// call.
class LimitesTest : public ::testing::Test, protected stocktest::StockCompany {
 protected:
  // The database is filled before the list is created, and the editor is installed after the
  // unavailable dialogs, so that the list's B_Altera has it to open.
  void SetUp() override {
    Open(ordertest::kFixture);
    session->ExecuteScript(kRede);
    stock_query::InstalaDialogos(stock_query::DialogosIndisponiveis());
    order_editor::InstalaEditorPedido();
    lista = ui::CreateForm<stock_query::TF_DigitacaoPedido>(nullptr);
    lista->Show();
    // Waits are added up instead of slept, so a test can check them without taking seconds. The
    // hook is global and captures this fixture, so each test's SetUp installs its own.
    order_editor::PausaAtualizacaoCredito = [this](int ms) { pausas += ms; };
  }
  // The form goes first, while the database its datasets use is still open.
  void TearDown() override {
    ui::TComponent::Free(lista);
    stock_query::InstalaDialogos(stock_query::DialogosIndisponiveis());
    Close();
  }
  // The list opened its parameters in SetUp, so they are read again for the new setting to count.
  // Call it before `NoEditor`, since showing the editor already refreshes the figures.
  void Replicado() {
    session->Exec("UPDATE VELKA_VEN.PARAMETROS SET UTILIZA_LIMITE_CREDITO_RPL = 1 WHERE CODIGO_EMPRESA = 1");
    lista->Q_Parametros.Close();
    lista->Q_Parametros.Open();
  }
  // Order 601 in the editor, `script` run while it is shown.
  void NoEditor(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& script) {
    // The list is searched for number 601 and then placed on that row, because B_Altera opens the
    // current order. If the order is not found, the ASSERT leaves this method and `script` never
    // runs.
    lista->ComboCampo->SetItemIndex(stock_query::cpNumeroPedido);
    lista->ComboOperador->SetItemIndex(stock_query::opIgual);
    lista->Word_Search->SetText("601");
    lista->B_Localiza->Click();
    ASSERT_TRUE(lista->MainTable.Locate("NUMERO_PEDIDO", core::Variant(601)));
    // Registered before the click on B_Altera at the end, which shows the editor and runs this
    // callback.
    ui.ExpectModal<TF_DigitacaoPedidoDetalhe>([&](TF_DigitacaoPedidoDetalhe& f) {
      script(f);
      // The answer is given before the click, ready for a question asked on leaving; No keeps the
      // editor's changes from being saved.
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
    lista->B_Altera->Click();
    // Exceptions the driver collected would otherwise go unnoticed, so each one fails the test
    // with its text.
    for (const std::string& e : ui.Exceptions()) ADD_FAILURE() << e;
  }
  // Created without an owner, so TearDown has to free it.
  stock_query::TF_DigitacaoPedido* lista = nullptr;
  ui::testing::TestDriver ui;
  // Milliseconds of waiting asked for since SetUp, the editor's showing included.
  int pausas = 0;
};

// `pendente` is handed to all three limit checks, and the three flags are their expected answers.
// One case can therefore be over one limit and within another.
struct Caso {
  const char* nome;
  const char* preparo;  // run before the editor opens
  double pendente;
  bool credito, pedido, dia;
};

// Both the credit figures and the limits' refresh ask this one rule: only the analysis form 2 is
// the outside service's, and a client without a credit row is analysed here.
TEST(AnaliseCredito, OnlyTheFormTwoIsTheOutsideServices) {
  // The last form is a null Variant: a credit row whose form is not filled in is analysed here
  // too.
  struct Caso {
    core::Variant forma;
    bool externa;
  } casos[] = {{core::Variant(2), true}, {core::Variant(1), false}, {core::Variant(0), false}, {core::Variant(), false}};
  for (const Caso& c : casos) {
    db::TClientDataSet credito;
    credito.FieldDefs().Add("FORMA_ANALISE_CREDITO", db::ftInteger);
    credito.CreateDataSet();
    credito.Append();
    credito.FieldByName("FORMA_ANALISE_CREDITO").SetValue(c.forma);
    credito.Post();
    EXPECT_EQ(order_editor::detalhe::AnaliseCreditoExterna(credito), c.externa) << c.forma.AsString();
  }
  // The field is defined but there is no row, which differs from the null form above: the rule has
  // to answer without a current record.
  db::TClientDataSet semLinha;
  semLinha.FieldDefs().Add("FORMA_ANALISE_CREDITO", db::ftInteger);
  semLinha.CreateDataSet();
  EXPECT_FALSE(order_editor::detalhe::AnaliseCreditoExterna(semLinha));
}

// Credit weighs only the pending value against what is left, as order 601 is already among the
// pending orders. The order and day limits add it to the order's 300.00. A value equal to the
// limit passes in all three.
TEST_F(LimitesTest, CreditOrderAndDayRulesOnTheirBoundaries) {
  // Available credit with no tolerance: 2,000.00 - 1,900.00 of pending orders = 100.00.
  const Caso casos[] = {
      {"no limits: credit left, order and day limit 0", "", 0, false, false, false},
      {"credit: a pending value equal to what is left passes", "", 100, false, false, false},
      {"credit: a cent more is over", "", 100.01, true, false, false},
      {"credit: the category does not block", "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 0", 1e6, false, false, false},
      {"credit: the client is not blocked", "UPDATE VELKA_FIN.CLIENTE SET BLOQUEIO_LIMITE = 0 WHERE CODIGO_CLIENTE = 3", 1e6, false, false, false},
      {"credit: the category's tolerance of 10% adds 200.00", "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET TOLERANCIA = 10", 300, false, false, false},
      {"credit: open titles are owed", "INSERT INTO VELKA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, CODIGO_CLIENTE) VALUES (1, 100, 3)", 0.01, true, false, false},
      {"order: the limit itself passes", "UPDATE VELKA_FIN.CLIENTE SET LIMITE_PEDIDO = 300 WHERE CODIGO_CLIENTE = 3", 0, false, false, false},
      {"order and day: exceeded by a cent", "UPDATE VELKA_FIN.CLIENTE SET LIMITE_PEDIDO = 300 WHERE CODIGO_CLIENTE = 3", 0.01, false, true, false},
      {"order: the head office's limit when the client's is 0", "UPDATE VELKA_FIN.CLIENTE SET LIMITE_PEDIDO = 300 WHERE CODIGO_CLIENTE = 9", 0.01, false, true, false},
      {"order: a negative limit is none, the head office's is not used", "UPDATE VELKA_FIN.CLIENTE SET LIMITE_PEDIDO = DECODE(CODIGO_CLIENTE, 3, -1, 9, 1) WHERE CODIGO_CLIENTE IN (3, 9)", 50, false, false, false},
      // Day: the client's own limit counts its own other orders of the day (602: 600.00).
      {"day: 1,000 less 600 leaves 400, 300 + 150 is over", "UPDATE VELKA_FIN.CLIENTE SET LIMITE_PEDIDO = 1000 WHERE CODIGO_CLIENTE = 3", 150, true, false, true},
      {"day: 300 + 100 is just the 400 left", "UPDATE VELKA_FIN.CLIENTE SET LIMITE_PEDIDO = 1000 WHERE CODIGO_CLIENTE = 3", 100, false, false, false},
      {"day: used up by the other orders, not refused", "UPDATE VELKA_FIN.CLIENTE SET LIMITE_PEDIDO = 600 WHERE CODIGO_CLIENTE = 3", 5000, true, true, false},
      // Network: 602 + 603 + 604 = 900.00 of the head office's 1,000.00.
      {"day: the network's orders use the head office's limit", "UPDATE VELKA_FIN.CLIENTE SET LIMITE_PEDIDO = 1000 WHERE CODIGO_CLIENTE = 9", 0, false, false, true},
      {"card: never over credit or order, over the day", "UPDATE VELKA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 3 WHERE SEQUENCIAL_PEDIDO = 61;\n"
       "UPDATE VELKA_FIN.CLIENTE SET LIMITE_PEDIDO = 1000 WHERE CODIGO_CLIENTE = 3", 1e6, false, false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The cases share one database, so this puts back every column that a `preparo` changes and
    // removes the open titles. A case that changes anything else needs its reset here, or it leaks
    // into the cases after it.
    session->ExecuteScript(
        "UPDATE VELKA_FIN.CLIENTE SET LIMITE_PEDIDO = NULL, BLOQUEIO_LIMITE = DECODE(CODIGO_CLIENTE, 3, 1, 0);\n"
        "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1, TOLERANCIA = 0;\n"
        "UPDATE VELKA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1 WHERE SEQUENCIAL_PEDIDO = 61;\n"
        "DELETE FROM VELKA_FIN.TITULO_RECEBER");
    if (*c.preparo) session->ExecuteScript(c.preparo);
    NoEditor([&](TF_DigitacaoPedidoDetalhe& f) {
      // A 10% tolerance on the 2,000.00 limit raises the 100.00 left to 300.00, so 300 still
      // passes. An open title of 100.00 brings it down to nothing, so 0.01 is already over.
      EXPECT_EQ(f.UltrapassouLimiteCredito(false, c.pendente), c.credito);
      // With a limit of 300, 300.00 + 0.01 is over. The client's own limit comes first: 0 or none
      // falls back to the head office's, while -1 means no limit, so the head office's 1 is not
      // applied to 350.00.
      EXPECT_EQ(f.UltrapassouLimitePedido(c.pendente), c.pedido);
      // What the day has left is the limit less the other orders: 1,000 - 600 = 400, so 300 + 150
      // is over and 300 + 100 is not. Under the head office's limit, 1,000 - 900 leaves 100 and
      // the order's 300 alone is over. When nothing is left, as with 600 - 600 or 300 - 600, the
      // answer is false, which is why the cent over the order limit is not over the day as well.
      EXPECT_EQ(f.UltrapassouLimiteDia(c.pendente), c.dia);
    });
  }
}

// Replicated figures: the head office's refresh runs once per showing, and never commits a
// transaction it did not begin (an order's save that is rolled back takes the refresh with it).
TEST_F(LimitesTest, ReplicatedFiguresAreRefreshedOnceAndInsideAnOpenSaveNeverCommitted) {
  Replicado();
  // Each refresh that lasts leaves one history row, so the count tells how many ran and were kept.
  auto historicos = [&] { return session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.HISTORICO_LIMITE_CREDITO_RPL").AsInteger(); };
  NoEditor([&](TF_DigitacaoPedidoDetalhe& f) {
    // The showing refreshed once, in a transaction of its own; asked again, it does not.
    EXPECT_TRUE(f.vExecutouAtualizacaoLimiteCredCliente);
    // The flag is still set from the showing, so this call must add no row.
    f.AtualizaCreditoCliente();
    EXPECT_EQ(historicos(), 1);
    // Clearing the flag stands in for a new showing and lets the next call refresh again.
    f.vExecutouAtualizacaoLimiteCredCliente = false;
    db::TDatabase& base = module->Database1;
    // Plays the part of an order's save that is already under way when the refresh runs.
    base.StartTransaction();
    f.AtualizaCreditoCliente();
    EXPECT_TRUE(base.InTransaction());
    // Had the refresh committed, its row would survive this and the count would be 2.
    base.Rollback();
    EXPECT_EQ(historicos(), 1);
    // Cleared again because the refresh just rolled back has used up the flag, which no rollback
    // restores.
    f.vExecutouAtualizacaoLimiteCredCliente = false;
    f.AtualizaCreditoCliente();
    // The second of two calls in a row finds the flag set, so the count goes from 1 to 2 and not
    // to 3.
    f.AtualizaCreditoCliente();
    EXPECT_EQ(historicos(), 2);
    // The history's available credit less nothing: 2,000.00 - 1,900.00; this order's value
    // comes off the total debt only.
    EXPECT_DOUBLE_EQ(f.Q_Credito_Cliente.FieldByName("VALOR_DISPONIVEL").AsFloat(), 100);
    // 1,900.00 of pending orders less the 300.00 of order 601.
    EXPECT_DOUBLE_EQ(f.Q_Credito_Cliente.FieldByName("VALOR_DEBITO_TOTAL").AsFloat(), 1600);
    EXPECT_EQ(f.Q_Credito_Cliente.FieldByName("SITUACAO_ATUALIZACAO").AsInteger(), 1);
    EXPECT_TRUE(f.dbObsAtualizacaoLimiteCredito->Visible());
    // No refresh failed, so nothing waited, neither in the showing nor in the calls above.
    EXPECT_EQ(pausas, 0);
  });
}

// A refresh that keeps failing is tried three times a second apart; the figures are then the
// history as it stands, here none: zeros and "LIMITE DESATUALIZADO!!!".
TEST_F(LimitesTest, ThreeFailedRefreshesLeaveTheStaleHistory) {
  Replicado();
  // The table is made again with a CHECK that no real client code meets. Writing history for
  // client 3 fails each time, while reading still works and finds no rows.
  session->Exec("DROP TABLE VELKA_VEN.HISTORICO_LIMITE_CREDITO_RPL");
  session->Exec("CREATE TABLE VELKA_VEN.HISTORICO_LIMITE_CREDITO_RPL (ID_HISTORICO_LIMITE_CREDITO NUMBER(10), CODIGO_CLIENTE NUMBER(10), "
                "DATA_ATUALIZACAO DATE, VALOR_CREDITO_TOTAL NUMBER, VALOR_DEBITO_FINANCEIRO NUMBER, VALOR_DEBITO_PEDIDOS_PENDENTES NUMBER, "
                "VALOR_DEBITO_TOTAL NUMBER, VALOR_DISPONIVEL NUMBER, OBSERVACAO VARCHAR2(200), SITUACAO_ATUALIZACAO NUMBER, "
                "CHECK (CODIGO_CLIENTE < 0))");
  // `NoEditor` fails on any exception the driver collects, so the failed attempts must also be
  // handled without reaching it.
  NoEditor([&](TF_DigitacaoPedidoDetalhe& f) {
    // The showing has already failed its attempts and set the flag, so the flag is cleared to
    // watch one call by itself, and the waits are zeroed with it.
    f.vExecutouAtualizacaoLimiteCredCliente = false;
    pausas = 0;
    f.AtualizaCreditoCliente();
    // Three waits of 1,000 ms: the last failure is followed by one too.
    EXPECT_EQ(pausas, 3000);
    // Set even though no attempt worked, so later calls in this showing do not wait all over
    // again.
    EXPECT_TRUE(f.vExecutouAtualizacaoLimiteCredCliente);
    EXPECT_EQ(f.Q_Credito_Cliente.FieldByName("OBSERVACAO_ATUALIZACAO").AsString(), "LIMITE DESATUALIZADO!!!");
    EXPECT_DOUBLE_EQ(f.Q_Credito_Cliente.FieldByName("VALOR_DISPONIVEL").AsFloat(), 0);
    EXPECT_EQ(f.dbObsAtualizacaoLimiteCredito->Font()->Color(), ui::clRed);
  });
}

TEST_F(LimitesTest, AClientOccurrenceNamesTheUserAndItsText) {
  // The editor is then left without saving, so the row read below shows that the occurrence does
  // not depend on the order being saved.
  NoEditor([&](TF_DigitacaoPedidoDetalhe& f) { f.RegistraOcorrenciaCliente("Liberado por SUPERVISOR: cliente antigo", 3); });
  const auto linha = session->Query(
      "SELECT CODIGO_CLIENTE, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, USUARIO, TO_CHAR(DATA, 'DD/MM/YYYY') "
      "FROM VELKA_FIN.OCORRENCIA_CLIENTE");
  // Stops here if no row was written, before any value is read.
  ASSERT_TRUE(linha->Next());
  EXPECT_EQ(linha->Value(0).AsInteger(), 3);
  EXPECT_EQ(linha->Value(1).AsString(), "O");
  EXPECT_EQ(linha->Value(2).AsInteger(), 0);
  EXPECT_EQ(linha->Value(3).AsString(), "Liberado por SUPERVISOR: cliente antigo");
  EXPECT_EQ(linha->Value(4).AsString(), cfg.user);
  // The expected day is a constant, so this holds only while the fixture's clock stands on it.
  EXPECT_EQ(linha->Value(5).AsString(), "10/03/2026");
  // One call writes exactly one occurrence.
  EXPECT_FALSE(linha->Next());
}

}  // namespace
