// The stock screen's statements on a small company whose figures are worked out by hand.
#include "stock_query/stock_statements.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "erpdb/erpdb.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/oracle/stand_in.h"
#include "tests/erpdb/equivalentes.h"
#include "tests/stock_query/stock_fixture.h"

namespace {

using core::Variant;
using stock_query::FiltroConsulta;
using stock_query::Parametros;


using Row = std::map<std::string, Variant>;

// Each test gets its own instance of this fixture and its own run of SetUp, so rows added by one
// test, such as quota 14 or the stock in warehouse 11, do not reach another. Cases looped over
// inside one test share a database, and what varies between them is the warehouse list and the
// filter.
class StockStatementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg_ = erpdb::DefaultSettings();
    db_ = erpdb::CreateFreshDatabase(cfg_);
    // The clock stands still at 10:00 on the day that Hoje() returns. The expected figures depend
    // on "today" (production of the day, prices of today's orders, dates in force), so this date
    // and the one in Hoje() must change together.
    db_->SetClock(std::make_shared<core::FixedClock>(core::EncodeDateTime(2026, 3, 10, 10, 0, 0)));
    s_ = db_->Connect(cfg_.user, cfg_.password);
    s_->ExecuteScript(stocktest::kFixture);
    // VENDEDOR is the user that the order detail test expects in USUARIO_DIGITACAO, on a row whose
    // VALIDA_COTA_ESTOQUE is 1.
    s_->Exec("INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, VERIFICA_ESTOQUE) VALUES ('VENDEDOR', 1)");
  }

  // Midnight of the fixed day. A TDateTime counts days, so adding 5 gives the date five days later
  // and adding 9.75 / 24 gives 09:45 of the same day.
  static core::TDateTime Hoje() { return core::EncodeDate(2026, 3, 10); }

  // Sets the warehouses for the next statement. They travel in CLAUSULA_IN under key 1 and not in
  // the filter or the binds, so this has to run before Run, once for each case.
  void Almoxarifados(const std::vector<int>& codigos) {
    // The earlier list is cleared first; otherwise the warehouses of one case would still be
    // selected in the next.
    s_->Exec("DELETE FROM VELKA.CLAUSULA_IN WHERE CHAVE = 1");
    for (int c : codigos) s_->Exec("INSERT INTO VELKA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :1)", {c});
    // With no warehouse chosen the list still holds one row, number 0. The cases described as
    // having no warehouse run against this row, not against an empty list.
    if (codigos.empty()) s_->Exec("INSERT INTO VELKA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 0)");
  }

  // Runs a statement with its parameters bound by name and reads the whole result. Rows keep the
  // order the statement gave them, which the ordering checks rely on. Within a row the values are
  // keyed by column name, so a test does not depend on column positions, and two columns of one
  // name would leave only the later value.
  std::vector<Row> Run(const char* sql, const Parametros& params) {
    oracle::Binds binds;
    for (const auto& p : params) binds.push_back({p.nome, p.valor});
    auto cur = s_->Execute(sql, binds);
    std::vector<Row> rows;
    while (cur->Next()) {
      Row r;
      for (size_t i = 0; i < cur->Columns().size(); ++i) r[cur->Columns()[i].name] = cur->Value(i);
      rows.push_back(std::move(r));
    }
    return rows;
  }

  // Builds the filter from what most cases vary: quota or physical stock, days until delivery, and
  // campaign. Campaign 0 means none, the same id that the campaign list gives its "Nenhuma" row.
  // Other fields keep their defaults unless the test sets them afterwards.
  static FiltroConsulta Filtro(bool cota, int diasEntrega, int64_t campanha = 0) {
    FiltroConsulta f;
    f.base_cota = cota;
    f.data_entrega = Hoje() + diasEntrega;
    f.id_campanha_fifo = campanha;
    return f;
  }

  // Members are destroyed in reverse order of declaration, so the session goes before the fixture
  // lets go of the database it was opened on.
  erpdb::Settings cfg_;
  std::shared_ptr<oracle::StandInDatabase> db_;
  std::unique_ptr<oracle::StandInSession> s_;
};

// Figures of a product row, in the grid's band order.
struct Figuras {
  // Available stock leaves out reserved, blocked and today's produced stock, and the last pair
  // adds the production back. For 1001 that is 1000 - 375 - 100 - 200 = 325 kg, then 325 + 200 =
  // 525; in boxes 50 - 18 - 5 - 10 = 17, then 27. The constants below are filled by position, 12
  // values here and 9 in the next group, so a new field must go into each of them at the same
  // place.
  double estoque_peso, estoque_caixa, pedido_peso, pedido_caixa, producao_dia_peso, producao_dia_caixa,
      disponivel_peso, disponivel_caixa, peso_bloqueado, quantidade_bloqueada, disponivel_peso_producao,
      disponivel_caixa_producao;
  // In the quota cases the weight balance takes off what was sold, while the box balance also
  // takes off the campaign's part. Quota 11 has 2000 - 270 = 1730 kg but 100 - 13 - 16 = 71 boxes.
  double cota_peso, cota_caixa, cota_peso_campanha, cota_caixa_campanha, cota_peso_venda, cota_caixa_venda,
      cota_peso_disponivel, cota_caixa_disponivel, preco_medio;
};

// Compares one row with its expected figures column by column, where the text passed in says which
// product and company failed. It returns void because the ASSERT inside needs that; a missing
// column ends this call, not the test that made it.
void ExpectFiguras(const Row& r, const Figuras& f, const std::string& where, bool comCota = true) {
  std::vector<std::pair<const char*, double>> expected = {
      {"ESTOQUE_PESO", f.estoque_peso},
      {"ESTOQUE_CAIXA", f.estoque_caixa},
      {"PEDIDO_PESO", f.pedido_peso},
      {"PEDIDO_CAIXA", f.pedido_caixa},
      {"PRODUCAO_DIA_PESO", f.producao_dia_peso},
      {"PRODUCAO_DIA_CAIXA", f.producao_dia_caixa},
      {"DISPONIVEL_PESO", f.disponivel_peso},
      {"DISPONIVEL_CAIXA", f.disponivel_caixa},
      {"PESO_BLOQUEADO", f.peso_bloqueado},
      {"QUANTIDADE_BLOQUEADA", f.quantidade_bloqueada},
      {"DISPONIVEL_PESO_PRODUCAO", f.disponivel_peso_producao},
      {"DISPONIVEL_CAIXA_PRODUCAO", f.disponivel_caixa_producao},
  };
  // These are kept apart so that a row can be checked without them. Physical rows are compared
  // with them too and must give 0 in each, as their constants end in nine zeros.
  const std::vector<std::pair<const char*, double>> cota = {
      {"COTA_PESO", f.cota_peso},
      {"COTA_CAIXA", f.cota_caixa},
      {"COTA_PESO_CAMPANHA", f.cota_peso_campanha},
      {"COTA_CAIXA_CAMPANHA", f.cota_caixa_campanha},
      {"COTA_PESO_VENDA", f.cota_peso_venda},
      {"COTA_CAIXA_VENDA", f.cota_caixa_venda},
      {"COTA_PESO_DISPONIVEL", f.cota_peso_disponivel},
      {"COTA_CAIXA_DISPONIVEL", f.cota_caixa_disponivel},
      {"PRECO_MEDIO", f.preco_medio},
  };
  // With comCota false the quota columns are not looked up at all, so a result that lacks them
  // does not fail.
  if (comCota) expected.insert(expected.end(), cota.begin(), cota.end());
  for (const auto& [column, value] : expected) {
    auto it = r.find(column);
    ASSERT_NE(it, r.end()) << where << ": no column " << column;
    // The tolerance absorbs rounding in divided values such as 2663 / 104, which have no exact
    // binary form.
    EXPECT_NEAR(it->second.AsFloat(), value, 1e-9) << where << ": " << column;
  }
}

// Rows keyed by product code and company.
std::map<std::pair<int64_t, int64_t>, Row> PorProdutoEmpresa(const std::vector<Row>& rows) {
  // The company is part of the key because one product can have a row in each: 1002 appears for
  // companies 1 and 2 with different stock.
  std::map<std::pair<int64_t, int64_t>, Row> out;
  for (const Row& r : rows) {
    auto key = std::make_pair(r.at("CODIGO_PRODUTO").AsInteger(), r.at("CODIGO_EMPRESA").AsInteger());
    // A second row for the same key is reported as a failure and the first one is kept. This is
    // EXPECT and not ASSERT because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(out.emplace(key, r).second) << "two rows for " << key.first << "/" << key.second;
  }
  return out;
}

// One search and the rows it must return. An empty map in esperado means that the search must
// return nothing. In the cases split by region, regiao 0 takes the regions together (20 boxes
// sold), 1 takes that region alone (8 boxes), and 3, which has no rows, gives an empty result.
struct CasoConsulta {
  const char* nome;
  bool cota;
  std::vector<int> almoxarifados;
  int diasEntrega;
  int64_t campanha;
  std::string segmentar;
  int64_t regiao;
  std::map<std::pair<int64_t, int64_t>, Figuras> esperado;
};

// 1001 in company 1: stock 1000 kg / 50, blocked 100/5, today's production 200/10, reserved for
// items 11, 13 and 32 (orders due by the date) 375/18.
const Figuras k1001Empresa1 = {1000, 50, 375, 18, 200, 10, 325, 17, 100, 5, 525, 27,
                               0,    0,  0,   0,  0,   0,  0,   0,  0};
// The reservation is item 12's, 50 kg in 2 boxes: 300 - 50 = 250 kg and 30 - 2 = 28 boxes.
const Figuras k1002Empresa1 = {300, 30, 50, 2, 0, 0, 250, 28, 0, 0, 250, 28, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// These hold for a delivery date 30 days ahead, before order 502 is due, so the whole stock is
// available.
const Figuras k1002Empresa2 = {210, 20, 0, 0, 0, 0, 210, 20, 0, 0, 210, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Order 502 (due in 40 days) reserves 100 kg / 5 boxes once the date reaches it.
const Figuras k1002Empresa2Dia45 = {210, 20, 100, 5, 0, 0, 110, 15, 0, 0, 110, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// There is no stock behind this reservation, and the available figures go negative instead of
// stopping at zero. The product must still be listed.
const Figuras k1006Empresa1 = {0, 0, 80, 4, 0, 0, -80, -4, 0, 0, -80, -4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Nothing is reserved here, so the row appears only when warehouse 10 is among those chosen.
const Figuras k1007Empresa1 = {80, 4, 0, 0, 0, 0, 80, 4, 0, 0, 80, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Today's orders of 1001 in company 1: item 51 shipped (41 kg at 25) and item 52 (3 boxes of
// 21 kg at 26); the cancelled order 504 does not count: 2663 / 104 kg.
const double kPreco1001 = 2663.0 / 104.0;
// Quota 11: 100 boxes, 2000 kg, campaign 10 / 200 kg plus campaign 7's 6 reserved boxes (120 kg),
// sold 13 / 270 kg: balance 100 - 13 - 10 - 6.
const Figuras kCota1001 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           2000, 100, 320, 16, 270, 13, 1730, 71, kPreco1001};
// Quota 21 of campaign 7: no reservations are added once a campaign is chosen.
const Figuras kCota1001Campanha = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   800, 40, 0, 0, 100, 5, 700, 35, kPreco1001};
// Quota 31 of company 2 (last quota in force, split by region: 8 and 12 sold): its weight is the
// average weight of one volume of company 2's stock (210 kg / 20), less the 100 kg of today's
// order 502 (at 30).
const Figuras kCota1002Regiao = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 10.5, 60, 0, 0, 100, 20, -89.5, 40, 30};
// Choosing region 1 narrows the boxes sold from 20 to 8, which leaves 60 - 8 = 52. The weight sold
// is not split by region: it stays at 100 kg, and so does the balance of 10.5 - 100 = -89.5.
const Figuras kCota1002Regiao1 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  10.5, 60, 0, 0, 100, 8, -89.5, 52, 30};
// Quota 32 of company 2: 1001 has no stock there (its volume weighs its net 20 kg) and no region
// rows, and was not ordered there today, so its weight balance is 0 while its boxes are all free.
const Figuras kCota1001Empresa2 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   20, 40, 0, 0, 0, 0, 0, 40, 0};

// The search's reservations due by the delivery day come from the server's kept join
// (ESTOQUE_RESERVADO_ENTREGA): the statement as the screen runs it still has the shape the
// equivalent reads, and only the equivalent makes it read the kept rows.
TEST(StockStatementsText, TheSearchsReservationsAreReadFromTheKeptJoin) {
  // The same name is looked for twice. The second call, with false, looks without the equivalent
  // and must not find it, which shows that the table comes in through the rewrite and not through
  // the statement's own text.
  const std::string mantida = "VELKA_VEN.ESTOQUE_RESERVADO_ENTREGA";
  EXPECT_TRUE(erpdbtest::Le(stock_query::kSqlConsulta, mantida));
  EXPECT_FALSE(erpdbtest::Le(stock_query::kSqlConsulta, mantida, false));
}

// Physical searches list products with reservations due by the date whatever the warehouses, and
// the warehouses add products that have stock but no reservation. Quota searches depend on the
// warehouses entirely, so without one they return no rows.
TEST_F(StockStatementsTest, ProductFiguresMatchHandComputedValues) {
  const std::vector<CasoConsulta> casos = {
      {"physical, no warehouse: only products reserved for orders due",
       false, {}, 30, 0, "", 0,
       {{{1001, 1}, k1001Empresa1}, {{1002, 1}, k1002Empresa1}, {{1002, 2}, k1002Empresa2}, {{1006, 1}, k1006Empresa1}}},
      {"physical, warehouse 10 adds its unreserved products with stock",
       false, {10}, 30, 0, "", 0,
       {{{1001, 1}, k1001Empresa1},
        {{1002, 1}, k1002Empresa1},
        {{1002, 2}, k1002Empresa2},
        {{1006, 1}, k1006Empresa1},
        {{1007, 1}, k1007Empresa1}}},
      {"physical, a later delivery date brings order 502 in",
       false, {20}, 45, 0, "", 0,
       {{{1001, 1}, k1001Empresa1},
        {{1002, 1}, k1002Empresa1},
        {{1002, 2}, k1002Empresa2Dia45},
        {{1006, 1}, k1006Empresa1}}},
      {"quota, no warehouse: nothing", true, {}, 30, 0, "", 0, {}},
      {"quota of company 1 with campaign reservations", true, {10}, 30, 0, "P", 0, {{{1001, 1}, kCota1001}}},
      {"quota of campaign 7", true, {10}, 30, 7, "P", 0, {{{1001, 1}, kCota1001Campanha}}},
      {"quota of company 2: last quota in force, split by region", true, {20}, 30, 0, "R", 0,
       {{{1002, 2}, kCota1002Regiao}, {{1001, 2}, kCota1001Empresa2}}},
      {"quota of one region", true, {20}, 30, 0, "R", 1, {{{1002, 2}, kCota1002Regiao1}}},
      {"quota of a region without rows", true, {20}, 30, 0, "R", 3, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Almoxarifados(c.almoxarifados);
    FiltroConsulta f = Filtro(c.cota, c.diasEntrega, c.campanha);
    f.cota_estoque_segmentar = c.segmentar;
    f.regiao_setor = c.regiao;
    auto rows = PorProdutoEmpresa(Run(stock_query::kSqlConsulta, stock_query::ParametrosConsulta(f)));
    // The count is compared before the keys, so an extra row fails as surely as a missing one. A
    // failed ASSERT here ends the test, and the remaining cases do not run.
    ASSERT_EQ(rows.size(), c.esperado.size());
    for (const auto& [key, figuras] : c.esperado) {
      auto it = rows.find(key);
      ASSERT_NE(it, rows.end()) << "missing " << key.first << "/" << key.second;
      ExpectFiguras(it->second, figuras, std::to_string(key.first) + "/" + std::to_string(key.second));
    }
  }
}

// A product sold in boxes but weighed in kg is priced per kg: its average price is the price per
// kg, whether its items were sold by boxes (shipped or not) or by weight.
TEST_F(StockStatementsTest, AveragePriceOfABoxProductWeighedInKg) {
  // Product 7 is code 1007, which has no quota in the fixture and so no row in a quota search;
  // quota 14 gives it one. The three items are 2 boxes not shipped at 20.4 kg, 2 boxes shipped as
  // 41 kg, and 10 kg sold by weight. All cost 32 per kg, so (40.8 + 41 + 10) * 32 / 91.8 is 32,
  // while counting boxes as if they were kg in either sum would give another price.
  s_->ExecuteScript(R"SQL(
INSERT INTO VELKA_VEN.DISPONIBILIDADE_PRODUTO (ID_DISPONIBILIDADE_PRODUTO, ID_DISPONIBILIDADE_VENDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (14, 1, 7, 10, 204);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE, GERA_SAIDA_ESTOQUE) VALUES (53, 5, 7, 'U', 2, 2, 20.4, 32, 0, 'B', 0);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_PESO, QUANTIDADE_EXPEDIDO, VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE, GERA_SAIDA_ESTOQUE) VALUES (54, 5, 7, 'U', 2, 2, 41, 2, 32, 1, 'B', 0);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE, GERA_SAIDA_ESTOQUE) VALUES (55, 5, 7, 'P', 10, 10, 32, 0, 'B', 0)
)SQL");
  Almoxarifados({10});
  auto rows = PorProdutoEmpresa(Run(stock_query::kSqlConsulta, stock_query::ParametrosConsulta(Filtro(true, 30))));
  const auto caixas = rows.find({1007, 1});
  ASSERT_NE(caixas, rows.end());
  EXPECT_NEAR(caixas->second.at("PRECO_MEDIO").AsFloat(), 32, 1e-9);
}

TEST_F(StockStatementsTest, ProductRowsCarryTheTreeAndAreOrderedByIt) {
  Almoxarifados({10});
  // The rows are used as returned and not through PorProdutoEmpresa, whose map would sort them by
  // code and hide the statement's own order.
  auto rows = Run(stock_query::kSqlConsulta, stock_query::ParametrosConsulta(Filtro(false, 30)));
  std::vector<int64_t> codigos;
  for (const Row& r : rows) codigos.push_back(r.at("CODIGO_PRODUTO").AsInteger());
  EXPECT_EQ(codigos, (std::vector<int64_t>{1001, 1002, 1002, 1006, 1007}));
  const Row& r = rows.front();
  EXPECT_EQ(r.at("DESCRICAO_FAMILIA").AsString(), "Bovinos");
  EXPECT_EQ(r.at("DESCRICAO_LINHA").AsString(), "Resfriados");
  EXPECT_EQ(r.at("DESCRICAO_PRODUTO").AsString(), "Picanha Cx 20 kg");
  EXPECT_EQ(r.at("UNIDADE_MEDIDA").AsString(), "KG");
  EXPECT_EQ(r.at("CODIGO_MATERIAL").AsInteger(), 100);
  EXPECT_EQ(r.at("SEQUENCIAL_PRODUTO").AsInteger(), 1);
  // A physical row belongs to no quota and carries 0. A quota row carries its quota's id, as 11 is
  // checked below, and that is the value the order detail takes to list the items sold against the
  // quota.
  EXPECT_EQ(r.at("ID_DISPONIBILIDADE_PRODUTO").AsInteger(), 0);
  EXPECT_EQ(rows[1].at("UNIDADE_MEDIDA").AsString(), "KG");  // no weight unit: the unit of measure

  Almoxarifados({10});
  auto cota = Run(stock_query::kSqlConsulta, stock_query::ParametrosConsulta(Filtro(true, 30)));
  ASSERT_EQ(cota.size(), 1u);
  EXPECT_EQ(cota[0].at("ID_DISPONIBILIDADE_PRODUTO").AsInteger(), 11);
}

// One expected detail row. chave begins with the order's and the item's sequence, so "1|11|1" is
// item 11 of order 1, whose visible number is 501. Keys of physical rows have a third part that
// may be empty, and quota keys stop at the item.
struct Detalhe {
  const char* chave;
  int64_t numero;
  double caixa, peso, expedidoCaixa, expedidoPeso;
  // An item with no cut has a null here, not a zero, which is why these are Variants and not
  // doubles.
  Variant pesoCorte, qtdeCorte;
  const char* situacao;  // nullptr: empty
};

// One opening of the order detail. idDisponibilidade is 0 for physical stock and a quota's id
// otherwise; pedido 0 takes all orders and another value takes the order with that sequence, not
// that number.
struct CasoDetalhe {
  const char* nome;
  bool cota;
  std::vector<int> almoxarifados;
  int diasEntrega;
  int64_t campanha;
  int64_t codigoProduto;
  int64_t idDisponibilidade;
  int64_t pedido;
  std::vector<Detalhe> linhas;  // in the statement's order where it is fixed
  // Totals count what is still to be shipped, not the sum of the column shown. Item 32 has 3 boxes
  // and 60 kg with 1 box and 20 kg shipped, so it adds 2 and 40; its cut is not taken off. Item 14
  // shows one box but adds none. Under quota 11, item 41 shows 147 kg but adds 7 * 20 = 140.
  double caixaTotal, pesoTotal;
};

TEST_F(StockStatementsTest, OrderDetailRowsAndTotalsMatchHandComputedValues) {
  // A default Variant is null and stands for the empty cut columns.
  const Variant nulo;
  const std::vector<CasoDetalhe> casos = {
      // 32: 3 boxes at the reservation's 60/3 kg, one shipped, one cut; 51: shipped in full;
      // 11: 10 boxes of 21 kg. 13 is a campaign item, 41 cancelled, 52 does not leave stock.
      {"physical 1001", false, {10}, 30, 0, 1001, 0, 0,
       {{"3|32|1", 503, 3, 60, 1, 20, nulo, Variant(1.0), "Aguardando Aprovação"},
        {"5|51|", 505, 2, 41, 2, 41, nulo, nulo, "Aprovado"},
        {"1|11|1", 501, 10, 210, 0, 0, nulo, nulo, "Aprovado"}},
       2 + 0 + 10, 40 + 0 + 210},
      {"physical 1001, one order", false, {10}, 30, 0, 1001, 0, 1,
       {{"1|11|1", 501, 10, 210, 0, 0, nulo, nulo, "Aprovado"}}, 10, 210},
      {"physical 1001 of campaign 7", false, {10}, 30, 7, 1001, 0, 0,
       {{"1|13|1", 501, 5, 105, 0, 0, nulo, nulo, "Aprovado"}}, 5, 105},
      {"physical 1001 without warehouses", false, {}, 30, 0, 1001, 0, 0, {}, 0, 0},
      // 12: 50 kg at 50/2 kg a box, cut 5 kg without an average weight (divisor 1);
      // 14: 4 kg of 10 kg boxes shows one box, cut 3 kg.
      {"physical 1002 by weight", false, {10}, 30, 0, 1002, 0, 0,
       {{"1|12|2", 501, 2, 50, 0, 0, Variant(5.0), Variant(5.0), "Aprovado"},
        {"1|14|", 501, 1, 4, 0, 0, Variant(3.0), Variant(1.0), "Aprovado"}},
       2 + 0, 50 + 4},
      {"physical 1002 with a later date and both companies", false, {10, 20}, 45, 0, 1002, 0, 0,
       {{"1|12|2", 501, 2, 50, 0, 0, Variant(5.0), Variant(5.0), "Aprovado"},
        {"1|14|", 501, 1, 4, 0, 0, Variant(3.0), Variant(1.0), "Aprovado"},
        {"2|21|2", 502, 5, 100, 0, 0, nulo, nulo, "Aguardando Aprovação"}},
       2 + 0 + 5, 50 + 4 + 100},
      // Items sold against quota 11, whatever their order's state: 41 (cancelled) 7 boxes of
      // 21 kg, 51 shipped (2 boxes of 20.5 kg), 52 three of 21 kg; pending at 20 kg a box.
      {"quota 11", true, {10}, 30, 0, 1001, 11, 0,
       {{"4|41", 504, 7, 147, 0, 0, nulo, nulo, nullptr},
        {"5|51", 505, 2, 41, 2, 41, nulo, nulo, "Aprovado"},
        {"5|52", 505, 3, 63, 0, 0, nulo, nulo, "Aprovado"}},
       7 + 0 + 3, 140 + 0 + 60},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Almoxarifados(c.almoxarifados);
    // The filter is built as for the search, and the product, quota and order narrow it down to
    // one grid row's detail.
    auto params = stock_query::ParametrosConsultaDetalhe(Filtro(c.cota, c.diasEntrega, c.campanha), c.codigoProduto,
                                                         c.idDisponibilidade, c.pedido);
    auto rows = Run(stock_query::kSqlConsultaDetalhe, params);
    ASSERT_EQ(rows.size(), c.linhas.size());
    // Rows are matched by key because the order is not fixed in each case. The count was checked
    // just above, so a repeated key would overwrite its row here and leave another expected key
    // missing, which the ASSERT below reports.
    std::map<std::string, Row> porChave;
    for (const Row& r : rows) porChave[r.at("CHAVE").AsString()] = r;
    for (size_t i = 0; i < c.linhas.size(); ++i) {
      const Detalhe& d = c.linhas[i];
      SCOPED_TRACE(d.chave);
      // This has to come before the lookup with [], which would insert an empty row for a missing
      // key.
      ASSERT_TRUE(porChave.count(d.chave));
      const Row& r = porChave[d.chave];
      EXPECT_EQ(r.at("NUMERO_PEDIDO").AsInteger(), d.numero);
      EXPECT_NEAR(r.at("QUANTIDADE_PEDIDO_CAIXA").AsFloat(), d.caixa, 1e-9);
      EXPECT_NEAR(r.at("QUANTIDADE_PEDIDO_PESO").AsFloat(), d.peso, 1e-9);
      EXPECT_NEAR(r.at("QUANTIDADE_EXPEDIDO_CAIXA").AsFloat(), d.expedidoCaixa, 1e-9);
      EXPECT_NEAR(r.at("QUANTIDADE_EXPEDIDO_PESO").AsFloat(), d.expedidoPeso, 1e-9);
      EXPECT_EQ(r.at("PESO_CORTE_NULO"), d.pesoCorte);
      EXPECT_EQ(r.at("QTDE_CORTE_NULO"), d.qtdeCorte);
      // The if and else need no braces, since the test macros are written to be used as single
      // statements.
      if (d.situacao) EXPECT_EQ(r.at("SITUACAO").AsString(), d.situacao);
      else EXPECT_TRUE(r.at("SITUACAO").IsNull());
      // The totals belong to the whole result and are repeated on each row, so each row is
      // compared with the same pair.
      EXPECT_NEAR(r.at("QUANTIDADE_PEDIDO_CAIXA_TOTAL").AsFloat(), c.caixaTotal, 1e-9);
      EXPECT_NEAR(r.at("QUANTIDADE_PEDIDO_PESO_TOTAL").AsFloat(), c.pesoTotal, 1e-9);
    }
    // Where the order is fixed (delivery date, then order number) the rows follow it.
    if (c.nome == std::string("physical 1001")) {
      // The case is picked by its full name, so renaming it turns this check off. Its rows come as
      // 503, 505, 501: order 501 is due in five days and comes last, where sorting by number alone
      // would put it first.
      for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].at("CHAVE").AsString(), c.linhas[i].chave);
    }
  }
}

TEST_F(StockStatementsTest, OrderDetailCarriesTheOrderClientAndValues) {
  Almoxarifados({10});
  auto rows = Run(stock_query::kSqlConsultaDetalhe,
                  stock_query::ParametrosConsultaDetalhe(Filtro(false, 30), 1001, 0, 1));
  ASSERT_EQ(rows.size(), 1u);
  const Row& r = rows[0];
  EXPECT_EQ(r.at("CODIGO_EMPRESA").AsInteger(), 1);
  EXPECT_EQ(r.at("SEQUENCIAL_PEDIDO").AsInteger(), 1);
  EXPECT_EQ(r.at("SEQUENCIAL_PRODUTO").AsInteger(), 1);
  EXPECT_EQ(r.at("RAZAO_SOCIAL_CLIENTE").AsString(), "Mercado Central");
  EXPECT_EQ(r.at("CIDADE").AsString(), "São Paulo");
  EXPECT_EQ(r.at("RAZAO_SOCIAL_REPRESENTANTE").AsString(), "Rep Um Ltda");
  EXPECT_EQ(r.at("USUARIO_DIGITACAO").AsString(), "VENDEDOR");
  EXPECT_EQ(r.at("VALIDA_COTA_ESTOQUE").AsInteger(), 1);
  EXPECT_EQ(r.at("UNIDADE_MEDIDA").AsString(), "KG");
  // The value uses the product's net weight of 20 kg a box, giving 5000, and not the 21 kg a box
  // that makes this item's ordered weight 210.
  EXPECT_NEAR(r.at("VALOR_TOTAL").AsFloat(), 25.0 * 10 * 20, 1e-9);  // by boxes: times the net weight
  EXPECT_NEAR(r.at("DATA_EMISSAO").AsDateTime(), Hoje() - 2, 1e-9);
  EXPECT_NEAR(r.at("DATA_ENTREGA").AsDateTime(), Hoje() + 5, 1e-9);
}

TEST_F(StockStatementsTest, OneProductRefreshGivesThatProductsOwnFigures) {
  // The arguments are the ones the search returns for 1001: material 100, product sequence 1,
  // company 1. The expected figures are the same constant the full search is held to, so a
  // refreshed row must agree with the one it replaces. The warehouse list is not set here.
  auto rows = Run(stock_query::kSqlAtualizaGrid,
                  stock_query::ParametrosAtualizaGrid(100, 1, 1, Filtro(false, 30)));
  ASSERT_EQ(rows.size(), 1u);
  ExpectFiguras(rows[0], k1001Empresa1, "1001/1", false);
}

TEST_F(StockStatementsTest, CampaignListStartsWithNoneAndHoldsCampaignsInForce) {
  auto rows = Run(stock_query::kSqlCampanhaFIFO, {{"codigo_empresa", 1}});
  // The exact count also shows that no campaign other than 7 is offered to company 1.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("ID_CAMPANHA_FIFO").AsInteger(), 0);
  EXPECT_EQ(rows[0].at("DESCRICAO").AsString(), "Nenhuma");
  // The "Nenhuma" row is not a real campaign and has no start date, so readers of this list must
  // accept a null there.
  EXPECT_TRUE(rows[0].at("DATA_VIGENCIA_INICIAL").IsNull());
  EXPECT_EQ(rows[1].at("ID_CAMPANHA_FIFO").AsInteger(), 7);
  EXPECT_EQ(rows[1].at("DESCRICAO").AsString(), "(7) Giro de Estoque");
}

TEST_F(StockStatementsTest, LastStockUpdateIsTheFirstMatchingJob) {
  auto rows = Run(stock_query::kSqlUltimaAtualizacaoEstoque, {});
  ASSERT_FALSE(rows.empty());
  // 9.75 / 24 of a day is 09:45, fifteen minutes before the fixed clock. The result may hold more
  // rows, and the first one is the answer.
  EXPECT_NEAR(rows[0].at("LAST_DATE").AsDateTime(), Hoje() + 9.75 / 24, 1e-9);
}

TEST_F(StockStatementsTest, EmployeeSettingsMatchTheUserNameExactly) {
  // The two names differ in one place, where one has an underscore. In a LIKE pattern an
  // underscore matches any character, so a search by LIKE would find both rows and the exact
  // comparison finds one.
  s_->Exec("INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, BASE_ESTOQUE_COMERCIAL) VALUES ('JOAOXSILVA', 'C')");
  s_->Exec("INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, BASE_ESTOQUE_COMERCIAL) VALUES ('JOAO_SILVA', 'F')");
  auto rows = Run(stock_query::kSqlFuncionario, {{"usuario", "JOAO_SILVA"}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("BASE_ESTOQUE_COMERCIAL").AsString(), "F");

  oracle::Binds b{{"base_estoque_comercial", "C"}, {"usuario", "JOAO_SILVA"}};
  s_->Execute(stock_query::kSqlAtualizaBaseEstoque, b);
  // The count of 1 proves the exact match for the update, since the other row holds C both before
  // and after it.
  EXPECT_EQ(s_->RowsAffected(), 1);
  EXPECT_EQ(s_->QueryValue("SELECT BASE_ESTOQUE_COMERCIAL FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = 'JOAOXSILVA'")
                .AsString(),
            "C");
}

// The type chooses the unit: U gives boxes and P gives kg, so item 32 yields 1 or 20, the same
// shipped figures as in the order detail. An item with nothing shipped and an unknown type such as
// X both give 0.
TEST_F(StockStatementsTest, ItemFunctionsGiveShippedQuantities) {
  struct Caso {
    int item;
    const char* tipo;
    double esperado;
  };
  for (const Caso& c : std::vector<Caso>{{32, "U", 1}, {32, "P", 20}, {51, "P", 41}, {11, "U", 0}, {51, "X", 0}}) {
    EXPECT_NEAR(s_->QueryValue("SELECT VELKA_VEN.PKG_ITEM_PEDIDO.VOLUMETOTALEXPEDIDO(:1, :2) FROM DUAL", {c.item, c.tipo})
                    .AsFloat(),
                c.esperado, 1e-9)
        << c.item << c.tipo;
  }
}

// The average weight of one volume: of the stock in the warehouse, else in the company, else the
// product's net weight, whatever quota the product has.
TEST_F(StockStatementsTest, AverageWeightIsThatOfOneVolume) {
  // This puts 500 kg in 20 volumes into warehouse 11, an average of 25. It also changes the
  // company's average for product 2: with the 300 kg in 30 volumes already there it becomes 800 /
  // 50 = 16, which is what a warehouse without stock falls back to.
  s_->Exec("INSERT INTO VELKA_MAT.SALDO_ESTOQUE (CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, "
           "PESO_ESTOQUE, QUANTIDADE_ESTOQUE) VALUES (1, 11, 2, 500, 20)");
  struct Caso {
    const char* nome;
    int produto, empresa, almoxarifado;
    Variant esperado;
  };
  // The first case would give 10 if the 1000 kg in stock were divided by the quota's 100 boxes;
  // divided by its own 50 volumes it gives 20. Company 2 has 210 / 20 = 10.5, and asking for
  // warehouse 10, which is not one of its own, falls back to that figure.
  const std::vector<Caso> casos = {
      {"stock in the warehouse (a quota of 100 boxes in force)", 1, 1, 10, Variant(20.0)},
      {"the warehouse's own stock", 2, 1, 11, Variant(25.0)},
      {"no stock in the warehouse: the company's", 2, 1, 99, Variant(16.0)},
      {"a warehouse of another company: the company's", 2, 2, 10, Variant(10.5)},
      {"no volumes in stock: the net weight", 3, 1, 10, Variant(25.0)},
      {"no stock in the company: the net weight", 1, 2, 20, Variant(20.0)},
      {"an unknown product", 99, 1, 10, Variant()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Variant v = s_->QueryValue("SELECT VELKA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO(:1, :2, SYSDATE, :3) FROM DUAL",
                               {c.produto, c.empresa, c.almoxarifado});
    // An unknown product must give null and not zero, so that case is checked for null and never
    // compared as a number.
    if (c.esperado.IsNull()) EXPECT_TRUE(v.IsNull()) << v.AsString();
    else EXPECT_NEAR(v.AsFloat(), c.esperado.AsFloat(), 1e-9);
  }
}

}  // namespace
