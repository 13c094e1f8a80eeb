// A loading list of 5,000 orders as the user waits for it, on the demo company with 5,000 more
// free orders issued today: the plain form shown (the free orders listed), ">>" putting them all
// on a new list, one order moved down, and the list dispatched (delivered in the reverse of its
// loading order). Goal: each step under 1 s. The floor is the bare work of the steps' writes on the
// engine (the orders linked, numbered, moved and reversed by plain statements, and the list marked
// dispatched), in the same iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "erpdb/erpdb.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/db/database.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/forms.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"
#include "stock_query/loading_list/adiciona_pedido_romaneio.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPedidos = 5000;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

struct Romaneio {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  std::string path = std::filesystem::temp_directory_path() / ("loading_list_bench_" + std::to_string(::getpid()) + ".db");
  std::shared_ptr<oracle::StandInDatabase> db;
  std::unique_ptr<oracle::StandInDriver> driver;
  std::unique_ptr<oracle::StandInSession> s;
  spine::TDataModule_Library* module = nullptr;
  stock_query::TF_DigitacaoPedido* lista = nullptr;
  ui::testing::TestDriver ui;

  Romaneio() {
    erpdb::DemoOptions demo;
    demo.settings = cfg;
    db = erpdb::OpenDemoDatabase(path, cfg, demo);
    driver = erpdb::MakeDriver();
    db::TDatabase::SetDefaultDriver(driver.get());
    s = db->Connect(cfg.user, cfg.password);
    s->StartTransaction();
    for (int n = 0; n < kPedidos; ++n) {
      const int64_t seq = 3000000 + n;
      s->Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, "
              "FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA, "
              "SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, SITUACAO_SINTEGRA, "
              "CODIGO_MODALIDADE_FRETE) VALUES (:1, :1, 1, TRUNC(SYSDATE) + 0.4, 'A', 1, :2, 1, 1, 1, 1, 1, 1, 'H', '0')",
              {seq, 1 + n % 10});
      s->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
              "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, "
              "MODO_EMBARQUE) VALUES (:1, :2, (SELECT MIN(SEQUENCIAL_PRODUTO) FROM VELKA_VEN.PRODUTO), 'P', 20, 20, 20, 10, 0, 'L')",
              {seq * 10, seq});
    }
    // No registry at hand: the categories are not checked, so the dispatch is the list's own work.
    s->Exec("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0");
    // Nor overdue clients, marchants, cost objects or freight modes that mix among them: the run takes every free order without a question.
    s->Exec("UPDATE VELKA_FIN.TITULO_RECEBER SET DATA_BAIXA = SYSDATE");
    s->Exec("UPDATE VELKA_FIN.REPRESENTANTE SET ID_TIPO_COMISSAO = NULL");
    s->Exec("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET CODIGO_OBJETO_CUSTO = NULL");
    s->Exec("UPDATE VELKA_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = '0'");
    s->Commit();
    s->Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(1); END;");
    spine::ConnectionSettings settings{db->Path(), cfg.user, cfg.password, cfg.rolePassword};
    module = new spine::TDataModule_Library(nullptr, settings, "/nonexistent");
    spine::DataModule_Library = module;
    module->Database1.SetHandle(s.get());
    lista = ui::CreateForm<stock_query::TF_DigitacaoPedido>(nullptr);
    stock_query::F_DigitacaoPedido = lista;
    lista->Show();
    lista->B_Localiza->Click();
  }
  ~Romaneio() {
    ui::TComponent::Free(lista);
    spine::DataModule_Library = nullptr;
    ui::TComponent::Free(module);
    db::TDatabase::SetDefaultDriver(nullptr);
    s.reset();
    db.reset();
    std::filesystem::remove(path);
  }
  // The free orders back, the lists of the run gone.
  void Limpa() {
    s->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = NULL WHERE SEQUENCIAL_PEDIDO >= 3000000");
    s->Exec("DELETE FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO >= 90000 AND SEQUENCIAL_ROMANEIO < 100000");
  }
  // The steps' writes by plain statements, on the list `r`.
  void Piso(int64_t r) {
    s->StartTransaction();
    s->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :1, ORDEM_CARREGAMENTO = SEQUENCIAL_PEDIDO - 2999999, "
            "USUARIO_INCLUSAO_ROMANEIO = USER, DATA_INCLUSAO_ROMANEIO = SYSDATE WHERE SEQUENCIAL_PEDIDO >= 3000000",
            {r});
    s->Exec("UPDATE VELKA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :2 - ORDEM_CARREGAMENTO + 1 WHERE SEQUENCIAL_ROMANEIO = :1",
            {r, kPedidos});
    s->Exec("UPDATE VELKA_VEN.ROMANEIO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ROMANEIO = :1", {r});
    s->Commit();
  }
};

struct Resultado {
  double abre = 0, adiciona = 0, move = 0, envia = 0, piso = 0;
  int noRomaneio = 0;
};
std::vector<Resultado> g_resultados;

void BM_Romaneio(benchmark::State& state) {
  static Romaneio* r = new Romaneio;  // built once, kept to the end of the run
  for (auto _ : state) {
    r->Limpa();
    Resultado& x = g_resultados.emplace_back();
    auto* f = ui::CreateForm<stock_query::TF_AdicionaPedidoRomaneio>(r->lista);
    f->vFiltro_digitacao_pedido = "R";
    auto t0 = Clock::now();
    f->Show();
    auto t1 = Clock::now();
    r->ui.Answer(ui::mrYes);  // a new list
    Clock::time_point t2, t3, t4;
    try {
      f->b_Adiciona_Todos->Click();
      t2 = Clock::now();
      f->Q_Pedido_Romaneio.First();
      f->b_Desce->Click();
      t3 = Clock::now();
      f->b_enviar->Click();
      t4 = Clock::now();
    } catch (...) {
      for (const std::string& t : r->ui.DialogTexts()) std::fprintf(stderr, "refused: %s\n", t.c_str());
      throw;
    }
    x.noRomaneio = static_cast<int>(
        r->s->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO P, VELKA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = "
                         "P.SEQUENCIAL_ROMANEIO AND R.EXPEDIDO = 1 AND P.SEQUENCIAL_PEDIDO >= 3000000")
            .AsInteger());
    ui::TComponent::Free(f);
    r->Limpa();
    auto t5 = Clock::now();
    r->Piso(99999);
    auto t6 = Clock::now();
    x.abre = Ms(t0, t1);
    x.adiciona = Ms(t1, t2);
    x.move = Ms(t2, t3);
    x.envia = Ms(t3, t4);
    x.piso = Ms(t5, t6);
    state.counters["show_ms"] = x.abre;
    state.counters["add_all_ms"] = x.adiciona;
    state.counters["move_ms"] = x.move;
    state.counters["dispatch_ms"] = x.envia;
    state.counters["floor_ms"] = x.piso;
  }
}
BENCHMARK(BM_Romaneio)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::vector<double> abre, adiciona, move, envia, piso;
  for (const Resultado& x : g_resultados) {
    abre.push_back(x.abre);
    adiciona.push_back(x.adiciona);
    move.push_back(x.move);
    envia.push_back(x.envia);
    piso.push_back(x.piso);
  }
  if (!g_resultados.empty()) {
    std::printf("loading list of %d orders (%d dispatched in the last run), %zu runs, min / median / max ms "
                "(goal: each step under 1000 ms):\n",
                kPedidos, g_resultados.back().noRomaneio, g_resultados.size());
    std::printf("  form shown %s\n  \">>\" all on a new list %s\n  one order moved %s\n  dispatched %s\n",
                Spread(abre, 1).c_str(), Spread(adiciona, 1).c_str(), Spread(move, 1).c_str(), Spread(envia, 1).c_str());
    std::printf("  floor (the writes by plain statements) %s\n", Spread(piso, 1).c_str());
  }
  benchmark::Shutdown();
  return 0;
}
