// The demo company: the same for the same seed, and rich enough for every part of the stock screen.
#include "erpdb/demo/stock_demo.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "erpdb/erpdb.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/oracle/stand_in.h"
#include "stock_query/stock_statements.h"

namespace {

using core::Variant;

struct Demo {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  std::shared_ptr<oracle::StandInDatabase> db;
  std::unique_ptr<oracle::StandInSession> s;

  explicit Demo(uint64_t seed) {
    db = erpdb::CreateFreshDatabase(cfg);
    db->SetClock(std::make_shared<core::FixedClock>(core::EncodeDateTime(2026, 3, 10, 10, 0, 0)));
    s = db->Connect(cfg.user, cfg.password);
    erpdb::StockDemoSize z;
    z.seed = seed;
    z.products = 120;
    z.warehouses = 4;
    z.orderItems = 900;
    z.companies = 3;
    erpdb::FillStockDemo(*s, z);
  }

  // A digest of what the screen reads: counts and sums of the tables behind each figure.
  std::string Digest() {
    std::string out;
    for (const char* sql :
         {"SELECT COUNT(*), SUM(PESO_LIQUIDO), SUM(PRINCIPAL) FROM VELKA_VEN.PRODUTO",
          "SELECT COUNT(*), SUM(PESO_ESTOQUE), SUM(QUANTIDADE_BLOQUEADA) FROM VELKA_MAT.SALDO_ESTOQUE",
          "SELECT COUNT(*), SUM(QUANTIDADE), SUM(VALOR_UNITARIO) FROM VELKA_VEN.ITEM_PEDIDO",
          "SELECT COUNT(*), SUM(QUANTIDADE_RESERVADA_PESO) FROM VELKA_VEN.ESTOQUE_RESERVADO",
          "SELECT COUNT(*), SUM(QUANTIDADE), SUM(QUANTIDADE_VENDA) FROM VELKA_VEN.DISPONIBILIDADE_PRODUTO",
          "SELECT COUNT(*), SUM(VENDIDO) FROM VELKA_VEN.DISPONIBILIDADE_REGIAO",
          "SELECT COUNT(*), SUM(QUANTIDADE_DISPONIVEL) FROM VELKA_VEN.CAMPANHA_FIFO_ITEM",
          "SELECT COUNT(*), SUM(CODIGO_CLIENTE * 0 + LENGTH(NOME_FANTAZIA)) FROM VELKA_FIN.CLIENTE"}) {
      auto cur = s->Query(sql);
      while (cur->Next())
        for (size_t i = 0; i < cur->Columns().size(); ++i) out += cur->Value(i).AsString() + ";";
    }
    return out;
  }

  int64_t Count(const std::string& sql, const std::vector<Variant>& values = {}) {
    return s->QueryValue(sql, values).AsInteger();
  }

  int64_t Rows(const char* sql, const stock_query::Parametros& params) {
    oracle::Binds binds;
    for (const auto& p : params) binds.push_back({p.nome, p.valor});
    auto cur = s->Execute(sql, binds);
    int64_t n = 0;
    while (cur->Next()) ++n;
    return n;
  }

  void Almoxarifados(int empresa) {
    s->Exec("DELETE FROM VELKA.CLAUSULA_IN WHERE CHAVE = 1");
    s->Exec("INSERT INTO VELKA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, CODIGO_ALMOXARIFADO FROM VELKA_MAT.ALMOXARIFADO "
            "WHERE CODIGO_EMPRESA = :1",
            {empresa});
  }
};

TEST(StockDemoTest, SameSeedSameCompanyOtherSeedAnother) {
  Demo a(7), b(7), c(8);
  const std::string digest = a.Digest();
  EXPECT_EQ(digest, b.Digest());
  EXPECT_NE(digest, c.Digest());
}

TEST(StockDemoTest, HoldsWhatEveryPartOfTheScreenShows) {
  Demo d(7);
  // Products sold by weight and by boxes, with variants that are not principal.
  EXPECT_GT(d.Count("SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE TIPO_UNIDADE_MEDIDA = 'P'"), 0);
  EXPECT_GT(d.Count("SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE TIPO_UNIDADE_MEDIDA = 'U'"), 0);
  EXPECT_GT(d.Count("SELECT COUNT(*) FROM VELKA_VEN.PRODUTO WHERE PRINCIPAL = 0"), 0);
  // Open orders loose and by loading list, cuts, shipped volumes.
  EXPECT_GT(d.Count("SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE MODO_EMBARQUE = 'L'"), 0);
  EXPECT_GT(d.Count("SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE QUANTIDADE_CORTE > 0"), 0);
  EXPECT_GT(d.Count("SELECT COUNT(*) FROM VELKA_VEN.VOLUME_EXPEDIDO"), 0);
  // Items that make no stock exit, and none of them holds a reservation: its weight would count in
  // the product's figures while the order details leave the item out.
  EXPECT_GT(d.Count("SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE GERA_SAIDA_ESTOQUE = 0"), 0);
  EXPECT_EQ(d.Count("SELECT COUNT(*) FROM VELKA_VEN.ESTOQUE_RESERVADO R JOIN VELKA_VEN.ITEM_PEDIDO I ON "
                    "I.SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO WHERE I.GERA_SAIDA_ESTOQUE = 0"),
            0);
  // Every company the user sees has a name, settings and warehouses.
  EXPECT_EQ(d.Count("SELECT COUNT(*) FROM VELKA.EMPRESAS_PERMITIDAS"), 3);
  EXPECT_EQ(d.Count("SELECT COUNT(*) FROM VELKA.EMPRESAS_PERMITIDAS E WHERE NOT EXISTS (SELECT 1 FROM "
                    "VELKA_FIS.EMPRESA F WHERE F.CODIGO_EMPRESA = E.CODIGO_EMPRESA) OR NOT EXISTS (SELECT 1 FROM "
                    "VELKA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"),
            0);
  EXPECT_EQ(d.s->QueryValue("SELECT BASE_ESTOQUE_COMERCIAL FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = USER").AsString(),
            "F");

  stock_query::FiltroConsulta f;
  f.data_entrega = core::EncodeDate(2026, 3, 10) + 30;
  d.Almoxarifados(1);
  EXPECT_GT(d.Rows(stock_query::kSqlConsulta, stock_query::ParametrosConsulta(f)), 20);
  f.base_cota = true;
  f.cota_estoque_segmentar = "P";
  EXPECT_GT(d.Rows(stock_query::kSqlConsulta, stock_query::ParametrosConsulta(f)), 5);
  d.Almoxarifados(2);
  f.cota_estoque_segmentar = "R";
  EXPECT_GT(d.Rows(stock_query::kSqlConsulta, stock_query::ParametrosConsulta(f)), 5);
  d.Almoxarifados(3);
  f.cota_estoque_segmentar = "S";
  EXPECT_GT(d.Rows(stock_query::kSqlConsulta, stock_query::ParametrosConsulta(f)), 5);

  // A campaign in force beside "Nenhuma", with a quota of its own.
  EXPECT_EQ(d.Rows(stock_query::kSqlCampanhaFIFO, {{"codigo_empresa", 1}}), 2);
  d.Almoxarifados(1);
  f.cota_estoque_segmentar = "P";
  f.id_campanha_fifo = d.Count("SELECT MIN(ID_CAMPANHA_FIFO) FROM VELKA_VEN.CAMPANHA_FIFO WHERE CODIGO_EMPRESA = 1");
  EXPECT_GT(d.Rows(stock_query::kSqlConsulta, stock_query::ParametrosConsulta(f)), 0);

  // Order details behind the product with the most reserved items.
  f = {};
  f.data_entrega = core::EncodeDate(2026, 3, 10) + 30;
  Variant codigo = d.s->QueryValue(
      "SELECT P.CODIGO_PRODUTO FROM VELKA_VEN.ESTOQUE_RESERVADO R JOIN VELKA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = "
      "R.SEQUENCIAL_PRODUTO_PRINCIPAL GROUP BY P.CODIGO_PRODUTO ORDER BY COUNT(*) DESC, P.CODIGO_PRODUTO");
  d.s->Exec("INSERT INTO VELKA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, CODIGO_ALMOXARIFADO FROM VELKA_MAT.ALMOXARIFADO "
            "WHERE CODIGO_EMPRESA <> 1");
  EXPECT_GT(d.Rows(stock_query::kSqlConsultaDetalhe, stock_query::ParametrosConsultaDetalhe(f, codigo, 0)), 0);
  EXPECT_EQ(d.Rows(stock_query::kSqlUltimaAtualizacaoEstoque, {}), 1);
}

// The demo prices every item per kg, as its products are weighed in kg: a product's average price
// of the day lies among the prices of its items of the day.
TEST(StockDemoTest, AveragePricesAreAmongTheDaysPricesPerKg) {
  Demo d(7);
  stock_query::FiltroConsulta f;
  f.data_entrega = core::EncodeDate(2026, 3, 10) + 30;
  f.base_cota = true;
  f.cota_estoque_segmentar = "P";
  d.Almoxarifados(1);
  oracle::Binds binds;
  for (const auto& p : stock_query::ParametrosConsulta(f)) binds.push_back({p.nome, p.valor});
  auto cur = d.s->Execute(stock_query::kSqlConsulta, binds);
  int precos = 0;
  while (cur->Next()) {
    std::map<std::string, Variant> r;
    for (size_t i = 0; i < cur->Columns().size(); ++i) r[cur->Columns()[i].name] = cur->Value(i);
    if (r["PRECO_MEDIO"].AsFloat() == 0) continue;
    ++precos;
    auto faixa = d.s->Query(
        "SELECT MIN(I.VALOR_UNITARIO), MAX(I.VALOR_UNITARIO) FROM VELKA_VEN.ITEM_PEDIDO I JOIN VELKA_VEN.PEDIDO P "
        "ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO WHERE I.SEQUENCIAL_PRODUTO = :1 AND P.CODIGO_EMPRESA = :2 "
        "AND P.SITUACAO <> 'C' AND TRUNC(P.DATA_EMISSAO) = TRUNC(SYSDATE)",
        {r["SEQUENCIAL_PRODUTO"], r["CODIGO_EMPRESA"]});
    ASSERT_TRUE(faixa->Next());
    EXPECT_GE(r["PRECO_MEDIO"].AsFloat(), faixa->Value(0).AsFloat() - 0.01) << r["CODIGO_PRODUTO"].AsString();
    EXPECT_LE(r["PRECO_MEDIO"].AsFloat(), faixa->Value(1).AsFloat() + 0.01) << r["CODIGO_PRODUTO"].AsString();
  }
  EXPECT_GT(precos, 3);
}

// A company past 9,000 products: its codes run on past the range of the demo's named products
// (the kit 19001, 19440, 19441), so that every code stands once at every size.
TEST(StockDemoTest, ProductCodesStayOutOfTheNamedProductsRangeAndStandOnce) {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  auto db = erpdb::CreateFreshDatabase(cfg);
  auto s = db->Connect(cfg.user, cfg.password);
  erpdb::StockDemoSize z;
  z.products = 9100;
  z.warehouses = 2;
  z.orderItems = 10;
  z.companies = 1;
  erpdb::FillStockDemo(*s, z);
  EXPECT_EQ(s->QueryValue("SELECT COUNT(DISTINCT CODIGO_PRODUTO) FROM VELKA_VEN.PRODUTO").AsInteger(), 9100);
  EXPECT_EQ(s->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PRODUTO WHERE CODIGO_PRODUTO BETWEEN 19000 AND 19999").AsInteger(), 0);
  EXPECT_EQ(s->QueryValue("SELECT MIN(CODIGO_PRODUTO) || ' ' || MAX(CODIGO_PRODUTO) FROM VELKA_VEN.PRODUTO").AsString(),
            "10001 20100");
  EXPECT_EQ(s->QueryValue("SELECT CODIGO_PRODUTO FROM VELKA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 8999").AsInteger(), 18999)
      << "the first 8,999 keep their codes";
}

}  // namespace
