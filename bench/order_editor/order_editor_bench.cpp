// The order editor opened from the order list on an order of 500 items and saved after a header
// change, as the user waits for it (show, set-up, the field's exit, save and close), against a
// floor of the very statements the editor ran in that iteration, kept as it sent them to the
// session and stepped straight on the engine of a twin database (the same rows, the same clock),
// with no dataset, form or session code between. Both are timed one after the other in each
// iteration; the ratio is the median of the per-iteration ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "empresa_editor.h"
#include "pedido_bench.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kItens = 500;

void Itens(oracle::StandInSession& s) {
  for (int i = 1; i <= kItens; ++i)
    s.Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
           "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, "
           "MODO_EMBARQUE) VALUES (:1, 1, 1, 'U', :2, :2, 20, 25, 0, 'L')",
           {i, 1 + i % 7});
}

struct Bench : PedidoBench {
  double dia = 0;  // the delivery date each save moves on by one

  Bench() : PedidoBench(kEmpresaEditor) {
    Grava();
    Itens(*session);
    Itens(*sessaoGemeo);
    MostraLista();
    Localiza(501);
    dia = core::DateOf(agora) + 1;
  }
};

Bench& Shared() {
  static Bench* b = new Bench();  // built once, never torn down
  return *b;
}

// What the user waits for: the editor shown on the order, the delivery date typed and left, the
// order saved and the editor closed.
void AbreEGrava(Bench& b) {
  b.dia += 1;
  const std::string data = core::DateToStr(b.dia);
  b.NoEditor([&](order_editor::TF_DigitacaoPedidoDetalhe& f) {
    f.CheckBox1->SetChecked(true);
    f.CheckBox1->Click();
    b.ui.Focus(*f.AdrockDBDateTimeEdit1);
    f.AdrockDBDateTimeEdit1->SelectAll();
    b.ui.Type(data);
    b.ui.Focus(*f.DBEdit3);
    b.ui.Answer(ui::mrNo);  // "Fechar o pedido?"
    f.B_Grava->Click();
  });
}

double g_ratio = 0, g_editor = 0, g_editorCpu = 0;
size_t g_passos = 0;

void BM_AbreEGravaPedido(benchmark::State& state) {
  Bench& b = Shared();
  std::vector<double> ratios, editores, cpus;
  for (auto _ : state) {
    b.gravada->passos.clear();
    b.ui.ClearDialogs();
    auto t0 = Clock::now();
    const double cpu0 = CpuMs();
    try {
      AbreEGrava(b);
    } catch (const std::logic_error&) {
      // The editor stayed open: what it said tells which of the fixture's rows the save refused.
      std::string ditos;
      for (const std::string& t : b.ui.DialogTexts()) ditos += " | " + t;
      state.SkipWithError(("the editor did not close after the save" + ditos).c_str());
      return;
    }
    auto t1 = Clock::now();
    cpus.push_back(CpuMs() - cpu0);
    const std::vector<SessaoGravada::Passo> passos = std::move(b.gravada->passos);
    auto t2 = Clock::now();
    const long long linhas = Reproduz(*b.sessaoGemeo, passos);
    auto t3 = Clock::now();
    if (linhas < kItens) state.SkipWithError("the floor read fewer rows than the order has items");
    const double editor = std::chrono::duration<double, std::milli>(t1 - t0).count();
    editores.push_back(editor);
    ratios.push_back(editor / std::chrono::duration<double, std::milli>(t3 - t2).count());
    g_passos = passos.size();
  }
  if (!b.ui.Exceptions().empty()) state.SkipWithError(b.ui.Exceptions().front().c_str());
  const core::Variant gravada = b.session->QueryValue("SELECT TRUNC(DATA_ENTREGA) FROM VELKA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 501");
  if (gravada.IsNull() || gravada.AsFloat() != b.dia) state.SkipWithError("the order's delivery date is not the one last saved");
  std::sort(ratios.begin(), ratios.end());
  std::sort(editores.begin(), editores.end());
  g_ratio = ratios[ratios.size() / 2];
  g_editor = editores[editores.size() / 2];
  g_editorCpu = Tempos::Median(cpus);
  state.counters["editor_ms"] = g_editor;
  state.counters["statements"] = static_cast<double>(g_passos);
  state.counters["ratio"] = g_ratio;
  state.SetLabel("open + save of a 500-item order, against its statements stepped directly");
}
BENCHMARK(BM_AbreEGravaPedido)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_ratio > 0)
    std::printf("order editor, open + save of a %d-item order: %.1f ms (CPU %.1f ms) (goal: under 1000 ms), %.2fx its %zu "
                "statements stepped directly (goal: within 1.5x)\n",
                kItens, g_editor, g_editorCpu, g_ratio, g_passos);
  benchmark::Shutdown();
  return 0;
}
