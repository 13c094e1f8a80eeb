// The loading list at a real company's size, as the user reaches it: the order list of today's
// orders shown, its loading-list button (the form shown with the free orders among those the list
// shows), one order put on a new list by ">", and every other free order by ">>". Goal: each step
// under 1 s at the demo's size 375 (180,000 orders), growing with the orders handled. The floor
// is the same work in plain SQLite statements on the same file: the listed keys into a table of
// their own, the free ones among them read (the same orders the form lists, checked), and the
// writes that put one and then the rest on a list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "demo_bench.h"
#include "instrucoes.h"
#include "spread.h"
#include "stock_query/loading_list/adiciona_pedido_romaneio.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"

namespace {

std::string g_demo;

struct Medidas {
  Tempos abre, um, todos, pisoAbre, pisoUm, pisoTodos;
  size_t listados = 0, postos = 0;
};
Medidas g;

int64_t Chave(db::TDataSet& d, int r) { return d.RowValue(r, d.FieldByName("SEQUENCIAL_PEDIDO")).AsInteger(); }

// The floor: the keys the order list shows, its free orders of today and the two writes.
void Piso(DemoBench& b, const std::vector<int64_t>& mostrados, const std::set<int64_t>& esperados) {
  Cronometro c;
  auto conta = std::make_unique<Contagem>("floor: free orders read");
  b.Exec("CREATE TEMP TABLE IF NOT EXISTS PISO_LISTA (NUMERO INTEGER PRIMARY KEY)");
  b.Exec("DELETE FROM PISO_LISTA");
  b.Exec("BEGIN");
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(b.plain, "INSERT OR IGNORE INTO PISO_LISTA VALUES (?)", -1, &ins, nullptr);
  for (int64_t k : mostrados) {
    sqlite3_bind_int64(ins, 1, k);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  b.Exec("COMMIT");
  const std::vector<int64_t> livres = b.Keys(
      "SELECT P.SEQUENCIAL_PEDIDO FROM \"VELKA_VEN.PEDIDO\" P JOIN \"VELKA_FIN.CLIENTE\" C ON C.CODIGO_CLIENTE = "
      "P.CODIGO_CLIENTE JOIN \"VELKA_FIN.REPRESENTANTE\" R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE "
      "WHERE P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM PISO_LISTA) AND P.SEQUENCIAL_ROMANEIO IS NULL "
      "AND P.SITUACAO NOT IN ('C', 'R', 'E') AND P.FECHADO = 1 AND P.CODIGO_EMPRESA = 1 "
      "AND COALESCE(P.SITUACAO_SINTEGRA, 'X') NOT IN ('N', 'B') "
      "AND EXISTS (SELECT 1 FROM \"VELKA_VEN.ITEM_PEDIDO\" I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) "
      "ORDER BY P.SEQUENCIAL_PEDIDO");
  conta.reset();
  g.pisoAbre.Add(c);
  if (std::set<int64_t>(livres.begin(), livres.end()) != esperados)
    std::fprintf(stderr, "the floor read %zu free orders, the form %zu\n", livres.size(), esperados.size());
  c.Restart();
  conta = std::make_unique<Contagem>("floor: one order on a list");
  b.Exec("BEGIN");
  b.Exec("UPDATE \"VELKA_VEN.PEDIDO\" SET SEQUENCIAL_ROMANEIO = 99999, ORDEM_CARREGAMENTO = 1 WHERE SEQUENCIAL_PEDIDO = " +
         std::to_string(livres.at(0)));
  b.Exec("COMMIT");
  conta.reset();
  g.pisoUm.Add(c);
  c.Restart();
  conta = std::make_unique<Contagem>("floor: the others on the list");
  b.Exec("BEGIN");
  b.Exec("UPDATE \"VELKA_VEN.PEDIDO\" SET SEQUENCIAL_ROMANEIO = 99999, ORDEM_CARREGAMENTO = SEQUENCIAL_PEDIDO "
         "WHERE SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM PISO_LISTA) AND SEQUENCIAL_ROMANEIO IS NULL "
         "AND SITUACAO NOT IN ('C', 'R', 'E') AND FECHADO = 1");
  b.Exec("COMMIT");
  conta.reset();
  g.pisoTodos.Add(c);
  b.Exec("UPDATE \"VELKA_VEN.PEDIDO\" SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = NULL "
         "WHERE SEQUENCIAL_ROMANEIO = 99999");
}

void BM_RomaneioDaLista(benchmark::State& state) {
  static DemoBench* b = [] {
    auto* d = new DemoBench(g_demo);
    stock_query::InstalaDialogos(stock_query::DialogosIndisponiveis());
    stock_query::InstalaRomaneio();
    // Every free order goes on the list without a question: no overdue clients, marchants, cost
    // objects or freight modes that mix among them.
    d->session->Exec("UPDATE VELKA_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 0");
    d->session->Exec("UPDATE VELKA_FIN.TITULO_RECEBER SET DATA_BAIXA = SYSDATE WHERE DATA_BAIXA IS NULL");
    d->session->Exec("UPDATE VELKA_FIN.REPRESENTANTE SET ID_TIPO_COMISSAO = NULL");
    d->session->Exec("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET CODIGO_OBJETO_CUSTO = NULL");
    d->session->Exec("UPDATE VELKA_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = '0' WHERE TRUNC(DATA_EMISSAO) = TRUNC(SYSDATE)");
    d->session->Exec("UPDATE VELKA_RH.FUNCIONARIO SET PERMITE_GERAR_ROM_TELA_PEDIDO = 1, PERMITE_CLIENTE_DEV_ROMANEIO = 1, "
                     "LIBERA_PEDIDO_SEM_SINTEGRA = 1 WHERE USERNAME = USER");
    return d;
  }();
  auto* lista = ui::CreateForm<stock_query::TF_DigitacaoPedido>(nullptr);
  lista->Show();
  lista->B_Localiza->Click();  // today's orders
  for (auto _ : state) {
    std::vector<int64_t> mostrados;
    for (int r : lista->RegistrosVisiveis()) mostrados.push_back(Chave(lista->MainTable, r));
    std::set<int64_t> livres;
    std::string falha, romaneio;
    Cronometro c;
    std::unique_ptr<Contagem> conta;
    b->ui.ExpectModal<stock_query::TF_AdicionaPedidoRomaneio>([&](stock_query::TF_AdicionaPedidoRomaneio& f) {
      conta.reset();
      g.abre.Add(c);
      db::TDataSet& d = f.Q_Pedidos;
      for (int r = 0; r < d.RecordCount(); ++r) livres.insert(Chave(d, r));
      g.listados = livres.size();
      try {
        f.DBGrid1->SelectedRows().Clear();
        d.First();
        f.DBGrid1->SelectedRows().SetCurrentRowSelected(true);
        b->ui.Answer(ui::mrYes);  // a new list
        c.Restart();
        conta = std::make_unique<Contagem>("\">\" one order");
        f.b_Adiciona->Click();
        conta.reset();
        g.um.Add(c);
        c.Restart();
        conta = std::make_unique<Contagem>("\">>\" the others");
        f.b_Adiciona_Todos->Click();
        conta.reset();
        g.todos.Add(c);
        g.postos = static_cast<size_t>(f.Q_Pedido_Romaneio.RecordCount());
        romaneio = f.sequencial_romaneio;
      } catch (const std::exception& e) {
        falha = e.what();
      }
      if (!falha.empty())
        for (const std::string& t : b->ui.DialogTexts()) std::fprintf(stderr, "said: %s\n", t.c_str());
      b->ui.ClearDialogs();
      f.Q_Pedido_Romaneio.Close();
      f.Close();
    });
    c.Restart();
    conta = std::make_unique<Contagem>("form shown");
    lista->B_Carregamento->Click();
    conta.reset();
    if (!falha.empty()) {
      state.SkipWithError(falha.c_str());
      break;
    }
    // The orders free again, the new list gone.
    b->session->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = NULL, "
                     "USUARIO_INCLUSAO_ROMANEIO = NULL, DATA_INCLUSAO_ROMANEIO = NULL WHERE SEQUENCIAL_ROMANEIO = :1",
                     {core::Variant(romaneio)});
    b->session->Exec("DELETE FROM VELKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :1", {core::Variant(romaneio)});
    Piso(*b, mostrados, livres);
    state.counters["show_ms"] = g.abre.wall.back();
    state.counters["add_all_ms"] = g.todos.wall.back();
  }
  ui::TComponent::Free(lista);
}
BENCHMARK(BM_RomaneioDaLista)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void Linha(const char* o_que, const Tempos& p, const Tempos& piso) {
  std::printf("  %s: %s ms (CPU %s); floor %s ms (CPU %s)\n", o_que, Spread(p.wall, 1).c_str(), Spread(p.cpu, 1).c_str(),
              Spread(piso.wall, 1).c_str(), Spread(piso.cpu, 1).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  g_demo = DemoFile(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("loading list from the order list on %s: %zu free orders listed, %zu put on the list; min / median / "
              "max of %zu runs (goal: each step under 1000 ms)\n",
              g_demo.c_str(), g.listados, g.postos, g.abre.wall.size());
  Linha("form shown", g.abre, g.pisoAbre);
  Linha("\">\" one order on a new list", g.um, g.pisoUm);
  Linha("\">>\" every other free order", g.todos, g.pisoTodos);
  const double nosso = Tempos::Median(g.abre.cpu) + Tempos::Median(g.um.cpu) + Tempos::Median(g.todos.cpu);
  const double piso = Tempos::Median(g.pisoAbre.cpu) + Tempos::Median(g.pisoUm.cpu) + Tempos::Median(g.pisoTodos.cpu);
  std::printf("loading list / plain SQLite floor (CPU medians, the three steps): %.2fx\n", nosso / std::max(piso, 1e-6));
  benchmark::Shutdown();
  return 0;
}
