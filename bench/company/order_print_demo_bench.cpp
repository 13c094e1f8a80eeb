// 500 orders of today printed to PDF from the order list at a real company's size: the list's
// orders under key 2 of the session's IN list, as its print button leaves them, and the print
// dialog's sale layout sent to a PDF file, as the user chooses it. Goal: under 2 s at the demo's
// size 375 (180,000 orders). The floor is the same pages written from plain statements: the same
// orders and their items read by plain SQLite on the same file (their counts checked) and the
// pages the print produced written to a PDF again.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "demo_bench.h"
#include "instrucoes.h"
#include "platform/report/qt_renderer.h"
#include "platform/report/render.h"
#include "spine/global_routines.h"
#include "spread.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "stock_query/order_list/digitacao_pedido_parametro_relatorio.h"

namespace {

constexpr int kPedidos = 500;
// The order list's filter of its print (its text as the list hands it on).
const char* const kFiltroClausulaIn =
    " AND EXISTS (SELECT 1 FROM VELKA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ";

std::string g_demo;
Tempos g_impressao, g_piso;
size_t g_paginas = 0, g_bytes = 0;

void BM_ImpressaoPedidos(benchmark::State& state) {
  static DemoBench* b = [] {
    auto* d = new DemoBench(g_demo);
    stock_query::InstalaDialogos(stock_query::DialogosIndisponiveis());
    stock_query::InstalaImpressaoPedidos();
    return d;
  }();
  auto* lista = ui::CreateForm<stock_query::TF_DigitacaoPedido>(nullptr);
  lista->Show();
  lista->B_Localiza->Click();  // today's orders
  std::vector<int64_t> chaves;
  const db::TField& chave = lista->MainTable.FieldByName("SEQUENCIAL_PEDIDO");
  for (int r : lista->RegistrosVisiveis())
    if (static_cast<int>(chaves.size()) < kPedidos) chaves.push_back(lista->MainTable.RowValue(r, chave).AsInteger());
  const std::filesystem::path pdf = b->path + ".pdf", pisoPdf = b->path + ".piso.pdf";
  DemoBench::RemoveAtExit(pdf.string());
  DemoBench::RemoveAtExit(pisoPdf.string());
  for (auto _ : state) {
    std::shared_ptr<const report::Document> paginas;
    Cronometro c;
    auto conta = std::make_unique<Contagem>("500 orders printed");
    spine::LimpaClausulaIn(2);
    for (int64_t k : chaves) spine::InsereClausulaIn(2, core::Variant(k));
    b->ui.ExpectModal<stock_query::TF_DigitacaoPedidoParametroRelatorio>(
        [&](stock_query::TF_DigitacaoPedidoParametroRelatorio& d) {
          d.RadioGroup1->SetItemIndex(0);  // sale
          d.RadioGroup2->SetItemIndex(0);  // A4
          b->ui.ChoosePrint([&](ui::PrintSettings& s) { s.outputFile = pdf.string(); });
          d.B_Imprime->Click();
          paginas = d.Report1.LastDocument();
          d.B_Sair->Click();
        });
    stock_query::Dialogos().parametroRelatorio(*lista, kFiltroClausulaIn);
    conta.reset();
    g_impressao.Add(c.Wall(), c.Cpu());
    if (!paginas) {
      state.SkipWithError("no pages printed");
      break;
    }
    g_paginas = paginas->pages.size();
    g_bytes = std::filesystem::file_size(pdf);
    // The floor.
    c.Restart();
    conta = std::make_unique<Contagem>("floor: plain reads, the same pages written");
    b->Exec("CREATE TEMP TABLE IF NOT EXISTS PISO_PEDIDOS (NUMERO INTEGER PRIMARY KEY)");
    b->Exec("DELETE FROM PISO_PEDIDOS");
    b->Exec("BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(b->plain, "INSERT INTO PISO_PEDIDOS VALUES (?)", -1, &ins, nullptr);
    for (int64_t k : chaves) {
      sqlite3_bind_int64(ins, 1, k);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    b->Exec("COMMIT");
    const size_t pedidos =
        b->Keys("SELECT P.SEQUENCIAL_PEDIDO FROM \"VELKA_VEN.PEDIDO\" P JOIN \"VELKA_FIN.CLIENTE\" C ON C.CODIGO_CLIENTE = "
                "P.CODIGO_CLIENTE JOIN \"VELKA_VEN.ENTIDADE\" E ON E.CODIGO_ENTIDADE = C.CODIGO_ENTIDADE "
                "WHERE P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM PISO_PEDIDOS) ORDER BY P.NUMERO_PEDIDO")
            .size();
    const size_t itens =
        b->Keys("SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM \"VELKA_VEN.ITEM_PEDIDO\" I JOIN \"VELKA_VEN.PRODUTO\" R ON "
                "R.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO WHERE I.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM PISO_PEDIDOS) "
                "ORDER BY I.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO")
            .size();
    report::WritePdf(*paginas, pisoPdf.string());
    conta.reset();
    g_piso.Add(c.Wall(), c.Cpu());
    if (pedidos != chaves.size())
      std::fprintf(stderr, "the floor read %zu orders (%zu items), the print was given %zu\n", pedidos, itens, chaves.size());
    state.counters["print_ms"] = g_impressao.wall.back();
  }
  ui::TComponent::Free(lista);
}
BENCHMARK(BM_ImpressaoPedidos)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  report::InstallQtRenderer();
  benchmark::Initialize(&argc, argv);
  g_demo = DemoFile(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("%d orders printed to PDF from the order list on %s: %zu pages, %zu bytes; min / median / max of %zu "
              "runs (goal: under 2000 ms at size 375)\n",
              kPedidos, g_demo.c_str(), g_paginas, g_bytes, g_impressao.wall.size());
  std::printf("  print %s\n  floor (plain reads, the same pages written) %s\n", g_impressao.Text(1).c_str(),
              g_piso.Text(1).c_str());
  std::printf("order print / floor (CPU medians): %.2fx\n",
              g_impressao.CpuRatioTo(g_piso));
  benchmark::Shutdown();
  return 0;
}
