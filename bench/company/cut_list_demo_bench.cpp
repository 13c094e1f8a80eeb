// The cut list of an order of 500 cut items at a real company's size, as the user opens it: the
// order list finds the order, the order editor shows it, and its "Lista de Cortes" button shows
// the pending cuts of the order's client ("Todos", the list's default). Goal: under 100 ms at
// every demo size, flat in the company's cuts (the demo cuts items all over the company). The
// floor reads the same pending cuts (checked) by plain SQLite statements on the same file: the
// client's orders by their index, their cut items, with the product and today's stock
// available for production of each product's material.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo_bench.h"
#include "instrucoes.h"
#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_editor/digitacao_pedido_lista_cortes_produtos.h"
#include "spread.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "stock_query/order_list/pesquisa_pedidos.h"

namespace {

constexpr int kItens = 500;
std::string g_demo;
Tempos g_lista, g_piso;
size_t g_linhas = 0, g_cortesEmpresa = 0;

void BM_ListaCortes(benchmark::State& state) {
  DemoBench b(g_demo);
  stock_query::InstalaDialogos(stock_query::DialogosIndisponiveis());
  order_editor::InstalaEditorPedido();
  // The company works with cuts: the editor offers their list.
  b.session->Exec("UPDATE VELKA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
  // An open order of today with 500 cut items, each product once.
  const int64_t pedido = b.session
                             ->QueryValue("SELECT MIN(SEQUENCIAL_PEDIDO) FROM VELKA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1 "
                                          "AND TRUNC(DATA_EMISSAO) = TRUNC(SYSDATE) AND SITUACAO = 'E' AND FECHADO = 0")
                             .AsInteger();
  const int64_t numero =
      b.session->QueryValue("SELECT NUMERO_PEDIDO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1", {pedido}).AsInteger();
  const int64_t cliente =
      b.session->QueryValue("SELECT CODIGO_CLIENTE FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1", {pedido}).AsInteger();
  b.session->Exec(
      "INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, "
      "QUANTIDADE, QUANTIDADE_ORIGINAL, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE, QUANTIDADE_CORTE, "
      "DATA_CORTE, USUARIO_CORTE, JUSTIFICATIVA_CORTE) "
      "SELECT 90000000 + P.SEQUENCIAL_PRODUTO, :1, P.SEQUENCIAL_PRODUTO, 'P', 8, 10, 20, 25, 0, 'L', 2, SYSDATE, USER, 'Falta' "
      "FROM VELKA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO IN (SELECT SEQUENCIAL_PRODUTO FROM (SELECT SEQUENCIAL_PRODUTO "
      "FROM VELKA_VEN.PRODUTO ORDER BY SEQUENCIAL_PRODUTO) WHERE ROWNUM <= :2)",
      {pedido, kItens});
  // The client's purchase order given, as the editor asks of an order it closes over.
  b.session->Exec("UPDATE VELKA_VEN.PEDIDO SET PEDIDO_CLIENTE = 'PC-1' WHERE SEQUENCIAL_PEDIDO = :1", {pedido});
  g_cortesEmpresa = static_cast<size_t>(
      b.session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE NVL(QUANTIDADE_CORTE, 0) > 0").AsInteger());

  auto* lista = ui::CreateForm<stock_query::TF_DigitacaoPedido>(nullptr);
  lista->Show();
  lista->ComboCampo->SetItemIndex(stock_query::cpNumeroPedido);
  lista->ComboOperador->SetItemIndex(stock_query::opIgual);
  lista->Word_Search->SetText(std::to_string(numero));
  lista->B_Localiza->Click();
  b.ui.ExpectModal<order_editor::TF_DigitacaoPedidoDetalhe>([&](order_editor::TF_DigitacaoPedidoDetalhe& f) {
    for (auto _ : state) {
      Cronometro c;
      auto conta = std::make_unique<Contagem>("cut list shown");
      b.ui.ExpectModal<order_editor::TF_DigitacaoPedidoListaCortesProdutos>(
          [&](order_editor::TF_DigitacaoPedidoListaCortesProdutos& l) {
            conta.reset();
            g_lista.Add(c);
            g_linhas = static_cast<size_t>(l.Q_Pendentes.RecordCount());
            l.Close();
          });
      f.btnListaCortesProdutos->Click();
      if (g_lista.wall.empty()) {
        state.SkipWithError("the cut list was not shown");
        break;
      }
      c.Restart();
      conta = std::make_unique<Contagem>("floor: the client's pending cuts");
      const size_t piso =
          b.Keys("SELECT IT.SEQUENCIAL_ITEM_PEDIDO FROM \"VELKA_VEN.PEDIDO\" P JOIN \"VELKA_VEN.ITEM_PEDIDO\" IT ON "
                 "IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO JOIN \"VELKA_VEN.PRODUTO\" PR ON PR.SEQUENCIAL_PRODUTO = "
                 "IT.SEQUENCIAL_PRODUTO JOIN \"VELKA_MAT.MATERIAL\" M ON M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL "
                 "LEFT JOIN \"VELKA_MAT.SALDO_ESTOQUE\" S ON S.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO "
                 "WHERE P.CODIGO_CLIENTE = ?1 AND IT.DATA_DESCARTE IS NULL AND IT.USUARIO_DESCARTE IS NULL "
                 "AND COALESCE(IT.QUANTIDADE_CORTE, 0) > 0 "
                 "AND COALESCE(IT.QUANTIDADE_CORTE, 0) - COALESCE(IT.QUANTIDADE_RESGATADA, 0) <> 0 "
                 "GROUP BY IT.SEQUENCIAL_ITEM_PEDIDO ORDER BY CAST(PR.CODIGO_PRODUTO AS INTEGER), IT.DATA_CORTE",
                 {cliente})
              .size();
      conta.reset();
      g_piso.Add(c);
      if (piso != g_linhas) std::fprintf(stderr, "the floor read %zu pending cuts, the list %zu\n", piso, g_linhas);
      state.counters["list_ms"] = g_lista.wall.back();
    }
  });
  std::unique_ptr<stock_query::IEditorPedido> editor = stock_query::Dialogos().editor(*lista);
  try {
    editor->AlteraRegistro(lista->MainTable);
  } catch (const std::logic_error&) {
    // The editor keeps an order of 500 cut items open (its checks refuse to close it): the run
    // is measured, the forms stay to the end of the process.
    editor.release();
    return;
  }
  editor.reset();
  ui::TComponent::Free(lista);
}
BENCHMARK(BM_ListaCortes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  g_demo = DemoFile(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("cut list of an order of %d cut items on %s (%zu cut items in the company): %zu pending cuts of the "
              "client listed; min / median / max of %zu runs (goal: under 100 ms at every size)\n",
              kItens, g_demo.c_str(), g_cortesEmpresa, g_linhas, g_lista.wall.size());
  std::printf("  cut list shown %s\n  floor (the same pending cuts by plain SQLite) %s\n", g_lista.Text(1).c_str(),
              g_piso.Text(1).c_str());
  std::printf("cut list / plain SQLite floor (CPU medians): %.2fx\n",
              g_lista.CpuRatioTo(g_piso));
  benchmark::Shutdown();
  return 0;
}
