// The order list as the user waits for it: "Localiza" on the shown list of a demo company with
// 50,000 orders and 500,000 items (today's orders listed, their items loaded), then one order
// expanded. The floor is the same two translated statements, with the same binds, stepped straight
// on the engine (every row stepped and every column read; no dataset, no grid), in the same
// iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "erpdb/demo/stock_demo.h"
#include "erpdb/demo/stock_orders_demo.h"
#include "erpdb/erpdb.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPedidos = 50000;
constexpr int kItensPorPedido = 10;
constexpr int kDias = 365;  // the orders' issue dates spread over a year back from today

// The bulk of the orders, in one transaction of the stand-in.
void Pedidos(oracle::StandInSession& s, double hoje) {
  s.StartTransaction();
  const char* situacoes[] = {"E", "A", "A", "F", "C"};
  for (int n = 0; n < kPedidos; ++n) {
    const int64_t seq = 2000000 + n;
    s.Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, "
           "FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA, "
           "SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, SITUACAO_SINTEGRA) "
           "VALUES (:1, :1, 1, :2, :3, 1, :4, 1, 1, 1, 1, 1, 1, 'H')",
           {seq, core::Variant::DateTime(hoje - n % kDias + 0.4), situacoes[n % 5], 1 + n % 10});
    for (int k = 0; k < kItensPorPedido; ++k)
      s.Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
             "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, "
             "MODO_EMBARQUE) VALUES (:1, :2, :3, :4, :5, :5, 20, :6, 0, 'L')",
             {seq * 10 + k, seq, 1 + (n + k) % 100, k % 2 ? "U" : "P", 5 + k, 10 + k});
  }
  s.Commit();
}

oracle::Binds BindsOf(const db::TQuery& q) {
  oracle::Binds b;
  for (int k = 0; k < q.Params().Count(); ++k) b.push_back({q.Params()[k].Name(), q.Params()[k].Value()});
  return b;
}

struct Lista {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  std::shared_ptr<oracle::StandInDatabase> db;
  std::unique_ptr<oracle::StandInDriver> driver;
  std::unique_ptr<oracle::StandInSession> s;
  spine::TDataModule_Library* module = nullptr;
  stock_query::TF_DigitacaoPedido* form = nullptr;

  Lista() {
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
    Pedidos(*s, core::DateOf(db->Now()));
    s->Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(1); END;");
    spine::ConnectionSettings settings{db->Path(), cfg.user, cfg.password, cfg.rolePassword};
    module = new spine::TDataModule_Library(nullptr, settings, "/nonexistent");
    spine::DataModule_Library = module;
    module->Database1.SetHandle(s.get());
    form = ui::CreateForm<stock_query::TF_DigitacaoPedido>(nullptr);
    form->Show();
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
  // The same statements with the same binds, stepped straight.
  int64_t Piso() {
    int64_t n = s->StepDirect(form->MainTable.SQL().Text(), BindsOf(form->MainTable));
    return n + s->StepDirect(form->Q_ItemPedido.SQL().Text(), BindsOf(form->Q_ItemPedido));
  }
};

struct Resultado {
  double ms = 0, piso_ms = 0, razao = 0;
  int linhas = 0;
};
std::vector<Resultado> g_resultados;

void BM_AbreLista(benchmark::State& state) {
  static Lista* lista = new Lista;  // built once, kept to the end of the run
  std::vector<double> ms, piso, razao;
  for (auto _ : state) {
    auto t0 = Clock::now();
    lista->Abre();
    auto t1 = Clock::now();
    lista->Piso();
    auto t2 = Clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    piso.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    razao.push_back(ms.back() / piso.back());
  }
  for (auto* v : {&ms, &piso, &razao}) std::sort(v->begin(), v->end());
  Resultado& r = g_resultados.emplace_back();
  r.ms = ms[ms.size() / 2];
  r.piso_ms = piso[piso.size() / 2];
  r.razao = razao[razao.size() / 2];
  r.linhas = lista->form->MainTable.RecordCount();
  state.counters["rows"] = r.linhas;
  state.counters["list_ms"] = r.ms;
  state.counters["floor_ms"] = r.piso_ms;
  state.counters["ratio"] = r.razao;
}
BENCHMARK(BM_AbreLista)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  auto spread = [](std::vector<double> v) { return Spread(std::move(v), 1); };
  std::vector<double> ms, piso, razao;
  for (const Resultado& r : g_resultados) {
    ms.push_back(r.ms);
    piso.push_back(r.piso_ms);
    razao.push_back(r.razao);
  }
  if (!ms.empty()) {
    std::printf("order list of %d orders and %d items, today's %d listed and one expanded, %zu runs, min / median / max:\n",
                kPedidos, kPedidos * kItensPorPedido, g_resultados.back().linhas, ms.size());
    std::printf("  list %s ms (goal: under 300 ms); statements stepped directly %s ms\n", spread(ms).c_str(),
                spread(piso).c_str());
    std::printf("  ratio %s (goal: within 1.3x)\n", spread(razao).c_str());
  }
  benchmark::Shutdown();
  return 0;
}
