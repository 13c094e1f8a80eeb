// The products of a returned-goods bulletin invoiced again in the order opened for it: only what
// the order lacks is added, the order goes on the bulletin's loading list, a failing run undoes
// only its own writes, and bad input writes nothing. Also the return note of the order's client.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "order_editor/refaturamento.h"
#include "tests/order_editor/pedido_detalhe_fixture.h"

namespace {

using core::Variant;
using editortest::TF_DigitacaoPedidoDetalhe;

// Order 506 (invoiced, client 1) came back in bulletin 77: its product 1 (already in order 502),
// 40 kg of product 2, 5 boxes of product 3 and product 4, which weighed nothing. Bulletin 88 is
// of client 2. Two open return notes, one of each client, and a closed one of client 1.
const char* const kBoletim = R"SQL(
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, CODIGO_MATERIAL, CODIGO_LINHA, PERMITE_CARREGAR_PRODUCAO_DIA) VALUES (2, 1002, 'Fraldinha', 1, 1, 1);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, CODIGO_MATERIAL, CODIGO_LINHA, PERMITE_CARREGAR_PRODUCAO_DIA) VALUES (3, 1003, 'Linguiça', 1, 1, 0);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, CODIGO_MATERIAL, CODIGO_LINHA) VALUES (4, 1004, 'Carvão', 1, 1);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, MODO_EMBARQUE, QUANTIDADE_FATURAMENTO, UNIDADE_MEDIDA_FATURAMENTO) VALUES (61, 6, 2, 'P', 40, 12.5, 13, 'L', 40, 'KG');
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, MODO_EMBARQUE, QUANTIDADE_FATURAMENTO, UNIDADE_MEDIDA_FATURAMENTO) VALUES (62, 6, 3, 'U', 5, 30, 30, 'B', 5, 'CX');
INSERT INTO VELKA_VEN.MOTIVO_DEVOLUCAO_VENDA (ID_MOTIVO_DEVOLUCAO_VENDA, CODIGO_MOTIVO, DESCRICAO) VALUES (1, 'AV', 'Avaria');
INSERT INTO VELKA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, OPERACAO, ID_MOTIVO_DEVOLUCAO_VENDA, DATA, PENDENTE_REFATURAMENTO, CODIGO_EMPRESA, REFATURAMENTO, PLACA_VEICULO, PLACA_CARRETA, PLACA_CARRETA2, NUMERO_LACRE) VALUES (77, 6, 'D', 1, SYSDATE, 1, 1, 1, 'ABC1234', 'ABC-1234', ' ', 'L77');
INSERT INTO VELKA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, OPERACAO, ID_MOTIVO_DEVOLUCAO_VENDA, DATA, PENDENTE_REFATURAMENTO, CODIGO_EMPRESA, REFATURAMENTO) VALUES (88, 'D', 1, SYSDATE, 1, 1, 1);
INSERT INTO VELKA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_ITEM_PEDIDO, ID_MOTIVO_DEVOLUCAO_VENDA, OPERACAO, PESO, QUANTIDADE, VALOR_UNITARIO, CODIGO_UNIDADE_MEDIDA, CLIENTE_DESTINO_REFATURAMENTO) VALUES (1, 77, 60, 1, 'D', 200, 10, 25, 'KG', 1);
INSERT INTO VELKA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_ITEM_PEDIDO, ID_MOTIVO_DEVOLUCAO_VENDA, OPERACAO, PESO, QUANTIDADE, VALOR_UNITARIO, CODIGO_UNIDADE_MEDIDA, CLIENTE_DESTINO_REFATURAMENTO) VALUES (2, 77, 61, 1, 'D', 40, 2, 12.5, 'KG', 1);
INSERT INTO VELKA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_ITEM_PEDIDO, ID_MOTIVO_DEVOLUCAO_VENDA, OPERACAO, PESO, QUANTIDADE, VALOR_UNITARIO, CODIGO_UNIDADE_MEDIDA) VALUES (3, 77, 62, 1, 'D', 50, 5, 30, 'CX');
INSERT INTO VELKA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO, ID_MOTIVO_DEVOLUCAO_VENDA, OPERACAO, PESO, QUANTIDADE, VALOR_UNITARIO, CODIGO_UNIDADE_MEDIDA, CLIENTE_DESTINO_REFATURAMENTO) VALUES (4, 77, 4, 1, 'D', 0, 1, 9, 'KG', 1);
INSERT INTO VELKA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO, ID_MOTIVO_DEVOLUCAO_VENDA, OPERACAO, PESO, QUANTIDADE, VALOR_UNITARIO, CODIGO_UNIDADE_MEDIDA, CLIENTE_DESTINO_REFATURAMENTO) VALUES (5, 88, 2, 1, 'D', 12, 1, 12.5, 'KG', 2);
INSERT INTO VELKA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_NOTA_ENTRADA, DESCRICAO, SOLICITAR_BOLETIM_OCORRENCIA) VALUES (1, 'Devolução', 1);
INSERT INTO VELKA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NUMERO_NOTA, SERIE, SITUACAO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_NOTA_ENTRADA) VALUES (901, 4512, '1', 'A', 1, 1, 1);
INSERT INTO VELKA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NUMERO_NOTA, SERIE, SITUACAO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_NOTA_ENTRADA) VALUES (902, 4513, '1', 'A', 1, 2, 1);
INSERT INTO VELKA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NUMERO_NOTA, SERIE, SITUACAO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_NOTA_ENTRADA) VALUES (903, 4514, '1', 'F', 1, 1, 1)
)SQL";

// Builds on the shared order fixture with the bulletin rows above and names the bulletin to the
// editor through an environment variable. A test reads the order with Itens and Escrito, works the
// editor inside NoBoletim, then reads the same strings again, so these checks see the database and
// not what the form holds. SEQUENCIAL_PEDIDO 2 in the queries is the order that the editor opens
// by its number, 502.
class RefaturamentoTest : public editortest::PedidoDetalheTest {
 protected:
  // The base set-up comes first because the script needs its session. Bulletin 77 is the default;
  // a test that wants another calls Boletim again before it opens the editor.
  void SetUp() override {
    editortest::PedidoDetalheTest::SetUp();
    session->ExecuteScript(kBoletim);
    Boletim("77");
  }
  // The variable belongs to the whole process, so it is removed here; left set, it would still be
  // there for later tests of the same run.
  void TearDown() override {
    ::unsetenv("ESTOQUEVENDAS_BOLETIM_REFATURAMENTO");
    editortest::PedidoDetalheTest::TearDown();
  }
  // The final 1 makes setenv overwrite an existing value, which lets a loop switch from bulletin
  // 77 to 88 without clearing it first.
  static void Boletim(const char* boletim) { ::setenv("ESTOQUEVENDAS_BOLETIM_REFATURAMENTO", boletim, 1); }

  // Order 502's items as (product, quantity, price, unit, shipping mode, lock, shipped, shipped
  // quantity, weight, gross weight, invoicing quantity, loaded from the day's production).
  std::vector<std::string> Itens() {
    std::vector<std::string> itens;
    // Ordering by product gives fixed positions: after a full run [0] is product 1, [1] product 2
    // and [2] product 3. NVL shows an unset lock as 0; a null would leave a gap in the text. In "2
    // 40 12,5 P B 0 1 2 40 40 1" the first 40 is the quantity, the 2 after the two flags is the
    // shipped quantity, and then come weight 40 and invoicing quantity 40.
    auto c = session->Query(
        "SELECT SEQUENCIAL_PRODUTO || ' ' || QUANTIDADE || ' ' || VALOR_UNITARIO || ' ' || TIPO_UNIDADE_MEDIDA || ' ' || "
        "MODO_EMBARQUE || ' ' || NVL(TRAVA_QTDE_ITEM_REFATURADO, 0) || ' ' || EXPEDIDO || ' ' || QUANTIDADE_EXPEDIDO || ' ' || "
        "QUANTIDADE_PESO || ' ' || QUANTIDADE_FATURAMENTO || ' ' || PERMITE_CARREGAR_PRODUCAO_DIA "
        "FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2 ORDER BY SEQUENCIAL_PRODUTO");
    while (c->Next()) itens.push_back(c->Value(0).AsString());
    return itens;
  }
  // What a run may write: loading lists, links, the order's list fields and items.
  std::string Escrito() {
    // Equal strings before and after a run mean that none of these values changed. The list and
    // link counts cover their whole tables, so a row left behind for another order shows too. A
    // count cannot tell one row from another, so a test that cares about a certain link queries it
    // directly.
    return session->QueryValue("SELECT (SELECT COUNT(*) FROM VELKA_VEN.ROMANEIO) || '/' || "
                               "(SELECT COUNT(*) FROM VELKA_VEN.BOLETIM_PEDIDO_REFATURADO) || '/' || "
                               "(SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2) || '/' || "
                               "FECHADO || '/' || NVL(SEQUENCIAL_ROMANEIO, 0) || '/' || EXPEDIDO "
                               "FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2")
        .AsString();
  }
  // Order 502 opened for the bulletin, `script` run in its editor, left without saving.
  void NoBoletim(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& script) {
    // The origin must be set before Altera opens the editor, as the bulletin's group is expected
    // to be visible and its button enabled from the opening on.
    lista->origem = "BO";
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      ASSERT_TRUE(f.gbAdicionaItensBO->Visible());
      ASSERT_TRUE(f.B_AdicionaItens->Enabled());
      ui.ClearDialogs();
      script(f);
      // An ASSERT that fails inside the script returns from the script alone, so the cancel and
      // the exit still run and the editor is closed. Cancelling drops the edits pending in the
      // order's table; what a test finds afterwards was therefore stored by the run itself.
      lista->MainTable.Cancel();
      f.B_Sair->Click();
    });
  }
  // For runs that must end without an exception. Dialogs are cleared first so that a second run in
  // the same editor is compared with its own message alone.
  void Adiciona(TF_DigitacaoPedidoDetalhe& f) {
    ui.ClearDialogs();
    f.B_AdicionaItens->Click();
    EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
  }
};

TEST_F(RefaturamentoTest, AddsOnlyWhatIsMissingPutsTheOrderOnTheBulletinsListAndShowsTheCounts) {
  // Product 1's row is kept as it was and compared whole after the run, so a change to the
  // existing item in one of the columns read fails the test.
  const std::vector<std::string> anterior = Itens();
  ASSERT_EQ(anterior.size(), 1u);
  NoBoletim([&](TF_DigitacaoPedidoDetalhe& f) {
    Adiciona(f);
    // The bulletin's four rows fall into the three counts: products 2 and 3 are added, product 1
    // is already in the order, and product 4 has weight 0. Product 3's row names no destination
    // client and still counts for this order.
    EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{
                                    "Produtos incluídos: 2\rJá existentes no pedido: 1\rSem quantidade a refaturar: 1"});
    EXPECT_EQ(f.Q_Item_Pedido.RecordCount(), 3) << "the editor's items were not read again";
    // Product 2 adds 40 x 12.5 = 500 and product 3 adds 5 x 30 = 150 to the 5000 already there,
    // giving 5650. The value comes from the open dataset, not from a new query.
    EXPECT_DOUBLE_EQ(lista->MainTable.FieldByName("VALOR_TOTAL").AsFloat(), 5000 + 500 + 150)
        << "the order's working total grows by each new item's value";
    // (Numbers joined to text take the decimal comma.) Product 2 by weight at the returned item's price, its invoicing quantity the bulletin's
    // weight (a 'KG' bulletin unit); product 3 by unit, the bulletin's quantity. Both shipped.
    EXPECT_EQ(Itens(), (std::vector<std::string>{anterior[0], "2 40 12,5 P B 0 1 2 40 40 1", "3 5 30 U B 0 1 5 50 5 0"}));
    // The list's key is not known beforehand, so it is read back from the order and used below to
    // find the link. A null would match no link row, hence the assertion before it is used.
    const Variant romaneio = session->QueryValue("SELECT SEQUENCIAL_ROMANEIO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");
    ASSERT_FALSE(romaneio.IsNull());
    // The join starts from the order's own list number, so a list that was made but not put on the
    // order gives no row and stops the test at the next assertion.
    auto r = session->Query(
        "SELECT R.PLACA_VEICULO, R.PLACA_CARRETA, R.PLACA_CARRETA2, R.NUMERO_LACRE, R.LIBERADO, R.EXPEDIDO, R.CODIGO_EMPRESA, "
        "R.USUARIO_VISTO, P.FECHADO, P.ORDEM_CARREGAMENTO, P.EXPEDIDO FROM VELKA_VEN.ROMANEIO R JOIN VELKA_VEN.PEDIDO P "
        "ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO WHERE P.SEQUENCIAL_PEDIDO = 2");
    ASSERT_TRUE(r->Next());
    // The bulletin's "ABC1234" has seven characters and is split. The trailer's "ABC-1234" has
    // eight and is copied unchanged, and the single blank of the second trailer stays a blank.
    EXPECT_EQ(r->Value(0).AsString(), "ABC 1234");
    EXPECT_EQ(r->Value(1).AsString(), "ABC-1234");
    EXPECT_EQ(r->Value(2).AsString(), " ");
    EXPECT_EQ(r->Value(3).AsString(), "L77");
    // Two flags in one number, released in the tens and shipped in the units: 11 means both are 1,
    // while 10 or 1 shows which one is missing.
    EXPECT_EQ(r->Value(4).AsInteger() * 10 + r->Value(5).AsInteger(), 11);
    EXPECT_EQ(r->Value(6).AsInteger(), 1);
    EXPECT_EQ(r->Value(7).AsString(), session->QueryValue("SELECT USER FROM DUAL").AsString());
    EXPECT_EQ(r->Value(8).AsInteger(), 1) << "closed";
    EXPECT_EQ(r->Value(9).AsInteger(), 0);
    EXPECT_EQ(r->Value(10).AsInteger(), 1) << "without traceability the order is shipped";
    EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.BOLETIM_PEDIDO_REFATURADO WHERE ID_BOLETIM_OCORRENCIA_DEV = 77 "
                                  "AND SEQUENCIAL_PEDIDO = 2 AND SEQUENCIAL_ROMANEIO = :1",
                                  {romaneio})
                  .AsInteger(),
              1);

    // Again: nothing is missing any more, and the same list and link serve.
    const std::string escrito = Escrito();
    // The second run meets three items in the order, so it adds 0, finds 3 present and again skips
    // product 4 for its zero weight.
    Adiciona(f);
    EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{
                                    "Produtos incluídos: 0\rJá existentes no pedido: 3\rSem quantidade a refaturar: 1"});
    EXPECT_EQ(Escrito(), escrito);
  });
}

// With traceability a batch-picked returned item comes back locked and not shipped, and the order
// is not marked shipped; a returned item shipped as it was stays so.
TEST_F(RefaturamentoTest, TraceabilityLeavesBatchPickedItemsLockedAndTheOrderUnshipped) {
  session->Exec("UPDATE VELKA_VEN.PARAMETROS SET RASTREABILIDADE_REFATURAMENTO = 1 WHERE CODIGO_EMPRESA = 1");
  NoBoletim([&](TF_DigitacaoPedidoDetalhe& f) { Adiciona(f); });
  const std::vector<std::string> itens = Itens();
  ASSERT_EQ(itens.size(), 3u);
  // Item 61 was in shipping mode L. With traceability it keeps L and gets lock 1; its shipped flag
  // reads 1, but shipped quantity and weight are 0, and the invoicing quantity is still 40.
  // Without the parameter the same item comes back in mode B with 2 shipped and 40 kg. Item 62,
  // already in mode B, gives the same row either way.
  EXPECT_EQ(itens[1], "2 40 12,5 P L 1 1 0 0 40 1");
  EXPECT_EQ(itens[2], "3 5 30 U B 0 1 5 50 5 0");
  // This is the order's own mark, apart from the items' flags; in the run without the parameter it
  // becomes 1.
  EXPECT_EQ(session->QueryValue("SELECT EXPEDIDO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsInteger(), 0);
}

// A second order of the bulletin goes on the first one's list while that order is open, and on a
// new list once it is invoiced.
TEST_F(RefaturamentoTest, ASecondOrderReusesTheBulletinsOpenList) {
  // List 500 is tied to bulletin 77 through order key 9, not through the order under test, so the
  // run can find it by the bulletin's link alone.
  session->Exec("INSERT INTO VELKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (500, 1)");
  session->Exec("INSERT INTO VELKA_VEN.BOLETIM_PEDIDO_REFATURADO (ID_BOLETIM_PEDIDO_REFATURADO, ID_BOLETIM_OCORRENCIA_DEV, "
                "SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) VALUES (900, 77, 500, 9)");
  // The lookup follows the state of the linked order: 500 while order 9 is open, and 0, meaning no
  // list to reuse, once it has a cancelled invoice or situation F. Each change is undone before
  // the next step, so each 0 has a single cause.
  EXPECT_EQ(order_editor::BuscaRomaneioRefaturamento(77), 500);
  session->Exec("INSERT INTO VELKA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (90, 9, 'C')");
  EXPECT_EQ(order_editor::BuscaRomaneioRefaturamento(77), 0) << "its order has a cancelled invoice";
  session->Exec("DELETE FROM VELKA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 90");
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 9");
  EXPECT_EQ(order_editor::BuscaRomaneioRefaturamento(77), 0) << "its order is invoiced";
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 9");
  // Counted with list 500 already in place. The order's list number alone would not reveal an
  // extra list that was made and left unused.
  const int64_t listas = session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ROMANEIO").AsInteger();
  NoBoletim([&](TF_DigitacaoPedidoDetalhe& f) { Adiciona(f); });
  EXPECT_EQ(session->QueryValue("SELECT SEQUENCIAL_ROMANEIO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsInteger(), 500);
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ROMANEIO").AsInteger(), listas) << "no list was made";
}

// The link cannot be written (its key is taken): the list this run made is not stored, the order
// keeps its items, its place and the link it had to another bulletin, and nothing is added.
TEST_F(RefaturamentoTest, AFailedRunUndoesOnlyWhatItCreatedNeverThePriorOrder) {
  // Drawing a number tells which key comes next, provided the sequence steps by one and nothing
  // else draws from it in between. If this draw gives 10, key 11 is taken in advance and the run's
  // own link insert collides with it.
  const int64_t proximo = session->QueryValue("SELECT VELKA_VEN.SQ_BOLETIM_PEDIDO_REFATURADO.NEXTVAL FROM DUAL").AsInteger() + 1;
  // The row does two jobs: it occupies the key, and as the order's link to bulletin 99 it is the
  // earlier data that the undo must leave alone.
  session->Exec("INSERT INTO VELKA_VEN.BOLETIM_PEDIDO_REFATURADO (ID_BOLETIM_PEDIDO_REFATURADO, ID_BOLETIM_OCORRENCIA_DEV, "
                "SEQUENCIAL_PEDIDO) VALUES (:1, 99, 2)",
                {proximo});
  const std::vector<std::string> itens = Itens();
  const std::string escrito = Escrito();
  NoBoletim([&](TF_DigitacaoPedidoDetalhe& f) {
    f.B_AdicionaItens->Click();
    ASSERT_EQ(ui.DialogTexts().size(), 1u);
    // With position 0, rfind can match at the start alone, so a result of 0 means that the dialog
    // begins with this text. Whatever follows the last \r is left open and is printed when the
    // check fails.
    EXPECT_EQ(ui.DialogTexts()[0].rfind("Não foi possível incluir o pedido. \rProblemas ao Relacionar o Pedido Refaturado "
                                        "ao Boletim de Ocorrência! \r",
                                        0),
              0u)
        << ui.DialogTexts()[0];
    EXPECT_EQ(f.Q_Item_Pedido.RecordCount(), 1);
  });
  EXPECT_EQ(Itens(), itens);
  EXPECT_EQ(Escrito(), escrito);
  // Escrito counts links without telling them apart, so the one to bulletin 99 is looked up by
  // itself.
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.BOLETIM_PEDIDO_REFATURADO WHERE ID_BOLETIM_OCORRENCIA_DEV = 99")
                .AsInteger(),
            1);
}

// A run is stored whole or not at all: whichever of its writes fails (the new list, the link, the
// order's closing, the second new item, the shipped mark), nothing of it is left, the user is told,
// and the next "Boletim" on the order does the whole run.
TEST_F(RefaturamentoTest, AStepThatFailsMidwayLeavesNothingOfTheRunAndTheNextRunDoesItAll) {
  // Each case breaks one write of the run. The text in gatilho is appended to the trigger's name,
  // so it starts with the event. The first three steps have messages of their own; the item and
  // the shipped mark share one.
  struct Caso {
    const char* passo;
    const char* gatilho;  // the event and, in its body, the rows it refuses
    const char* mensagem;
  };
  // A write is refused by inserting NULL into a NOT NULL column. Where the SELECT has a condition
  // that is not met, it yields no row and the write passes: product 2 is accepted and product 3
  // fails, which leaves one inserted item to undo. The closing and the shipped mark both update
  // PEDIDO, so their triggers compare old and new values to fire on the right update.
  const Caso casos[] = {
      {"the new list", "AFTER INSERT ON VELKA_VEN.ROMANEIO FOR EACH ROW BEGIN INSERT INTO VELKA_VEN.FALHA (X) SELECT NULL FROM DUAL; END;",
       "Não foi possível incluir o pedido. \rProblemas ao Gerar o Romaneio! \r"},
      {"the link", "AFTER INSERT ON VELKA_VEN.BOLETIM_PEDIDO_REFATURADO FOR EACH ROW BEGIN INSERT INTO VELKA_VEN.FALHA (X) SELECT NULL FROM DUAL; END;",
       "Não foi possível incluir o pedido. \rProblemas ao Relacionar o Pedido Refaturado ao Boletim de Ocorrência! \r"},
      {"the closing", "AFTER UPDATE ON VELKA_VEN.PEDIDO FOR EACH ROW BEGIN INSERT INTO VELKA_VEN.FALHA (X) SELECT NULL FROM DUAL WHERE :NEW.FECHADO = 1 AND NVL(:OLD.FECHADO, 0) = 0; END;",
       "Não foi possível incluir o pedido. \rProblemas ao Relacionar o Pedido com o Romaneio! \r"},
      {"the second item", "AFTER INSERT ON VELKA_VEN.ITEM_PEDIDO FOR EACH ROW BEGIN INSERT INTO VELKA_VEN.FALHA (X) SELECT NULL FROM DUAL WHERE :NEW.SEQUENCIAL_PRODUTO = 3; END;",
       "Não foi possível incluir os produtos do Boletim de Ocorrência; nada foi gravado.\r"},
      {"the shipped mark", "AFTER UPDATE ON VELKA_VEN.PEDIDO FOR EACH ROW BEGIN INSERT INTO VELKA_VEN.FALHA (X) SELECT NULL FROM DUAL WHERE :NEW.EXPEDIDO = 1 AND NVL(:OLD.EXPEDIDO, 0) = 0; END;",
       "Não foi possível incluir os produtos do Boletim de Ocorrência; nada foi gravado.\r"},
  };
  // Must exist before the first trigger that inserts into it is created.
  session->Exec("CREATE TABLE VELKA_VEN.FALHA (X NUMBER NOT NULL)");
  const std::vector<std::string> itens = Itens();
  const std::string escrito = Escrito();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.passo);
    // The line with the slash ends the trigger, whose body has semicolons of its own. Reusing one
    // name keeps a single step broken at a time.
    session->ExecuteScript(std::string("CREATE OR REPLACE TRIGGER VELKA_VEN.TG_FALHA ") + c.gatilho + "\n/\n");
    NoBoletim([&](TF_DigitacaoPedidoDetalhe& f) {
      // The failure has to reach the user as one dialog and not as an exception. The baselines
      // taken before the loop serve all the cases, since each failed run must bring the order back
      // to them.
      f.B_AdicionaItens->Click();
      EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
      ASSERT_EQ(ui.DialogTexts().size(), 1u);
      EXPECT_EQ(ui.DialogTexts()[0].rfind(c.mensagem, 0), 0u) << ui.DialogTexts()[0];
      EXPECT_EQ(f.Q_Item_Pedido.RecordCount(), 1) << "the grid shows what is stored";
      EXPECT_EQ(f.B_FecharPedido->Caption(), "&Fechar") << "the order is shown open, as it is stored";
    });
    EXPECT_EQ(Itens(), itens);
    EXPECT_EQ(Escrito(), escrito) << "lists/links/items/closed/list/shipped";
    // Dropped inside the loop because the last trigger would otherwise still refuse the shipped
    // mark in the full run below.
    session->Exec("DROP TRIGGER VELKA_VEN.TG_FALHA");
  }
  NoBoletim([&](TF_DigitacaoPedidoDetalhe& f) {
    Adiciona(f);
    EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{
                                    "Produtos incluídos: 2\rJá existentes no pedido: 1\rSem quantidade a refaturar: 1"});
  });
  EXPECT_EQ(Itens().size(), 3u);
  // A count of 1 needs the three rows to agree: the order closed and on an existing list, and its
  // link to bulletin 77 naming that same list.
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO P JOIN VELKA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = "
                                "P.SEQUENCIAL_ROMANEIO JOIN VELKA_VEN.BOLETIM_PEDIDO_REFATURADO B ON B.SEQUENCIAL_PEDIDO = "
                                "P.SEQUENCIAL_PEDIDO AND B.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO "
                                "WHERE P.SEQUENCIAL_PEDIDO = 2 AND P.FECHADO = 1 AND B.ID_BOLETIM_OCORRENCIA_DEV = 77")
                .AsInteger(),
            1);
}

// After a run the editor shows the order as stored: closed on the list, its situation read again,
// no item to add or cut; leaving asks nothing, and opened again it shows the same.
TEST_F(RefaturamentoTest, TheEditorShowsTheStoredStateAfterARunAndWhenOpenedAgain) {
  // The same checks serve the editor that did the run and one opened afresh, so a value held only
  // in the form's memory cannot pass for a stored one.
  auto confere = [&](TF_DigitacaoPedidoDetalhe& f, const char* quando) {
    SCOPED_TRACE(quando);
    EXPECT_EQ(lista->MainTable.FieldByName("FECHADO").AsInteger(), 1);
    EXPECT_EQ(f.B_FecharPedido->Caption(), "&Reabrir");
    EXPECT_NE(lista->MainTable.FieldByName("SITUACAO_PED").AsString(), "Incompleto");
    EXPECT_FALSE(f.B_Adiciona->Enabled());
    EXPECT_FALSE(f.btnCortarProdutoPedido->Enabled());
    EXPECT_FALSE(f.btnListaCortesProdutos->Enabled());
    EXPECT_FALSE(f.B_SolicitaCredito->Enabled());
  };
  session->Exec("UPDATE VELKA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
  NoBoletim([&](TF_DigitacaoPedidoDetalhe& f) {
    Adiciona(f);
    confere(f, "after the run");
  });
  lista->origem = "BO";
  // Altera is called directly because NoBoletim would require the add button to be enabled and
  // would cancel the edit before leaving; here the editor is left just as it opened.
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    confere(f, "opened again");
    f.B_Sair->Click();
  });
}

// A re-invoiced order opened again for its bulletin while open (reopened after its run): its
// items may be changed, never added or cut, from the first showing on, as after a reload.
TEST_F(RefaturamentoTest, AnOpenReInvoicedOrderShowsNoAddOrCutFromItsFirstShowing) {
  session->Exec("UPDATE VELKA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
  // The link alone marks the order as re-invoiced. It names no list and no run has closed the
  // order, so the editor meets it open.
  session->Exec("INSERT INTO VELKA_VEN.BOLETIM_PEDIDO_REFATURADO (ID_BOLETIM_PEDIDO_REFATURADO, ID_BOLETIM_OCORRENCIA_DEV, "
                "SEQUENCIAL_PEDIDO) VALUES (800, 77, 2)");
  NoBoletim([&](TF_DigitacaoPedidoDetalhe& f) {
    // Each state prints as 0 or 1, so "0100" means that change is enabled while add, cut and cut
    // list are not.
    auto botoes = [&] {
      return std::to_string(f.B_Adiciona->Enabled()) + std::to_string(f.B_Altera->Enabled()) +
             std::to_string(f.btnCortarProdutoPedido->Enabled()) + std::to_string(f.btnListaCortesProdutos->Enabled());
    };
    // Taken before the items are closed and opened again: a reload may set the buttons anew, and
    // reading them only afterwards would hide a wrong first state.
    const std::string mostrado = botoes();
    f.Q_Item_Pedido.Close();
    f.Q_Item_Pedido.Open();
    EXPECT_EQ(mostrado, botoes()) << "add, change, cut, cut list: the showing differs from a reload";
    EXPECT_EQ(botoes(), "0100");
  });
}

// Refusals come before anything is written.
TEST_F(RefaturamentoTest, BadInputIsRefusedWithAMessageAndNothingIsWritten) {
  // A null preparo leaves the order as it is, and respostas holds the replies to the questions in
  // order. mensagem is the last dialog expected, which is the question itself when the reply is
  // no.
  struct Caso {
    const char* nome;
    const char* boletim;
    const char* preparo;
    std::vector<int> respostas;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"bulletin of another client", "88", nullptr, {},
       "O Boletim de Ocorrência 88 não possui produtos a refaturar para o cliente deste pedido!"},
      {"client blocked at the registry", "77", "UPDATE VELKA_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'B' WHERE SEQUENCIAL_PEDIDO = 2",
       {}, "Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz."},
      {"no registry answer, not going on", "77",
       "UPDATE VELKA_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'N' WHERE SEQUENCIAL_PEDIDO = 2", {ui::mrNo},
       "Não foi possível consultar o Cliente na Sefaz.\rDeseja continuar a digitação do pedido?\rObs.: Pode ocasionar "
       "problema ao enviar a nota para a Sefaz caso o cliente tenha restrição."},
      {"no registry answer, going on without the right to release", "77",
       "UPDATE VELKA_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'N' WHERE SEQUENCIAL_PEDIDO = 2;\n"
       "UPDATE VELKA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 0 WHERE USERNAME = USER", {ui::mrYes},
       "Usuário sem permissão para Habilitar o Pedido"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Boletim(c.boletim);
    if (c.preparo) session->ExecuteScript(c.preparo);
    // Taken after the case's preparation, so its changes are part of the baseline and a difference
    // can come from the run alone.
    const std::vector<std::string> itens = Itens();
    const std::string escrito = Escrito();
    const Variant sintegra = session->QueryValue("SELECT SITUACAO_SINTEGRA FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");
    NoBoletim([&](TF_DigitacaoPedidoDetalhe& f) {
      // Replies are queued before the click because the questions appear while it runs. One still
      // pending afterwards would mean that its question was not asked.
      for (int r : c.respostas) ui.Answer(r);
      f.B_AdicionaItens->Click();
      ASSERT_FALSE(ui.DialogTexts().empty());
      EXPECT_EQ(ui.DialogTexts().back(), c.mensagem);
      EXPECT_EQ(ui.PendingAnswers(), 0u);
    });
    EXPECT_EQ(Itens(), itens);
    EXPECT_EQ(Escrito(), escrito);
    // Escrito does not cover the registry situation. It is compared here because a yes from a user
    // without the right must not store a release.
    EXPECT_EQ(session->QueryValue("SELECT SITUACAO_SINTEGRA FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsString(),
              sintegra.AsString());
    // Clears the situation for the next case. The employee's right removed by the last case is not
    // given back, so a case added after it would run without that right.
    session->Exec("UPDATE VELKA_VEN.PEDIDO SET SITUACAO_SINTEGRA = NULL WHERE SEQUENCIAL_PEDIDO = 2");
  }
}

TEST_F(RefaturamentoTest, AReturnNoteMustBeAnOpenOneOfTheOrdersClient) {
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET NOTA_DEVOLUCAO = 901 WHERE SEQUENCIAL_PEDIDO = 2");
  struct Caso {
    const char* nota;
    bool aceita;
  };
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    ASSERT_TRUE(f.pnlNotaDevolucao->Visible());
    // Note 902 is open but belongs to client 2, 903 belongs to client 1 but has situation F, and
    // 901 meets both conditions. The accepted note comes last, which shows that the field and its
    // flag recover after two refusals.
    for (const Caso& c : {Caso{"902", false}, Caso{"903", false}, Caso{"901", true}}) {
      SCOPED_TRACE(c.nota);
      ui.ClearDialogs();
      Digita(*f.DBNotaDevolucao, c.nota, *f.DBEdit3);
      if (c.aceita) {
        EXPECT_TRUE(ui.Dialogs().empty()) << ::testing::PrintToString(ui.DialogTexts());
        EXPECT_EQ(lista->MainTable.FieldByName("DESC_ENTRADA_DEV").AsString(), "Nota: 4512 Série: 1");
        // The field takes the note's key, 901, while this member and the description carry the
        // note's number, 4512.
        EXPECT_EQ(f.nro_nota_Dev, "4512");
      } else {
        EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{"Atenção! Nota de Devolução não está aberta ou não pertence ao "
                                                             "cliente informado neste pedido! Por favor Verifique!"});
        EXPECT_EQ(ui.FocusedName(), "DBNotaDevolucao") << "the cursor stays in the field";
      }
      EXPECT_EQ(f.NotaDevolucao_Ok, c.aceita);
    }
    lista->MainTable.Cancel();
    f.B_Sair->Click();
  });
}

// " ABC1234 " is trimmed from nine characters to seven and then split, so the blanks around a
// plate do not count. "ABC-1234" with eight and "AB12" with four come back unchanged.
TEST(FormataPlaca, SevenCharactersAreSplitAfterTheThirdAnyOtherPlateStaysAsItIs) {
  struct Caso {
    Variant placa;
    Variant esperado;
  };
  for (const Caso& c : {Caso{Variant("ABC1234"), Variant("ABC 1234")}, Caso{Variant(" ABC1234 "), Variant("ABC 1234")},
                        Caso{Variant("ABC-1234"), Variant("ABC-1234")}, Caso{Variant("AB12"), Variant("AB12")},
                        Caso{Variant(), Variant()}}) {
    const Variant placa = order_editor::FormataPlaca(c.placa);
    // A null plate must come back null and not as empty text, so nullness is compared first and
    // the text only where one is expected.
    EXPECT_EQ(placa.IsNull(), c.esperado.IsNull());
    if (!c.esperado.IsNull()) {
      EXPECT_EQ(placa.AsString(), c.esperado.AsString());
    }
  }
}

}  // namespace
