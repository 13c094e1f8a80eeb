// The roads a user takes from the order list and the order editor, run on the demo through the
// host: a new order typed to its save, a change, a move to another company (the one copy of an
// order), an item deleted; each read back from the database afterwards, the order with its items
// and their stock reservations.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "erpdb/erpdb.h"
#include "platform/oracle/stand_in.h"
#include "tests/host/host_fixture.h"

#if ERP_HOST_HAS_VIEW
namespace {

using hosttest::HostScript;
using hosttest::Outcome;
using Rows = std::vector<std::string>;

// The demo's order 700102 of the first company and 700201 of the second, each with 10 boxes of
// 10001 (249,74 kg: boxes of 24,974 kg) and 25,5 kg of 10002, and the new orders (numbered from 900001).
const Rows kDemo = {
    "700102|1|E|10001|10|U|25|10|249,74", "700102|1|E|10002|25,5|P|32,9|1|25,5",
    "700201|2|E|10001|10|U|25|10|249,74", "700201|2|E|10002|25,5|P|32,9|1|25,5",
};

class HostPedido : public HostScript {
 protected:
  // Number, company and state of each order, then of each item its product, quantity, unit, price
  // and the boxes and kilos reserved for it.
  Rows Stored() {
    auto database = oracle::StandInDatabase::Open(DemoPath(), erpdb::Routines());
    auto s = database->ConnectTrusted(erpdb::DefaultSettings().user);
    auto c = s->Query(
        "SELECT O.NUMERO_PEDIDO, O.CODIGO_EMPRESA, O.SITUACAO, P.CODIGO_PRODUTO, I.QUANTIDADE, I.TIPO_UNIDADE_MEDIDA, "
        "I.VALOR_UNITARIO, R.QUANTIDADE_RESERVADA, R.QUANTIDADE_RESERVADA_PESO FROM VELKA_VEN.PEDIDO O "
        "LEFT JOIN VELKA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = O.SEQUENCIAL_PEDIDO "
        "LEFT JOIN VELKA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
        "LEFT JOIN VELKA_VEN.ESTOQUE_RESERVADO R ON R.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO "
        "WHERE O.NUMERO_PEDIDO IN (700102, 700201) OR O.SEQUENCIAL_PEDIDO BETWEEN 900001 AND 959999 "
        "ORDER BY O.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO");
    Rows rows;
    while (c->Next()) {
      std::string row;
      for (size_t i = 0; i < c->Columns().size(); ++i) row += (i ? "|" : "") + c->Value(i).AsString();
      rows.push_back(row);
    }
    // A reservation whose item is gone would still hold the stock.
    EXPECT_EQ(s->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ESTOQUE_RESERVADO R WHERE NOT EXISTS "
                            "(SELECT 1 FROM VELKA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO)")
                  .AsInteger(),
              0);
    return rows;
  }
  // Runs the script and expects it to end normally, with no error form on the way.
  void Road(const std::string& script) {
    Outcome o = RunScript(script);
    ASSERT_EQ(o.exitCode, 0) << o.err << o.out.substr(o.out.size() > 3000 ? o.out.size() - 3000 : 0);
    EXPECT_EQ(o.out.find("form\tF_Erro"), std::string::npos) << o.out;
  }
  static Rows With(Rows rows, const Rows& more) {
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
  }
  static constexpr const char* kFind =
      "open TF_DigitacaoPedido\nset ComboCampo \"Número Pedido\"\ntype Word_Search 700102\nclick B_Localiza\n";
  static constexpr const char* kHeader =
      "type DBEdit4 2\nkey Tab\ntype DBEdit3 1\nkey Tab\ntype DBEdit5 11\nkey Tab\ntype DBEdit6 001\nkey Tab\n";
};

// The README's example: the header typed and left saves the order and opens its first item.
TEST_F(HostPedido, ANewOrderFromTheListIsStoredWithItsFirstItemAndItsReservation) {
  std::ifstream example(ERP_SOURCE_DIR "/host/examples/novo.txt");
  std::stringstream script;
  script << example.rdbuf();
  Road(script.str());
  EXPECT_EQ(Stored(), With(kDemo, {"900001|1|A|10001|10|P|8,37|1|10"}));
}

// The editor's own "Novo" on an order it shows: that one is saved as it stands, the new one typed.
TEST_F(HostPedido, ANewOrderFromTheEditorShowingAnotherIsStoredAndTheOtherKept) {
  Road(std::string(kFind) + "click B_Altera\nanswer no\nclick B_Novo\n" + kHeader +
       "type Codigo_Produto 10006\nkey Enter\ntype DBEdit2 4\nkey Tab\nkey Ctrl+S\nanswer no\nclick B_Grava\n");
  EXPECT_EQ(Stored(), With(kDemo, {"900001|1|A|10006|4|U|10,22|4|89,984"}));
}

TEST_F(HostPedido, AChangedItemKeepsItsPriceAndReservesWhatItNowHolds) {
  Road(std::string(kFind) +
       "click B_Altera\npick cxGridItensDBTV Produto 10001\nclick B_Altera\nset DBEdit2 12\nfocus DBEdit3\n"
       "click B_Grava\nanswer no\nclick B_Grava\n");
  Rows expected = kDemo;
  expected[0] = "700102|1|E|10001|12|U|25|12|299,688";
  EXPECT_EQ(Stored(), expected);
}

// The move cancels the order in its company and stores its copy, items and reservations with it,
// under the other company's next number.
TEST_F(HostPedido, AMovedOrderIsCopiedWithItsItemsAndReservationsAndTheOriginalCancelled) {
  Road("open TF_DigitacaoPedido\nset ComboEmpresa \"(02) Frigorífico Modelo Filial 2 Ltda\"\n"
       "set ComboCampo \"Número Pedido\"\ntype Word_Search 700201\nclick B_Localiza\nclick B_MoverPedido\n"
       "answer yes\nclick B_Confirmar\n");
  Rows expected = kDemo;
  expected[2] = "700201|2|C|10001|10|U|25|10|249,74";
  expected[3] = "700201|2|C|10002|25,5|P|32,9|1|25,5";
  EXPECT_EQ(Stored(), With(expected, {"900001|1|E|10001|10|U|25|10|249,74", "900001|1|E|10002|25,5|P|32,9|1|25,5"}));
}

TEST_F(HostPedido, ADeletedItemLeavesTheOrderWithItsReservation) {
  Road(std::string(kFind) +
       "click B_Altera\npick cxGridItensDBTV Produto 10002\nanswer yes\nclick B_Exclui\nanswer no\nclick B_Grava\n");
  Rows expected = kDemo;
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(Stored(), expected);
}

}  // namespace
#endif
