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

}  // namespace
