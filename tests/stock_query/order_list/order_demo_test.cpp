// The demo orders: every demo company lists, among today's orders, one of each situation the list
// colours, with its items; and the orders made by the stock demo keep what the stock screen reads.
#include "erpdb/demo/stock_orders_demo.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "erpdb/demo/stock_demo.h"
#include "erpdb/erpdb.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/oracle/stand_in.h"
#include "stock_query/order_list/pedido_statements.h"

void Demo_stock_orders_saldo_demo(oracle::StandInSession& s, const erpdb::DemoOptions& options);

namespace {

using core::Variant;

class OrderDemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cfg = erpdb::DefaultSettings();
    db = erpdb::CreateFreshDatabase(cfg);
    db->SetClock(std::make_shared<core::FixedClock>(core::EncodeDateTime(2026, 3, 10, 10, 0, 0)));
    s = db->Connect(cfg.user, cfg.password);
    erpdb::StockDemoSize z;
    z.products = 60;
    z.warehouses = 3;
    z.orderItems = 400;
    z.companies = 2;
    erpdb::FillStockDemo(*s, z);
    erpdb::FillOrderDemo(*s);
    Demo_stock_orders_saldo_demo(*s, {});
  }
  static void TearDownTestSuite() {
    s.reset();
    db.reset();
  }

  // SITUACAO_PED -> order numbers of the company's list for one issue day (all days when 0).
  static std::map<std::string, std::set<int64_t>> Lista(int empresa, core::TDateTime dia) {
    std::string sql = stock_query::SqlPedidos();
    if (dia != 0) {
      sql.replace(sql.find("/*FILTRO_DATA*/"), 15, stock_query::kFiltroDataPedido);
      sql.replace(sql.find("/*FILTRO_DATA*/"), 15, stock_query::kFiltroDataPedido);
    }
    oracle::Binds binds = {{"CODIGO_EMPRESA", empresa},        {"SOMENTE_AGUARDANDO_LIBERACAO", 0},
                           {"CONSULTA", 0},                    {"TIPO_DATA", 0},
                           {"DATA", Variant::DateTime(dia)},   {"DATA_FINAL", Variant::DateTime(dia)},
                           {"REGIAO_VENDA", 0},                {"CODIGO_EQUIPE_VENDA", 0}};
    auto cur = s->Execute(sql, binds);
    size_t sit = 0, num = 0;
    for (size_t i = 0; i < cur->Columns().size(); ++i) {
      if (cur->Columns()[i].name == "SITUACAO_PED") sit = i;
      if (cur->Columns()[i].name == "NUMERO_PEDIDO") num = i;
    }
    std::map<std::string, std::set<int64_t>> v;
    while (cur->Next()) v[cur->Value(sit).AsString()].insert(cur->Value(num).AsInteger());
    return v;
  }

  static inline erpdb::Settings cfg;
  static inline std::shared_ptr<oracle::StandInDatabase> db;
  static inline std::unique_ptr<oracle::StandInSession> s;
};

TEST_F(OrderDemoTest, EveryCompanyListsTodayAnOrderOfEachSituation) {
  const std::vector<std::string> situacoes = {"Pendente",  "Incompleto", "Aprovado",  "Em Expedição",
                                              "Expedido",  "Faturado",   "Cancelado", "Reprovado"};
  for (int empresa : {1, 2}) {
    auto lista = Lista(empresa, core::EncodeDate(2026, 3, 10));
    for (const std::string& sit : situacoes)
      EXPECT_FALSE(lista[sit].empty()) << "company " << empresa << ": " << sit;
    EXPECT_EQ(lista.count(""), 0u) << "company " << empresa << " lists an order without situation";
    // The made-for-today ones by their numbers: 7001nn for company 1, 7002nn for company 2.
    const int64_t base = 700000 + empresa * 100;
    EXPECT_TRUE(lista["Pendente"].count(base + 1));
    EXPECT_TRUE(lista["Incompleto"].count(base + 2));
    EXPECT_TRUE(lista["Em Expedição"].count(base + 4));
    EXPECT_TRUE(lista["Expedido"].count(base + 5));
    EXPECT_TRUE(lista["Faturado"].count(base + 6));
  }
}

TEST_F(OrderDemoTest, OrdersOfEveryDayHaveItemsAndTheStockDemosSituations) {
  auto lista = Lista(1, 0);
  size_t total = 0;
  for (auto& [sit, numeros] : lista) total += numeros.size();
  EXPECT_GT(total, 40u);
  EXPECT_GT(lista["Pendente"].size(), 5u);
  EXPECT_GT(lista["Expedido"].size(), 2u);
  EXPECT_EQ(s->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO P WHERE NOT EXISTS "
                          "(SELECT 1 FROM VELKA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)")
                .AsInteger(),
            0);
  // Every order the stock demo invoiced has its invoice and its shipped loading list.
  EXPECT_EQ(s->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO P WHERE P.SITUACAO = 'F' AND NOT EXISTS "
                          "(SELECT 1 FROM VELKA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)")
                .AsInteger(),
            0);
  EXPECT_EQ(s->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO IS NOT NULL AND NOT "
                          "EXISTS (SELECT 1 FROM VELKA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO)")
                .AsInteger(),
            0);
}

// Any demo order can be saved again as far as its charge kind goes: its client may use it, or, for a
// client without kinds of its own, its agent.
TEST_F(OrderDemoTest, EveryOrdersChargeKindIsOneItsClientOrAgentMayUse) {
  EXPECT_EQ(s->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO P WHERE NOT EXISTS "
                          "(SELECT 1 FROM VELKA_FIN.ESPECIE_COBRANCA_CLIENTE E WHERE E.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
                          "AND E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA) AND (EXISTS "
                          "(SELECT 1 FROM VELKA_FIN.ESPECIE_COBRANCA_CLIENTE E WHERE E.CODIGO_CLIENTE = P.CODIGO_CLIENTE) "
                          "OR NOT EXISTS (SELECT 1 FROM VELKA_FIN.ESPECIE_COBRANCA_REPRES R "
                          "WHERE R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE "
                          "AND R.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA))")
                .AsInteger(),
            0);
}

// Today's quota reaches the balance of company 2's sales teams, with some products left out of a
// team and never more sold than a share holds; company 1, whose quota goes by product, gets no
// region shares (its stock figures would count them).
TEST_F(OrderDemoTest, TodaysQuotaIsSharedOutToTheSalesTeams) {
  auto cotas = [&](const char* tabela, const char* grupo, int empresa) {
    std::map<int64_t, std::vector<int64_t>> v;
    auto c = s->Query(std::string("SELECT G.") + grupo +
                          ", SUM(CASE WHEN G.QUANTIDADE_INICIAL > 0 THEN 1 ELSE 0 END), "
                          "SUM(CASE WHEN G.QUANTIDADE_INICIAL > 0 THEN 0 ELSE 1 END), "
                          "SUM(CASE WHEN G.VENDIDO > NVL(G.QUANTIDADE_INICIAL, 0) + NVL(G.QUANTIDADE_REALOCADA, 0) "
                          "THEN 1 ELSE 0 END) FROM " +
                          tabela +
                          " G, VELKA_VEN.DISPONIBILIDADE_PRODUTO DP, VELKA_VEN.DISPONIBILIDADE_VENDA DV "
                          "WHERE DP.ID_DISPONIBILIDADE_PRODUTO = G.ID_DISPONIBILIDADE_PRODUTO "
                          "AND DV.ID_DISPONIBILIDADE_VENDA = DP.ID_DISPONIBILIDADE_VENDA AND DV.CODIGO_EMPRESA = :1 "
                          "AND DV.DATA = TRUNC(SYSDATE) AND DV.ID_CAMPANHA_FIFO IS NULL GROUP BY G." +
                          grupo,
                      {empresa});
    while (c->Next())
      v[c->Value(0).AsInteger()] = {c->Value(1).AsInteger(), c->Value(2).AsInteger(), c->Value(3).AsInteger()};
    return v;
  };
  // Per team: products listed, products left out, shares oversold.
  const auto equipes = cotas("VELKA_VEN.DISPONIBILIDADE_EQUIPE_VENDA", "ID_EQUIPE_VENDA", 2);
  ASSERT_EQ(equipes.size(), 2u);
  int64_t deixados = 0;
  for (const auto& [equipe, n] : equipes) {
    EXPECT_GT(n[0], 0) << "team " << equipe;
    EXPECT_EQ(n[2], 0) << "team " << equipe;
    deixados += n[1];
  }
  EXPECT_GT(deixados, 0);
  EXPECT_TRUE(cotas("VELKA_VEN.DISPONIBILIDADE_REGIAO", "SEQUENCIAL_REGIAO_VENDA", 1).empty());
  EXPECT_TRUE(cotas("VELKA_VEN.DISPONIBILIDADE_EQUIPE_VENDA", "ID_EQUIPE_VENDA", 1).empty());
}

}  // namespace
