// The order list as the user waits for it: "Localiza" on the shown list of a demo company with
// 50,000 orders and 500,000 items, and of one with 200,000 orders and 400,000 items (today's orders
// listed, their items summed), then one order expanded. The floor is a plain SQLite statement
// written for the orders' date index on a connection of its own to the same file: the same orders
// in the same order with their items summed, and the expanded order's items; checked to give the
// rows the list shows. Both in the same iteration; wall and CPU times printed, the ratio last.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "erpdb/demo/stock_demo.h"
#include "erpdb/demo/stock_orders_demo.h"
#include "erpdb/erpdb.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/core/strings.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "spread.h"

namespace {

constexpr int kDias = 365;  // the orders' issue dates spread over a year back from today

// The bulk of the orders, in one transaction of the stand-in.
void Pedidos(oracle::StandInSession& s, double hoje, int pedidos, int itensPorPedido) {
  s.StartTransaction();
  const char* situacoes[] = {"E", "A", "A", "F", "C"};
  for (int n = 0; n < pedidos; ++n) {
    const int64_t seq = 2000000 + n;
    s.Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, "
           "FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA, "
           "SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, SITUACAO_SINTEGRA) "
           "VALUES (:1, :1, 1, :2, :3, 1, :4, 1, 1, 1, 1, 1, 1, 'H')",
           {seq, core::Variant::DateTime(hoje - n % kDias + 0.4), situacoes[n % 5], 1 + n % 10});
    for (int k = 0; k < itensPorPedido; ++k)
      s.Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
             "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, "
             "MODO_EMBARQUE) VALUES (:1, :2, :3, :4, :5, :5, 20, :6, 0, 'L')",
             {seq * 10 + k, seq, 1 + (n + k) % 100, k % 2 ? "U" : "P", 5 + k, 10 + k});
  }
  s.Commit();
}

// ---- the floor ------------------------------------------------------------------------------------

// The company's orders issued in the days asked, that the user may see (no sales team, or one
// of the user's), newest number first, with their items summed.
const char* const kPedidosSql = R"SQL(
SELECT p.sequencial_pedido, p.numero_pedido, p.data_emissao, p.situacao, cli.razao_social, rep.razao_social,
       cat.descricao, COUNT(it.sequencial_item_pedido), SUM(it.quantidade * it.valor_unitario), SUM(it.quantidade)
  FROM "VELKA_VEN.PEDIDO" p
  JOIN "VELKA_FIN.REPRESENTANTE" rep ON rep.codigo_representante = p.codigo_representante
  JOIN "VELKA_FIN.CLIENTE" cli ON cli.codigo_cliente = p.codigo_cliente
  JOIN "VELKA_VEN.CATEGORIA_PEDIDO" cat ON cat.sequencial_categoria_pedido = p.sequencial_categoria_pedido
  LEFT JOIN "VELKA_VEN.ITEM_PEDIDO" it ON it.sequencial_pedido = p.sequencial_pedido
 WHERE p.codigo_empresa = ?1 AND p.data_emissao >= ?2 AND p.data_emissao < ?3 + 1 AND p.sequencial_pedido > 0
   AND (p.id_equipe_venda IS NULL OR EXISTS (SELECT 1 FROM "VELKA_VEN.EQUIPE_VENDA_USUARIO" u
                                              WHERE u.id_equipe_venda = p.id_equipe_venda AND u.username = ?4))
 GROUP BY p.sequencial_pedido
 ORDER BY p.numero_pedido DESC)SQL";
const char* const kItensSql = R"SQL(
SELECT it.sequencial_item_pedido, pr.codigo_produto, pr.nome, it.quantidade, it.valor_unitario,
       ROUND(it.quantidade * it.valor_unitario, 2)
  FROM "VELKA_VEN.ITEM_PEDIDO" it JOIN "VELKA_VEN.PRODUTO" pr ON pr.sequencial_produto = it.sequencial_produto
 WHERE it.sequencial_pedido = ?1 ORDER BY it.sequencial_item_pedido)SQL";

class Piso {
 public:
  explicit Piso(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, kPedidosSql, -1, &pedidos_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, kItensSql, -1, &itens_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("the floor: ") + sqlite3_errmsg(db_));
  }
  ~Piso() {
    sqlite3_finalize(pedidos_);
    sqlite3_finalize(itens_);
    sqlite3_close(db_);
  }
  // The orders' keys in their order, and the first one's items stepped.
  std::vector<int64_t> Lista(int empresa, double de, double ate, const std::string& usuario) {
    std::vector<int64_t> chaves;
    sqlite3_bind_int(pedidos_, 1, empresa);
    sqlite3_bind_double(pedidos_, 2, de);
    sqlite3_bind_double(pedidos_, 3, ate);
    sqlite3_bind_text(pedidos_, 4, usuario.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(pedidos_) == SQLITE_ROW) {
      chaves.push_back(sqlite3_column_int64(pedidos_, 0));
      for (int c = 1; c < 10; ++c) benchmark::DoNotOptimize(sqlite3_column_text(pedidos_, c));
    }
    sqlite3_reset(pedidos_);
    if (!chaves.empty()) {
      sqlite3_bind_int64(itens_, 1, chaves.front());
      while (sqlite3_step(itens_) == SQLITE_ROW)
        for (int c = 0; c < 6; ++c) benchmark::DoNotOptimize(sqlite3_column_text(itens_, c));
      sqlite3_reset(itens_);
    }
    return chaves;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* pedidos_ = nullptr;
  sqlite3_stmt* itens_ = nullptr;
};

struct Lista {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  std::shared_ptr<oracle::StandInDatabase> db;
  std::unique_ptr<oracle::StandInDriver> driver;
  std::unique_ptr<oracle::StandInSession> s;
  spine::TDataModule_Library* module = nullptr;
  stock_query::TF_DigitacaoPedido* form = nullptr;
  std::unique_ptr<Piso> piso;
  const int pedidos, itensPorPedido;

  Lista(int pedidos_, int itens) : pedidos(pedidos_), itensPorPedido(itens) {
    db = erpdb::CreateFreshDatabase(cfg);
    driver = erpdb::MakeDriver();
    db::TDatabase::SetDefaultDriver(driver.get());
    s = db->Connect(cfg.user, cfg.password);
    erpdb::StockDemoSize z;
    z.products = 100;
    z.orderItems = 200;
    z.companies = 2;
    z.user = cfg.user;
    erpdb::FillStockDemo(*s, z);
    erpdb::FillOrderDemo(*s, cfg.user);
    Pedidos(*s, core::DateOf(db->Now()), pedidos, itensPorPedido);
    s->Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(1); END;");
    spine::ConnectionSettings settings{db->Path(), cfg.user, cfg.password, cfg.rolePassword};
    module = new spine::TDataModule_Library(nullptr, settings, "/nonexistent");
    spine::DataModule_Library = module;
    module->Database1.SetHandle(s.get());
    form = ui::CreateForm<stock_query::TF_DigitacaoPedido>(nullptr);
    form->Show();
    piso = std::make_unique<Piso>(db->Path());
  }
  ~Lista() {
    ui::TComponent::Free(form);
    spine::DataModule_Library = nullptr;
    ui::TComponent::Free(module);
    db::TDatabase::SetDefaultDriver(nullptr);
  }
  // The user's wait: the search, then the first order's items.
  void Abre() {
    form->B_Localiza->Click();
    form->view_Pedido->ViewData().RowOfRecord(0)->Expand(false);
  }
  // The floor on the list's own dates, company and user; true when it found the orders the list
  // shows, in its order.
  bool DoPiso() {
    const db::TQuery& q = form->MainTable;
    const std::vector<int64_t> chaves =
        piso->Lista(static_cast<int>(q.ParamByName("CODIGO_EMPRESA").Value().AsInteger()),
                    core::DateOf(q.ParamByName("DATA").Value().AsFloat()),
                    core::DateOf(q.ParamByName("DATA_FINAL").Value().AsFloat()), core::UpperCase(cfg.user));
    return chaves == Mostrados();
  }
  std::vector<int64_t> Mostrados() {
    std::vector<int64_t> chaves;
    db::TQuery& q = form->MainTable;
    q.DisableControls();
    for (q.First(); !q.Eof(); q.Next()) chaves.push_back(q.FieldByName("SEQUENCIAL_PEDIDO").AsInteger());
    q.First();
    q.EnableControls();
    return chaves;
  }
};

struct Resultado {
  Tempos lista, piso;
  std::vector<double> razao;
  int linhas = 0;
};
std::map<int, Resultado> g_resultados;

void BM_AbreLista(benchmark::State& state) {
  const int pedidos = static_cast<int>(state.range(0));
  // One company at a time (the library has one data module), kept for the runs of its size.
  static Lista* lista = nullptr;
  if (!lista || lista->pedidos != pedidos) {
    delete lista;
    lista = new Lista(pedidos, pedidos > 100000 ? 2 : 10);
  }
  Resultado& r = g_resultados[pedidos];
  Tempos nossa, piso;
  for (auto _ : state) {
    Cronometro c;
    lista->Abre();
    nossa.Add(c);
    c.Restart();
    const bool mesmos = lista->DoPiso();
    piso.Add(c);
    if (!mesmos) {
      state.SkipWithError("the floor found other orders than the list shows");
      return;
    }
  }
  r.lista.Add(nossa.MedianWall(), Tempos::Median(nossa.cpu));
  r.piso.Add(piso.MedianWall(), Tempos::Median(piso.cpu));
  r.razao.push_back(nossa.MedianWall() / piso.MedianWall());
  r.linhas = lista->form->MainTable.RecordCount();
  state.counters["rows"] = r.linhas;
  state.counters["list_ms"] = nossa.MedianWall();
  state.counters["list_cpu_ms"] = Tempos::Median(nossa.cpu);
  state.counters["floor_ms"] = piso.MedianWall();
}
BENCHMARK(BM_AbreLista)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& [pedidos, r] : g_resultados) {
    if (r.lista.Empty()) continue;
    std::printf("order list of %d orders, today's %d listed and one expanded, min / median / max of %zu runs:\n",
                pedidos, r.linhas, r.lista.wall.size());
    std::printf("  list %s (goal: under 100 ms); plain SQLite on the date index %s\n", r.lista.Text(1).c_str(),
                r.piso.Text(2).c_str());
    std::printf("  ratio %s\n", Spread(r.razao, 1).c_str());
  }
  benchmark::Shutdown();
  return 0;
}
