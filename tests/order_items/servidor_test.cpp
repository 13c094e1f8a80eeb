// The server routines behind the item editor, on the stand-in: candidate prices, the quantity
// factor, the standard commission, the reservations and the stock left to sell.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "erpdb/erpdb.h"

namespace {

using core::Variant;

// Table 1 ('UN') prices product 10 at 12.00, down to 11.50 from 100 kg, at most 15.00, with a
// promotion of 9.50 in March 2026 and a 3 % commission; table 2 derives from table 1 and prices
// products 10 and 20; product 20 is not in table 1. Client 7 buys, order 900 has a 1 % commission.
const char* const kPrecos = R"SQL(
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, TIPO_PRECO) VALUES (1, 101, 1, 'Tabela Varejo', 'UN');
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, TIPO_PRECO, SEQUENCIAL_TABELA_PRECO_BASE, VARIACAO_UNIDADE_VENDIDA) VALUES (2, 102, 1, 'Tabela Rede', 'CO', 1, 1);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE_EMBALAGEM) VALUES (10, 1001, 'Picanha Cx', 100, 1, 20, 'KG', 4);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA) VALUES (20, 1002, 'Alcatra kg', 200, 1, 10, 'KG');
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, PRECO_MINIMO, PESO_MINIMO_NEGOCIADO, PRECO_MAXIMO, PRECO_PROMOCAO, DATA_INICIO_PROMOCAO, DATA_FIM_PROMOCAO, COMISSAO) VALUES (1, 1, 10, 12, 11.5, 100, 15, 9.5, TO_DATE('01/03/2026', 'DD/MM/YYYY'), TO_DATE('31/03/2026', 'DD/MM/YYYY'), 3);
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) VALUES (2, 2, 10, 13);
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, SEQUENCIAL_CONDICAO_PAGAMENTO, PRECO) VALUES (3, 2, 10, 28, 13.4);
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, VENDA_LIBERADA) VALUES (4, 2, 20, 31, 0);
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, COMISSAO) VALUES (900, 9000, 1, 7, 1)
)SQL";

// The candidate prices of one call, in the function's column order.
struct Chamada {
  // The base call: each field feeds one bind of the price function, and a case changes only what
  // it is about. 50 kg stays below the 100 kg the minimum price asks, item 55 is the one a release
  // below is written for, and campaign 0 stands for no campaign.
  double tabela = 1, produto = 10, cliente = 7, condicao = 1, peso = 50, prevista = 0, item = 55, campanha = 0;
  // Bound through TO_DATE with 'DD/MM/YYYY HH24:MI', so a value needs both date and time in that
  // shape. 15 March falls inside the promotion, and the time lets a case try the edges of a day,
  // such as 23:59 on a final date.
  const char* data = "15/03/2026 10:00";
};

// Each test gets its own fixture object, hence its own database with kPrecos loaded, so rows one
// test inserts or changes do not reach the next. Order 901, for example, is absent unless the
// test's own script inserts it.
class ServidorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = erpdb::CreateFreshDatabase();
    auto cfg = erpdb::DefaultSettings();
    s = db->Connect(cfg.user, cfg.password);
    // Runs before the test body, so a test's own script can build on tables 1 and 2, products 10
    // and 20 and order 900, as the reservation test does when it updates that order.
    s->ExecuteScript(kPrecos);
  }
  // Selects PPL.* so that the values keep the function's own column order, which
  // CandidatePricesOfATableRow compares by position. A column added or moved in the function shows
  // up there.
  std::vector<Variant> Precos(const Chamada& c) {
    // The binds run: table, product, client, condition, date, weight, expected quantity, item,
    // campaign. The third argument and the five after the date are fixed at 1, so no test here
    // covers other values of them.
    auto cur = s->Query(
        "SELECT PPL.* FROM TABLE(VELKA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:1, :2, 1, :3, :4, "
        "TO_DATE(:5, 'DD/MM/YYYY HH24:MI'), 1, 1, 1, 1, 1, :6, :7, :8, :9)) PPL",
        {c.tabela, c.produto, c.cliente, c.condicao, std::string(c.data), c.peso, c.prevista, c.item, c.campanha});
    std::vector<Variant> row;
    EXPECT_TRUE(cur->Next());
    // Copied before the second Next, which moves the cursor off this row.
    for (size_t i = 0; i < cur->Columns().size(); ++i) row.push_back(cur->Value(i));
    EXPECT_FALSE(cur->Next()) << "one row a call";
    return row;
  }
  // The column name is joined into the text because an identifier cannot be a bind. The argument
  // list repeats the one in Precos, so a change to the function's parameters has to be made in
  // both.
  double Coluna(const Chamada& c, const char* nome) {
    auto cur = s->Query(std::string("SELECT PPL.") + nome +
                            " FROM TABLE(VELKA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:1, :2, 1, :3, :4, "
                            "TO_DATE(:5, 'DD/MM/YYYY HH24:MI'), 1, 1, 1, 1, 1, :6, :7, :8, :9)) PPL",
                        {c.tabela, c.produto, c.cliente, c.condicao, std::string(c.data), c.peso, c.prevista, c.item,
                         c.campanha});
    EXPECT_TRUE(cur->Next());
    // NULL becomes -1, which lets a case tell it from a real 0: the product missing from the base
    // table expects -1, while the product without a price row expects a price of 0.
    return cur->Value(0).IsNull() ? -1 : cur->Value(0).AsFloat();
  }

  std::shared_ptr<oracle::StandInDatabase> db;
  // Declared after db, so it is destroyed first: the session ends while db still holds the
  // database it came from.
  std::unique_ptr<oracle::StandInSession> s;
};

// Only the kPrecos rows are loaded, so there is no release, agreement or campaign, and those
// columns must come out as 0 and not NULL.
TEST_F(ServidorTest, CandidatePricesOfATableRow) {
  Chamada c;
  const std::vector<Variant> row = Precos(c);
  // Fatal on a mismatch, because the loop below indexes esperado by the size of the row: a
  // fifteenth column would read past the array.
  ASSERT_EQ(row.size(), 14u);
  // PRECO_MINIMO (50 kg is below the 100 kg it asks), TABELA, LIBERADO, PROMOCAO, ACORDO, VENDA_LIBERADA,
  // FIFO, MINIMO_TABELA, PESO_MINIMO_NEGOCIADO, TABELA_PRECO_BASE, SEQUENCIAL_PRODUTO_BASE,
  // NUMERO_TABELA_BASE, PRECO_BASE, PRECO_MAXIMO
  const double esperado[] = {0, 12, 0, 9.5, 0, 1, 0, 11.5, 100, 0, -1, 0, 0, 15};
  for (size_t i = 0; i < row.size(); ++i) {
    SCOPED_TRACE(i);
    // NULL is mapped to -1 as in Coluna. The one -1 expected is SEQUENCIAL_PRODUTO_BASE, since
    // table 1 derives from no other table; the other base columns give 0 in that case.
    EXPECT_DOUBLE_EQ(row[i].IsNull() ? -1 : row[i].AsFloat(), esperado[i]);
  }
}

// Each case reads one column of one call while all the rows below are present together, so it also
// shows which of several matching prices wins.
TEST_F(ServidorTest, EachCandidateFollowsItsOwnRule) {
  // Releases 1 to 3 compete for client 7, table 1 and product 10: 9.10 for any item, 8.80 for item
  // 55 only, 7.00 from 500 kg. Releases 4 and 5 are for product 20 in table 2, whose price row
  // blocks the sale: 4 forces it and has no final date, 5 does not force it. The agreement ends on
  // the 15th, and campaign 5 prices product 10 at 8.25.
  s->ExecuteScript(R"SQL(
INSERT INTO VELKA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_LIBERADO, PESO_MINIMO_LIBERACAO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL, VENDA_LIBERADA) VALUES (1, 7, 1, 1, 10, 9.1, 0, TO_DATE('10/03/2026', 'DD/MM/YYYY'), TO_DATE('20/03/2026', 'DD/MM/YYYY'), 0);
INSERT INTO VELKA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_LIBERADO, PESO_MINIMO_LIBERACAO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL, SEQUENCIAL_ITEM_PEDIDO) VALUES (2, 7, 1, 1, 10, 8.8, 0, TO_DATE('10/03/2026', 'DD/MM/YYYY'), TO_DATE('20/03/2026', 'DD/MM/YYYY'), 55);
INSERT INTO VELKA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_LIBERADO, PESO_MINIMO_LIBERACAO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL) VALUES (3, 7, 1, 1, 10, 7.0, 500, TO_DATE('10/03/2026', 'DD/MM/YYYY'), TO_DATE('20/03/2026', 'DD/MM/YYYY'));
INSERT INTO VELKA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_LIBERADO, DATA_VENCIMENTO, VENDA_LIBERADA) VALUES (4, 7, 1, 2, 20, 30, TO_DATE('15/03/2026', 'DD/MM/YYYY'), 1);
INSERT INTO VELKA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_LIBERADO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL, VENDA_LIBERADA) VALUES (5, 9, 1, 2, 20, 29, TO_DATE('10/03/2026', 'DD/MM/YYYY'), TO_DATE('20/03/2026', 'DD/MM/YYYY'), 0);
INSERT INTO VELKA_VEN.ACORDO_PRECO_CLIENTE (ID_ACORDO_PRECO_CLIENTE, CODIGO_CLIENTE, SEQUENCIAL_PRODUTO, PRECO, DATA_INICIAL, DATA_FINAL) VALUES (1, 7, 10, 9.8, TO_DATE('10/03/2026', 'DD/MM/YYYY'), TO_DATE('15/03/2026', 'DD/MM/YYYY'));
INSERT INTO VELKA_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, CODIGO_EMPRESA, DESCRICAO) VALUES (5, 1, 'Giro');
INSERT INTO VELKA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO_ITEM, ID_CAMPANHA_FIFO, SEQUENCIAL_PRODUTO, PRECO) VALUES (1, 5, 10, 8.25)
)SQL");
  struct Caso {
    const char* nome;
    Chamada chamada;
    const char* coluna;
    double esperado;
  };
  // Takes a lambda that edits a fresh default call and returns the result, so a case states only
  // its differences and cannot disturb another case.
  auto com = [](auto muda) {
    Chamada c;
    muda(c);
    return c;
  };
  // The cases expecting a minimum of 11.50 use client 8, who has no release; for client 7 the 8.80
  // release lowers it. Final dates hold for the whole day: 20/03 at 23:59 still gives 8.80, 21/03
  // at 08:00 gives 0. Item 56 leaves release 2 out, so 499 kg gives 9.10 and 500 kg gives 7.00.
  // Campaign 5 puts 8.25 in place of the 9.50 promotion. In table 2, condition 28 finds its own
  // row at 13.40 and condition 1 falls back to 13.
  const Caso casos[] = {
      {"minimum reached at the negotiated weight", com([](Chamada& c) { c.peso = 100, c.cliente = 8; }), "PRECO_MINIMO",
       11.5},
      {"minimum by the order's expected quantity", com([](Chamada& c) { c.peso = 0, c.prevista = 120, c.cliente = 8; }),
       "PRECO_MINIMO", 11.5},
      {"a release lowers the minimum to its price", com([](Chamada& c) { c.peso = 100; }), "PRECO_MINIMO", 8.8},
      {"promotion outside its dates", com([](Chamada& c) { c.data = "01/04/2026 00:00"; }), "PRECO_PROMOCAO", 0},
      {"promotion on its last day", com([](Chamada& c) { c.data = "31/03/2026 23:00"; }), "PRECO_PROMOCAO", 9.5},
      {"the item's own release before the client's", Chamada{}, "PRECO_LIBERADO", 8.8},
      {"the client's release for another item", com([](Chamada& c) { c.item = 56; }), "PRECO_LIBERADO", 9.1},
      {"a release from a weight not reached", com([](Chamada& c) { c.item = 56, c.peso = 499; }), "PRECO_LIBERADO", 9.1},
      {"a release from a weight reached", com([](Chamada& c) { c.item = 56, c.peso = 500; }), "PRECO_LIBERADO", 7.0},
      {"a release past its final date", com([](Chamada& c) { c.data = "21/03/2026 08:00"; }), "PRECO_LIBERADO", 0},
      {"a release before its first date", com([](Chamada& c) { c.data = "09/03/2026 23:59"; }), "PRECO_LIBERADO", 0},
      {"a release on its first date", com([](Chamada& c) { c.data = "10/03/2026 00:00"; }), "PRECO_LIBERADO", 8.8},
      {"a release on its final date, late", com([](Chamada& c) { c.data = "20/03/2026 23:59"; }), "PRECO_LIBERADO", 8.8},
      {"a release without a final date holds on its date", com([](Chamada& c) { c.tabela = 2, c.produto = 20; }),
       "PRECO_LIBERADO", 30},
      {"... and not the day after", com([](Chamada& c) { c.tabela = 2, c.produto = 20, c.data = "16/03/2026 08:00"; }),
       "PRECO_LIBERADO", 0},
      {"a forced release sells what the table blocks", com([](Chamada& c) { c.tabela = 2, c.produto = 20; }),
       "VENDA_LIBERADA", 1},
      {"a release not forcing the sale still gives its price",
       com([](Chamada& c) { c.tabela = 2, c.produto = 20, c.cliente = 9; }), "PRECO_LIBERADO", 29},
      {"... but does not sell what the table blocks", com([](Chamada& c) { c.tabela = 2, c.produto = 20, c.cliente = 9; }),
       "VENDA_LIBERADA", 0},
      {"nor blocks what the table sells", com([](Chamada& c) { c.item = 56; }), "VENDA_LIBERADA", 1},
      {"another client has no release", com([](Chamada& c) { c.cliente = 8; }), "PRECO_LIBERADO", 0},
      {"agreement within its dates", Chamada{}, "PRECO_ACORDO", 9.8},
      {"agreement after its last day", com([](Chamada& c) { c.data = "16/03/2026 00:00"; }), "PRECO_ACORDO", 0},
      {"campaign price of the campaign's product", com([](Chamada& c) { c.campanha = 5; }), "PRECO_FIFO", 8.25},
      {"no campaign, no campaign price", Chamada{}, "PRECO_FIFO", 0},
      {"the campaign's price offered as the promotion", com([](Chamada& c) { c.campanha = 5; }), "PRECO_PROMOCAO", 8.25},
      {"the condition's own row under 'CO'", com([](Chamada& c) { c.tabela = 2, c.condicao = 28; }), "PRECO_TABELA", 13.4},
      {"the row for every condition otherwise", com([](Chamada& c) { c.tabela = 2, c.condicao = 1; }), "PRECO_TABELA", 13},
      {"the base table's number", com([](Chamada& c) { c.tabela = 2; }), "NUMERO_TABELA_BASE", 101},
      {"the base table's price", com([](Chamada& c) { c.tabela = 2; }), "PRECO_BASE", 12},
      {"the product in the base table", com([](Chamada& c) { c.tabela = 2; }), "SEQUENCIAL_PRODUTO_BASE", 10},
      {"a product missing from the base table", com([](Chamada& c) { c.tabela = 2, c.produto = 20; }),
       "SEQUENCIAL_PRODUTO_BASE", -1},
      {"a product the table does not sell", com([](Chamada& c) { c.tabela = 2, c.produto = 20, c.cliente = 8; }),
       "VENDA_LIBERADA", 0},
      {"a product without a price row", com([](Chamada& c) { c.produto = 20; }), "VENDA_LIBERADA", 0},
      {"a product without a price row has no price", com([](Chamada& c) { c.produto = 20; }), "PRECO_TABELA", 0},
  };
  // The cases only query, so their order does not matter, and a mismatch is reported by name
  // without stopping the rest.
  for (const Caso& k : casos) EXPECT_DOUBLE_EQ(Coluna(k.chamada, k.coluna), k.esperado) << k.nome;
}

// Has no script of its own: the four packages of product 10, the missing package count of product
// 20 and the 3 % and 1 % commissions all come from kPrecos.
TEST_F(ServidorTest, QuantityFactorAndStandardCommission) {
  // NULL becomes -1 here too, so the checks that expect 0 pass only on a real zero.
  auto valor = [&](const std::string& sql) {
    Variant v = s->QueryValue(sql);
    return v.IsNull() ? -1.0 : v.AsFloat();
  };
  // Table 2 counts the four packages in each volume of product 10; table 1 counts volumes.
  EXPECT_DOUBLE_EQ(valor("SELECT VELKA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(2, 10, 2.5) FROM DUAL"), 10);
  // The same 2.5 volumes that table 2 turns into 2.5 x 4 = 10 packages stay 2.5 here.
  EXPECT_DOUBLE_EQ(valor("SELECT VELKA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(1, 10, 2.5) FROM DUAL"), 2.5);
  // Product 20 has no QUANTIDADE_EMBALAGEM, so the quantity stays 3 even in table 2 and does not
  // become 0 or NULL.
  EXPECT_DOUBLE_EQ(valor("SELECT VELKA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(2, 20, 3) FROM DUAL"), 3);
  // A missing quantity counts as 0; a NULL result would show as -1.
  EXPECT_DOUBLE_EQ(valor("SELECT VELKA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(1, 10, NULL) FROM DUAL"), 0);
  // The product's commission in the table, else the order's, else none.
  EXPECT_DOUBLE_EQ(valor("SELECT VELKA_VEN.PKG_PEDIDO.COMISSAO(900, 10, 1) COMISSAO FROM DUAL"), 3);
  // The row of product 10 in table 2 has no COMISSAO, so the 1 % of order 900 answers.
  EXPECT_DOUBLE_EQ(valor("SELECT VELKA_VEN.PKG_PEDIDO.COMISSAO(900, 10, 2) COMISSAO FROM DUAL"), 1);
  // Order 901 does not exist in this test, and the table gives no commission either: the result is
  // 0, not NULL or an error.
  EXPECT_DOUBLE_EQ(valor("SELECT VELKA_VEN.PKG_PEDIDO.COMISSAO(901, 10, 2) COMISSAO FROM DUAL"), 0);
}

// The stock an open order item holds follows the item as the server keeps it: saved, changed,
// cut, shipped or deleted.
TEST_F(ServidorTest, ReservationFollowsTheOrderItem) {
  // Sets what a reservation depends on. Material 100 names warehouse 10, while material 200, that
  // of product 20, gets no row. Order 900 moves to 'E', under which items reserve stock, and order
  // 901 is 'C', cancelled.
  s->ExecuteScript(R"SQL(
INSERT INTO VELKA_MAT.MATERIAL (CODIGO_MATERIAL, CODIGO_FAMILIA, TIPO_MATERIAL, CODIGO_ALMOXARIFADO) VALUES (100, 1, 'P', 10);
UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'E' WHERE SEQUENCIAL_PEDIDO = 900;
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) VALUES (901, 9001, 1, 7, 'C')
)SQL");
  // Sums up the reservations of an item as "rows|volumes|kilos|product|warehouse", with "-" for
  // NULL. The row count exposes a second reservation for the same item, which the two MIN columns
  // would hide.
  auto reserva = [&](int item) {
    auto cur = s->Query("SELECT COUNT(*), SUM(QUANTIDADE_RESERVADA), SUM(QUANTIDADE_RESERVADA_PESO), "
                        "MIN(SEQUENCIAL_PRODUTO_PRINCIPAL), MIN(CODIGO_ALMOXARIFADO) FROM VELKA_VEN.ESTOQUE_RESERVADO "
                        "WHERE SEQUENCIAL_ITEM_PEDIDO = :1",
                        {item});
    // Needs no check: an aggregate without GROUP BY returns one row even when nothing matches,
    // with a count of 0 and NULL for the rest, hence "0|-|-|-|-".
    cur->Next();
    std::string out;
    for (size_t i = 0; i < 5; ++i) out += (i ? "|" : "") + (cur->Value(i).IsNull() ? "-" : cur->Value(i).AsString());
    return out;
  };
  // Writes only the order item, so whatever reserva finds afterwards was put there by the server
  // in response. The quantity is in boxes for 'U' and in kilos for 'P'.
  auto item = [&](int id, int pedido, int produto, const char* tipo, double qtde) {
    s->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
            "TIPO_UNIDADE_MEDIDA, QUANTIDADE) VALUES (:1, :2, :3, :4, :5)",
            {id, pedido, produto, std::string(tipo), qtde});
  };
  item(1, 900, 10, "U", 4);  // 4 boxes of 20 kg
  // 4 x 20 kg = 80 kg, with warehouse 10 taken from the material of the product.
  EXPECT_EQ(reserva(1), "1|4|80|10|10");
  item(2, 900, 20, "P", 25);  // 25 kg of 10 kg boxes
  // 25 / 10 = 2.5 boxes reserve 3 whole ones, while the weight stays at the 25 kg ordered.
  // Material 200 has no row, so the warehouse is NULL.
  EXPECT_EQ(reserva(2), "1|3|25|20|-");
  s->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 6, PESO_MEDIO_ESTOQUE = 21 WHERE SEQUENCIAL_ITEM_PEDIDO = 1");
  // The average stock weight takes over from the product's 20 kg: 6 x 21 = 126. The count of 1
  // shows that the earlier reservation did not stay beside the new figures.
  EXPECT_EQ(reserva(1), "1|6|126|10|10");
  s->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 5, QUANTIDADE_CORTE = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = 1");
  // 5 x 21 = 105. QUANTIDADE already excludes the cut box, so QUANTIDADE_CORTE is not taken off
  // again, which would give 4 boxes and 84 kg.
  EXPECT_EQ(reserva(1), "1|5|105|10|10") << "a cut gives stock back";
  s->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = 2");
  EXPECT_EQ(reserva(2), "1|3|25|20|-") << "flagged for shipping by hand, nothing shipped yet";
  // The flag alone left the reservation in place; it goes once a shipped weight stands beside the
  // flag.
  s->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET EXPEDIDO = 1, QUANTIDADE_PESO = 24.8 WHERE SEQUENCIAL_ITEM_PEDIDO = 2");
  EXPECT_EQ(reserva(2), "0|-|-|-|-") << "shipped";
  // Item 1 still holds 5 boxes at this point, so the empty result that follows comes from the
  // delete.
  s->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 1");
  EXPECT_EQ(reserva(1), "0|-|-|-|-");
  // Same product, unit and quantity as item 1 had in order 900, so only the state of order 901
  // explains the missing reservation.
  item(3, 901, 10, "U", 4);
  EXPECT_EQ(reserva(3), "0|-|-|-|-") << "a cancelled order reserves nothing";
  // A reservation written for an item takes the kept one's place.
  item(4, 900, 10, "U", 2);
  // Saving item 4 already left 2 boxes and 40 kg reserved. Added beside that, this row would make
  // 2 rows, 3 boxes and 59 kg; finding its own values alone, with no warehouse, shows that it
  // replaced the other.
  s->Exec("INSERT INTO VELKA_VEN.ESTOQUE_RESERVADO (ID_ESTOQUE_RESERVADO, SEQUENCIAL_ITEM_PEDIDO, "
          "SEQUENCIAL_PRODUTO_PRINCIPAL, QUANTIDADE_RESERVADA, QUANTIDADE_RESERVADA_PESO) VALUES (1, 4, 10, 1, 19)");
  EXPECT_EQ(reserva(4), "1|1|19|10|-");
}

// Material 300 holds products 30 (boxes), 31 (kilos) and 32 (no stock); 33 is of another material.
// Product 30 has stock in warehouses 10 and 20 of company 1 and in 10 of company 2, partly blocked,
// and reservations in both units: order 910 due on the 10th in warehouse 10, order 911 undated but
// issued on the 5th in no warehouse, order 912 due on the 20th, and order 913 of company 2.
TEST_F(ServidorTest, StockLeftToSellPerProductOfAMaterial) {
  // The reservations come after their items, because one written for an item replaces what saving
  // the item left. They can then set their own warehouse and weight, such as 41 kg for the 2 boxes
  // of item 2, where 2 x 20 would be 40. Product 31 has its stock in warehouse 10 but its
  // reservation in 20. Product 33 has stock too, but its material is 301, so it must not appear.
  s->ExecuteScript(R"SQL(
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO) VALUES (30, 3001, 'Costela Cx', 300, 1, 20);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO) VALUES (31, 3002, 'Costela kg', 300, 1, 1);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO) VALUES (32, 3003, 'Costela Pc', 300, 1, 2);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO) VALUES (33, 3004, 'Cupim Cx', 301, 1, 20);
INSERT INTO VELKA_MAT.SALDO_ESTOQUE (CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, QUANTIDADE_ESTOQUE, QUANTIDADE_BLOQUEADA, PESO_ESTOQUE, PESO_BLOQUEADO) VALUES (1, 10, 30, 50, 5, 1000, 100);
INSERT INTO VELKA_MAT.SALDO_ESTOQUE (CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, QUANTIDADE_ESTOQUE, QUANTIDADE_BLOQUEADA, PESO_ESTOQUE, PESO_BLOQUEADO) VALUES (1, 20, 30, 10, NULL, 200, NULL);
INSERT INTO VELKA_MAT.SALDO_ESTOQUE (CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, QUANTIDADE_ESTOQUE, PESO_ESTOQUE) VALUES (2, 10, 30, 7, 140);
INSERT INTO VELKA_MAT.SALDO_ESTOQUE (CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, QUANTIDADE_ESTOQUE, PESO_ESTOQUE) VALUES (1, 10, 31, 0, 300);
INSERT INTO VELKA_MAT.SALDO_ESTOQUE (CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, QUANTIDADE_ESTOQUE, PESO_ESTOQUE) VALUES (1, 10, 33, 99, 1980);
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO, DATA_ENTREGA) VALUES (910, 9010, 1, 7, 'E', TO_DATE('10/03/2026', 'DD/MM/YYYY'));
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO, DATA_EMISSAO) VALUES (911, 9011, 1, 7, 'E', TO_DATE('05/03/2026', 'DD/MM/YYYY'));
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO, DATA_ENTREGA) VALUES (912, 9012, 1, 7, 'E', TO_DATE('20/03/2026', 'DD/MM/YYYY'));
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO, DATA_ENTREGA) VALUES (913, 9013, 2, 7, 'E', TO_DATE('10/03/2026', 'DD/MM/YYYY'));
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE) VALUES (1, 910, 30, 'U', 4);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE) VALUES (2, 911, 30, 'U', 2);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE) VALUES (3, 912, 30, 'U', 3);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE) VALUES (4, 913, 30, 'U', 1);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE) VALUES (5, 910, 31, 'P', 25.5);
INSERT INTO VELKA_VEN.ESTOQUE_RESERVADO (ID_ESTOQUE_RESERVADO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO_PRINCIPAL, CODIGO_ALMOXARIFADO, QUANTIDADE_RESERVADA, QUANTIDADE_RESERVADA_PESO) VALUES (1, 1, 30, 10, 4, 80);
INSERT INTO VELKA_VEN.ESTOQUE_RESERVADO (ID_ESTOQUE_RESERVADO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO_PRINCIPAL, CODIGO_ALMOXARIFADO, QUANTIDADE_RESERVADA, QUANTIDADE_RESERVADA_PESO) VALUES (2, 2, 30, NULL, 2, 41);
INSERT INTO VELKA_VEN.ESTOQUE_RESERVADO (ID_ESTOQUE_RESERVADO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO_PRINCIPAL, CODIGO_ALMOXARIFADO, QUANTIDADE_RESERVADA, QUANTIDADE_RESERVADA_PESO) VALUES (3, 3, 30, 10, 3, 60);
INSERT INTO VELKA_VEN.ESTOQUE_RESERVADO (ID_ESTOQUE_RESERVADO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO_PRINCIPAL, CODIGO_ALMOXARIFADO, QUANTIDADE_RESERVADA, QUANTIDADE_RESERVADA_PESO) VALUES (4, 4, 30, 10, 1, 20);
INSERT INTO VELKA_VEN.ESTOQUE_RESERVADO (ID_ESTOQUE_RESERVADO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO_PRINCIPAL, CODIGO_ALMOXARIFADO, QUANTIDADE_RESERVADA, QUANTIDADE_RESERVADA_PESO) VALUES (5, 5, 31, 20, 3, 25.5)
)SQL");
  // A product gets its line even with nothing to sell: 32 has no stock and gives zeros. Product 31
  // falls to 0 - 3 = -3 boxes when its reservation in warehouse 20 counts, and stays at 0 boxes
  // and 300 kg when only warehouse 10 is asked for.
  struct Caso {
    const char* nome;
    std::string chamada;
    std::vector<std::tuple<double, double, double>> linhas;  // product, volumes, kilos
  };
  // The company is fixed at 1; a case adds the warehouse, where 0 means every one, then the
  // material and two dates.
  const std::string porEmpresa = "VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(1, ";
  // Called with one argument fewer: a NULL, the material and the same two dates.
  const std::string comercial = "VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL(";
  // Each ends the call: no start date, then the shipping date, and the last parenthesis closes the
  // function.
  const std::string dia15 = "NULL, TO_DATE('15/03/2026', 'DD/MM/YYYY'))", dia25 = "NULL, TO_DATE('25/03/2026', 'DD/MM/YYYY'))";
  // Stock less blocked less the reservations due by the date. Product 30 in company 1 on the 15th:
  // 50 - 5 + 10 = 55 boxes, less 4 and 2, is 49; 1000 - 100 + 200 = 1100 kg, less 80 and 41, is
  // 979. Warehouse 10 starts from 45 and 900 and still loses order 911, whose reservation names no
  // warehouse: 39 and 779. The 25th also takes off order 912: 46 and 919. The commercial balance
  // adds 7 - 1 boxes and 140 - 20 kg of company 2: 55 and 1099.
  const Caso casos[] = {
      {"company 1, every warehouse", porEmpresa + "0, 300, " + dia15, {{30, 49, 979}, {31, -3, 274.5}, {32, 0, 0}}},
      {"company 1, warehouse 10 and the reservations of none", porEmpresa + "10, 300, " + dia15,
       {{30, 39, 779}, {31, 0, 300}, {32, 0, 0}}},
      {"a later shipping date counts the later order", porEmpresa + "0, 300, " + dia25,
       {{30, 46, 919}, {31, -3, 274.5}, {32, 0, 0}}},
      {"commercial: every company and warehouse", comercial + "NULL, 300, " + dia15,
       {{30, 55, 1099}, {31, -3, 274.5}, {32, 0, 0}}},
      {"the start date when there is no shipping date", porEmpresa + "0, 300, TO_DATE('15/03/2026', 'DD/MM/YYYY'), NULL)",
       {{30, 49, 979}, {31, -3, 274.5}, {32, 0, 0}}},
      {"a material without products", porEmpresa + "0, 399, " + dia15, {}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    // The call is joined in as text because the function itself changes from case to case.
    auto cur = s->Query("SELECT * FROM TABLE(" + k.chamada + ")");
    std::vector<std::tuple<double, double, double>> linhas;
    while (cur->Next()) linhas.emplace_back(cur->Value(0).AsFloat(), cur->Value(1).AsFloat(), cur->Value(2).AsFloat());
    // Compares the rows in the order returned, so the product order counts although the query has
    // no ORDER BY. Exact equality holds because the amounts are whole or end in .5, which a double
    // stores exactly. The material without products must return no row at all.
    EXPECT_EQ(linhas, k.linhas);
  }
}

}  // namespace
