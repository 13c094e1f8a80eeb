// An order split over a chain's stores, driven as a user would: the flag and its page on show and
// when ticked, the grid laid out from the order's slots, the quantity cells held to each item's
// ordered quantity and written at once, and the store chooser behind "Destinos".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "order_editor/digitacao_pedido_detalhes_rede_lojas.h"
#include "platform/ui/input.h"
#include "spine/global_routines.h"
#include "tests/order_editor/pedido_detalhe_fixture.h"

namespace {

using core::Variant;
using editortest::TF_DigitacaoPedidoDetalhe;
using order_editor::TF_DigitacaoPedidoDetalhesRedeLojas;

// Client 1 is a store of the chain 11222333000100, as are 60 to 63 (63 blocked since yesterday,
// after being released before); order 502 is distributed: its item 20 (10 units) gives 4 to store
// 60 in slot 1 and 5 to store 61 in slot 3, and 1 is left in slot 2, whose store was removed; its
// item 21 (30.5 kg) has no distribution row yet.
const char* const kRede = R"SQL(
UPDATE VELKA_FIN.CLIENTE SET CGC_MATRIZ = '11222333000100' WHERE CODIGO_CLIENTE = 1;
INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, CGC, CGC_MATRIZ, NOME_FANTAZIA, RAZAO_SOCIAL, UF) VALUES (60, 60, '11222333000160', '11222333000100', 'Mercado Central Centro', 'Mercado Central Centro Ltda', 'SP');
INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, CGC, CGC_MATRIZ, NOME_FANTAZIA, RAZAO_SOCIAL, UF) VALUES (61, 61, '11222333000161', '11222333000100', 'Mercado Norte', 'Mercado Central Norte Ltda', 'SP');
INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, CGC, CGC_MATRIZ, NOME_FANTAZIA, RAZAO_SOCIAL, UF) VALUES (62, 62, '11222333000162', '11222333000100', 'Mercado Sul', 'Mercado Central Sul Ltda', 'SP');
INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, CGC, CGC_MATRIZ, NOME_FANTAZIA, RAZAO_SOCIAL, UF) VALUES (63, 63, '11222333000163', '11222333000100', 'Mercado Leste', 'Mercado Central Leste Ltda', 'SP');
INSERT INTO VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) VALUES (1, 63, TRUNC(SYSDATE) - 1, 'D');
INSERT INTO VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) VALUES (2, 63, TRUNC(SYSDATE) - 1, 'B');
INSERT INTO VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) VALUES (3, 62, TRUNC(SYSDATE) - 2, 'B');
INSERT INTO VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) VALUES (4, 62, TRUNC(SYSDATE) - 1, 'D');
UPDATE VELKA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 2;
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE) VALUES (21, 2, 1, 'P', 30.5, 30.5, 20, 25, 0, 'L');
INSERT INTO VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO, CODIGO_CLIENTE_1, CODIGO_CLIENTE_3, QUANTIDADE_1, QUANTIDADE_2, QUANTIDADE_3) VALUES (900, 20, 60, 61, 4, 1, 5)
)SQL";

// Seeds the chain's data and gives the tests their helpers: Mostra opens and leaves the editor,
// VaiParaDistribuicao selects the page, Colunas reads the grid and Distribuicao reads the table.
// Checks on the form belong inside the script given to Mostra, checks on stored rows after it.
class DistribuicaoRedeTest : public editortest::PedidoDetalheTest {
 protected:
  void SetUp() override {
    // The base set-up comes first: the script updates client 1 and order 2 and hangs a
    // distribution row on item 20, so all three must already be there.
    PedidoDetalheTest::SetUp();
    session->ExecuteScript(kRede);
  }
  // The order shown, `script` run, left without saving what the script left unsaved.
  void Mostra(int64_t numero, const std::function<void(TF_DigitacaoPedidoDetalhe&)>& script) {
    // Taken before the editor opens so the check at the end can tell whether it did. Without that
    // check a script that never ran would leave its expectations unchecked and the test would
    // pass.
    const size_t abertos = ui.ModalLog().size();
    Altera(numero, [&](TF_DigitacaoPedidoDetalhe& f) {
      script(f);
      // Drops only the order's pending edit, such as a flag changed by the box. Distribution rows
      // are written on their own while the editor is open, so they outlive this and can be read
      // afterwards. An ASSERT failing in the script returns from the script alone, so the editor
      // is still closed here.
      lista->MainTable.Cancel();
      f.B_Sair->Click();
    });
    ASSERT_GT(ui.ModalLog().size(), abertos) << "the editor did not open";
  }
  // Reads the table through the session, not the form's query, so a value still being edited in
  // the grid is not seen. The column name is pasted into the SQL, as a name cannot be bound; pass
  // literals only.
  Variant Distribuicao(const std::string& coluna, int item) {
    return session->QueryValue(
        "SELECT " + coluna + " FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = :1", {item});
  }
  // Captions of the store columns on show, which are those of band 1; band 0 is left out. A
  // caption is the store's code, a carriage return and the first 11 characters of its name: store
  // 60 gives "60\rMercado Cen".
  static std::vector<std::string> Colunas(TF_DigitacaoPedidoDetalhe& f) {
    std::vector<std::string> mostradas;
    for (ui::TcxGridColumn* c : f.cxGridDistribuicaoRedeDBBTV->VisibleColumns())
      if (c->BandIndex() == 1) mostradas.push_back(c->Caption());
    return mostradas;
  }
  // Selecting the page is what lays out the grid and adds the missing distribution rows; showing
  // the order alone does neither to the table. Call it before reading columns or the row of item
  // 21.
  static void VaiParaDistribuicao(TF_DigitacaoPedidoDetalhe& f) {
    ASSERT_TRUE(ui::input::SelectPage(*f.PageControl1, *f.tabDistribuicaoRede));
  }
};

// ---- on show -------------------------------------------------------------------------------------

TEST_F(DistribuicaoRedeTest, OnShowADistributionOrderHasItsBoxTickedItsPageAndItsItemsAndAnOtherOrderNone) {
  for (bool distribuicao : {true, false}) {
    SCOPED_TRACE(distribuicao ? "distributed" : "not distributed");
    session->Exec("UPDATE VELKA_VEN.PEDIDO SET DISTRIBUICAO_REDE = :1 WHERE SEQUENCIAL_PEDIDO = 2", {distribuicao ? 1 : 0});
    struct {
      bool distribuicao;
    } c{distribuicao};
    Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      EXPECT_EQ(f.ckbDistribuicaoRede->Checked(), c.distribuicao);
      EXPECT_EQ(f.tabDistribuicaoRede->TabVisible(), c.distribuicao);
      EXPECT_EQ(f.Q_ItemDistribuicaoRede.Active(), c.distribuicao);
      if (c.distribuicao) {
        // Two records though only item 20 has a distribution row: the query goes by the order's
        // items, so an item not yet distributed is listed too.
        EXPECT_EQ(f.Q_ItemDistribuicaoRede.RecordCount(), 2);
        // 4 + 1 + 5: the unit in slot 2 counts although that slot has no store.
        EXPECT_EQ(f.Q_ItemDistribuicaoRede.FieldByName("TOTAL_DISTRIBUIDO").AsFloat(), 10);
        EXPECT_EQ(f.Q_ItemDistribuicaoRede.FieldByName("TIPO_UNIDADE_MEDIDA").AsString(), "UN");
        EXPECT_EQ(f.Q_ItemDistribuicaoRede.FieldByName("PESO_ITEM").DisplayText(), "200,000");
        f.Q_ItemDistribuicaoRede.Next();
        EXPECT_EQ(f.Q_ItemDistribuicaoRede.FieldByName("TIPO_UNIDADE_MEDIDA").AsString(), "KG");
        // The item is ordered by weight, so its count comes from the average weight: 30.5 kg / 20
        // kg = 1.525, shown with one decimal and a comma.
        EXPECT_EQ(f.Q_ItemDistribuicaoRede.FieldByName("QUANTIDADE_ITEM").DisplayText(), "1,5");
      }
      // Setting the box from the order is no change of the order.
      EXPECT_FALSE(spine::RegistroAlterado(f.MainTable));
    });
  }
  // The driver collects exceptions raised while the form is handled instead of passing them on, so
  // without this check one of them would go unnoticed.
  EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
}

TEST_F(DistribuicaoRedeTest, TheBoxClearsAndSetsTheFlagAndThePageButLeavesTheRows) {
  Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    ASSERT_TRUE(f.ckbDistribuicaoRede->Enabled());
    ASSERT_TRUE(ui::input::Click(*f.ckbDistribuicaoRede));
    EXPECT_EQ(f.MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger(), 0);
    EXPECT_FALSE(f.tabDistribuicaoRede->TabVisible());
    // The query is closed, not just hidden with its page; ticking the box again has to reopen it
    // before its fields can be read.
    EXPECT_FALSE(f.Q_ItemDistribuicaoRede.Active());
    ASSERT_TRUE(ui::input::Click(*f.ckbDistribuicaoRede));
    EXPECT_EQ(f.MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger(), 1);
    EXPECT_TRUE(f.tabDistribuicaoRede->TabVisible());
    ASSERT_TRUE(f.Q_ItemDistribuicaoRede.Active());
    // The quantity comes back from the reopened query, which shows that unticking the box did not
    // delete the row.
    EXPECT_EQ(f.Q_ItemDistribuicaoRede.FieldByName("QUANTIDADE_3").AsFloat(), 5);
    // A disabled box does nothing.
    f.ckbDistribuicaoRede->SetEnabled(false);
    // Changed from code rather than clicked, so the result does not rest on a click failing to
    // land on a disabled control.
    f.ckbDistribuicaoRede->SetChecked(false);
    EXPECT_EQ(f.MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger(), 1);
    EXPECT_TRUE(f.tabDistribuicaoRede->TabVisible());
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
  // Still the single row of item 20: ticking the box adds none for item 21, because the page was
  // never selected.
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE").AsInteger(), 1);
}

// ---- the page's layout ---------------------------------------------------------------------------

TEST_F(DistribuicaoRedeTest, ThePageLaysTheGridOutFromTheOrdersSlotsAndCompletesTheRows) {
  Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    VaiParaDistribuicao(f);
    ui::TcxGridDBBandedTableView& v = *f.cxGridDistribuicaoRedeDBBTV;
    // Slot 2 holds a quantity but no store, so it gets no column; the columns follow the slots, 1
    // and then 3.
    EXPECT_EQ(Colunas(f), (std::vector<std::string>{"60\rMercado Cen", "61\rMercado Nor"}));
    EXPECT_TRUE(v.Bands(1)->Visible());
    EXPECT_EQ(v.Bands(1)->Width(), 160);
    EXPECT_EQ(v.Bands(0)->Width(), 531);
    EXPECT_FALSE(v.OptionsView.ColumnAutoWidth);
    EXPECT_EQ(f.Q_ItemDistribuicaoRede.RecordCount(), 2);
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
  // The new item's row, with the order's stores in their slots and no quantity.
  EXPECT_EQ(Distribuicao("CODIGO_CLIENTE_1", 21).AsInteger(), 60);
  // Store 61 goes into slot 3 here too, not into the empty slot 2. One grid column shows the same
  // slot for every item, so a store must hold the same slot in all the order's rows.
  EXPECT_EQ(Distribuicao("CODIGO_CLIENTE_3", 21).AsInteger(), 61);
  EXPECT_TRUE(Distribuicao("CODIGO_CLIENTE_2", 21).IsNull());
  EXPECT_TRUE(Distribuicao("QUANTIDADE_1", 21).IsNull());
}

TEST_F(DistribuicaoRedeTest, ACancelledOrderGetsItsRowsButNoStoresAndAnOrderWithoutStoresNoColumn) {
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 2");
  // Only the stores are cleared; the quantities stay, which shows that a quantity alone brings up
  // no column.
  session->Exec("UPDATE VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_1 = NULL, CODIGO_CLIENTE_3 = NULL");
  Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    VaiParaDistribuicao(f);
    EXPECT_TRUE(Colunas(f).empty());
    EXPECT_FALSE(f.cxGridDistribuicaoRedeDBBTV->Bands(1)->Visible());
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE").AsInteger(), 2);
  // Gives the cancelled order a store on item 20 only. Item 21 already has its row from the first
  // showing, so the second showing has a store it could copy, and the cancelled order must not
  // copy it.
  session->Exec("UPDATE VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_1 = 60 WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
  Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) { VaiParaDistribuicao(f); });
  EXPECT_TRUE(Distribuicao("CODIGO_CLIENTE_1", 21).IsNull());
}

// ---- the quantity cells --------------------------------------------------------------------------

// Item 20 orders 10 units; slot 2 (hidden, 1 unit) counts in its total.
TEST_F(DistribuicaoRedeTest, ACellThatWouldTakeTheItemsTotalPastItsQuantityIsRefusedAndAGoodOneWrittenAtOnce) {
  const std::string texto =
      "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. Por favor "
      "verifique.";
  // One cell edit on item 20. The cases share the row and run in order, each starting from the
  // quantities the one before left stored, so moving or adding a case changes the sums of those
  // after it.
  struct Caso {
    const char* nome;
    int slot;
    const char* digitado;
    bool recusado;
    double slot1, slot3;  // the item's stored quantities afterwards (-1: none)
  };
  // Slot 2 adds 1 to each total, against a limit of 10. In turn: 4.001 + 1 + 5 = 10.001 is
  // refused; 4 + 1 = 5; 9 + 1 = 10 is accepted; 9 + 1 + 1 = 11 is refused; 3.3 + 1 = 4.3; 3.3 + 1
  // + 5.7 = 10 is accepted. The last pair has no exact binary form, so a rounding error in the sum
  // must not count as an excess.
  const Caso casos[] = {
      {"a thousandth over, the hidden slot counted", 1, "4,001", true, 4, 5},
      {"an emptied cell counts nothing", 3, "", false, 4, -1},
      {"up to the quantity exactly", 1, "9", false, 9, -1},
      {"one unit over", 3, "1", true, 9, -1},
      {"tenths", 1, "3,3", false, 3.3, -1},
      {"tenths adding up to the quantity", 3, "5,7", false, 3.3, 5.7},
  };
  Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    VaiParaDistribuicao(f);
    ui::TcxGridDBBandedTableView& v = *f.cxGridDistribuicaoRedeDBBTV;
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      ui.ClearDialogs();
      const size_t erros = ui.Exceptions().size();
      // Row 0 is item 20. The text uses a decimal comma, as a user would type it.
      ui::input::EditCell(v, 0, *f.ColunaDistribuicao(c.slot), c.digitado);
      if (c.recusado) {
        ASSERT_EQ(ui.Exceptions().size(), erros + 1);
        EXPECT_NE(ui.Exceptions().back().find(texto), std::string::npos) << ui.Exceptions().back();
        // A refused edit leaves the row open with the bad value; without the cancel the next case
        // would start from it instead of the stored quantities.
        f.Q_ItemDistribuicaoRede.Cancel();
      } else {
        EXPECT_EQ(ui.Exceptions().size(), erros) << ui.Exceptions().back();
        // Back in browse with no Post or save called here: leaving the cell has already written
        // the row.
        EXPECT_EQ(f.Q_ItemDistribuicaoRede.State(), db::dsBrowse);
      }
      // Turns NULL into -1, so an emptied cell can be told from a stored zero.
      const auto armazenado = [&](const char* coluna) {
        const Variant q = Distribuicao(coluna, 20);
        return q.IsNull() ? -1.0 : q.AsFloat();
      };
      EXPECT_EQ(armazenado("QUANTIDADE_1"), c.slot1);
      EXPECT_EQ(armazenado("QUANTIDADE_3"), c.slot3);
    }
  });
}

// A row whose stored quantities exceed the item's (the item was lowered since) cannot be posted.
TEST_F(DistribuicaoRedeTest, ARowOverItsItemsQuantityIsNotPosted) {
  Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    VaiParaDistribuicao(f);
    db::TQuery& q = f.Q_ItemDistribuicaoRede;
    q.First();
    q.Edit();
    // Lowers the item's quantity in the open record only. Slot 1 then goes down from 4 to 3, yet 3
    // + 1 + 5 = 9 is still over 8, so even an edit that reduces the total is refused.
    q.FieldByName("QUANTIDADE").SetValue(8);
    q.FieldByName("QUANTIDADE_1").SetValue(3);
    // Posting directly raises an abort, and the message is read from the dialogs. In the cell
    // edits above, the same refusal is read from the collected exceptions.
    EXPECT_THROW(q.Post(), core::EAbort);
    EXPECT_EQ(q.State(), db::dsEdit);
    EXPECT_EQ(ui.DialogTexts().back().find("Operação não permitida!"), 0u);
    q.Cancel();
  });
  EXPECT_EQ(Distribuicao("QUANTIDADE_1", 20).AsFloat(), 4);
}

TEST_F(DistribuicaoRedeTest, AClosedDistributionOrdersCellsCannotBeTyped) {
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 2");
  Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    VaiParaDistribuicao(f);
    EXPECT_FALSE(f.ColunaDistribuicao(1)->Options.Editing);
    // Tries the edit despite the option being off: the row must not even enter edit state.
    ui::input::EditCell(*f.cxGridDistribuicaoRedeDBBTV, 0, *f.ColunaDistribuicao(1), "1");
    EXPECT_EQ(f.Q_ItemDistribuicaoRede.State(), db::dsBrowse);
  });
  EXPECT_EQ(Distribuicao("QUANTIDADE_1", 20).AsFloat(), 4);
}

// ---- the store chooser ---------------------------------------------------------------------------

class RedeLojasTest : public DistribuicaoRedeTest {
 protected:
  // "Destinos" on order 502 with `script` run in the chooser.
  void Destinos(const std::function<void(TF_DigitacaoPedidoDetalhesRedeLojas&)>& script,
                std::vector<std::string>* colunas = nullptr) {
    Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      VaiParaDistribuicao(f);
      // Registered before the click, because the click shows the chooser modally and the script
      // has to be waiting for it.
      ui.ExpectModal<TF_DigitacaoPedidoDetalhesRedeLojas>(script);
      f.btnDestinos->Click();
      // Read after the chooser has closed but while the editor is still open, so these are the
      // columns as laid out again from the new choice.
      if (colunas) *colunas = Colunas(f);
    });
  }
  // One "code:ticked:situation" text per store, in list order. It leaves the query past its last
  // record, so locate a store again before reading its fields.
  static std::vector<std::string> Lojas(TF_DigitacaoPedidoDetalhesRedeLojas& d) {
    std::vector<std::string> lojas;
    for (d.Q_RedesLojas.First(); !d.Q_RedesLojas.Eof(); d.Q_RedesLojas.Next())
      lojas.push_back(d.Q_RedesLojas.FieldByName("CODIGO_CLIENTE").AsString() + ":" +
                      d.Q_RedesLojas.FieldByName("SELECIONADO").AsString() + ":" +
                      d.Q_RedesLojas.FieldByName("DESCRICAO_SIT_CLIENTE").AsString());
    return lojas;
  }
  // Moves the query to the store and takes the grid's focused row, which follows it. The result of
  // the search is not checked, so give it only a store that is listed.
  static int Linha(TF_DigitacaoPedidoDetalhesRedeLojas& d, int loja) {
    d.Q_RedesLojas.Locate("CODIGO_CLIENTE", Variant(loja));
    return d.cxGridRedesLojasDBTV->Controller().FocusedRowIndex();
  }
  // Each click flips the tick, so a chosen store is unticked. The query stays on that store, which
  // lets the tests read its SELECIONADO straight afterwards.
  static void Tique(TF_DigitacaoPedidoDetalhesRedeLojas& d, int loja) {
    ui::input::ClickCell(*d.cxGridRedesLojasDBTV, Linha(d, loja),
                         d.cxGridRedesLojasDBTV->FindColumnByFieldName("SELECIONADO"));
  }
};

TEST_F(RedeLojasTest, TheChainsStoresAreListedChosenFirstInSlotOrderAndBlockedOnesDrawnRed) {
  Destinos([&](TF_DigitacaoPedidoDetalhesRedeLojas& d) {
    // Store 63 has a release and a block on the same day, and the higher id, the block, decides.
    // Store 62 was blocked two days ago and released yesterday, so it counts as released. Stores
    // 60 and 61 have no history in the script and count as released too.
    EXPECT_EQ(Lojas(d), (std::vector<std::string>{"60:1:Desbloqueado", "61:1:Desbloqueado", "63:0:Bloqueado",
                                                  "1:0:Desbloqueado", "62:0:Desbloqueado"}));
    EXPECT_EQ(d.qtdeAdicionada, 2);
    const int bloqueada = Linha(d, 63);
    // Moves the focus off store 63, so the colour read is that of an ordinary row and not of the
    // focused one.
    d.Q_RedesLojas.First();
    EXPECT_EQ(d.cxGridRedesLojasDBTV->CellAppearance(bloqueada, 3).textColor, ui::clRed);
    d.B_Sair->Click();
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
}

TEST_F(RedeLojasTest, ABlockedStoreOrAFiftyFirstCannotBeTickedAndLeavingWritesNothing) {
  Destinos([&](TF_DigitacaoPedidoDetalhesRedeLojas& d) {
    Tique(d, 63);
    EXPECT_EQ(ui.DialogTexts().back(), "ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.");
    EXPECT_EQ(d.Q_RedesLojas.FieldByName("SELECIONADO").AsInteger(), 0);
    EXPECT_EQ(d.qtdeAdicionada, 2);
    // The limit is checked against this counter, so setting it stands in for ticking 50 stores. It
    // is put back to 2 before the valid ticks below, which take it to 3 and back to 2.
    d.qtdeAdicionada = 50;
    Tique(d, 62);
    EXPECT_EQ(ui.DialogTexts().back(),
              "ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique.");
    EXPECT_EQ(d.Q_RedesLojas.FieldByName("SELECIONADO").AsInteger(), 0);
    d.qtdeAdicionada = 2;
    Tique(d, 62);
    Tique(d, 60);
    EXPECT_EQ(d.qtdeAdicionada, 2);
    d.B_Sair->Click();
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
  EXPECT_EQ(Distribuicao("CODIGO_CLIENTE_1", 20).AsInteger(), 60);
  // Slot 4 is the first with neither store nor quantity, where store 62 would have gone had the
  // choice been confirmed.
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE CODIGO_CLIENTE_4 IS NOT NULL").AsInteger(), 0);
}

TEST_F(RedeLojasTest, ConfirmingGivesNewStoresFreeSlotsAndTakesAnUntickedStoresSlotKeepingItsQuantities) {
  std::vector<std::string> colunas;
  Destinos(
      [&](TF_DigitacaoPedidoDetalhesRedeLojas& d) {
        Tique(d, 62);
        Tique(d, 1);
        Tique(d, 60);
        d.B_Adicionar->Click();
      },
      &colunas);
  EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
  // Slot 2 keeps its quantity and stays free while a slot without one is; 60's slot is cleared.
  for (int item : {20, 21}) {
    SCOPED_TRACE(item);
    EXPECT_TRUE(Distribuicao("CODIGO_CLIENTE_1", item).IsNull());
    EXPECT_TRUE(Distribuicao("CODIGO_CLIENTE_2", item).IsNull());
    EXPECT_EQ(Distribuicao("CODIGO_CLIENTE_3", item).AsInteger(), 61);
    // Store 1 was ticked after 62 but gets the lower slot: slots are given in the order of the
    // list, not of the clicks. Item 21 has no quantity in slot 1, yet that slot is passed over for
    // it as well, since slots are chosen for the whole order.
    EXPECT_EQ(Distribuicao("CODIGO_CLIENTE_4", item).AsInteger(), 1);
    EXPECT_EQ(Distribuicao("CODIGO_CLIENTE_5", item).AsInteger(), 62);
  }
  EXPECT_EQ(Distribuicao("QUANTIDADE_1", 20).AsFloat(), 4);
  // Slot order again: 3, 4 and 5. Slot 1 loses its column with its store, even though item 20
  // still has 4 units there.
  EXPECT_EQ(colunas, (std::vector<std::string>{"61\rMercado Nor", "1\rMercado Cen", "62\rMercado Sul"}));
}

TEST_F(RedeLojasTest, UntickingEveryStoreDeletesTheOrdersRowsQuantitiesAndAll) {
  Destinos([&](TF_DigitacaoPedidoDetalhesRedeLojas& d) {
    Tique(d, 60);
    Tique(d, 61);
    EXPECT_EQ(d.qtdeAdicionada, 0);
    // With no store left in any slot, confirming deletes the rows, including the unit in slot 2.
    // New rows follow at once, so a count of all rows would not show it; the check looks for the
    // old row's id instead.
    d.B_Adicionar->Click();
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
  // The grid laid out again afterwards gives the items new, empty rows.
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE ID_PEDIDO_DISTRIBUICAO_REDE = 900").AsInteger(), 0);
  EXPECT_TRUE(Distribuicao("QUANTIDADE_1", 20).IsNull());
  EXPECT_TRUE(Distribuicao("QUANTIDADE_3", 20).IsNull());
}

// Store 61 left the chain: it is not listed, but its slot and quantities stay on the order.
TEST_F(RedeLojasTest, UntickingEveryListedStoreKeepsTheRowsWhileAnUnlistedStoreHoldsASlot) {
  // Done before the chooser opens, since the list is read for the chain's code at that time.
  session->Exec("UPDATE VELKA_FIN.CLIENTE SET CGC_MATRIZ = '99888777000100' WHERE CODIGO_CLIENTE = 61");
  Destinos([&](TF_DigitacaoPedidoDetalhesRedeLojas& d) {
    // Only listed stores are counted, so store 61 is missing from the number although it still
    // holds slot 3.
    EXPECT_EQ(d.qtdeAdicionada, 1);
    // Takes the counter to 0, as in the test above, but the rows must stay: deleting them depends
    // on the slots being empty, not on the counter alone.
    Tique(d, 60);
    d.B_Adicionar->Click();
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
  EXPECT_TRUE(Distribuicao("CODIGO_CLIENTE_1", 20).IsNull());
  EXPECT_EQ(Distribuicao("CODIGO_CLIENTE_3", 20).AsInteger(), 61);
  EXPECT_EQ(Distribuicao("QUANTIDADE_3", 20).AsFloat(), 5);
}

}  // namespace
