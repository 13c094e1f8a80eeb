// The price releases at a real company's size, as the user reaches them: the release list opened
// (the company's releases, newest first), and its "Planilha de Liberação" with every product a
// default product, shown and listed for a client with releases (typed by the client's code, its
// agent and table taken as the form takes them). Goals: the list under 1 s at the demo's size 375;
// the worksheet under 1 s at 20,000 products (size 84) and under 3 s at 90,000 (size 375). The
// floors are plain SQLite statements on the same file that read the same rows (checked): the
// list's joins in its order, and the default products without a release in the worksheet's
// period with their table prices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "demo_bench.h"
#include "instrucoes.h"
#include "order_items/price_release/liberacao_preco.h"
#include "order_items/price_release/liberacao_preco_produto.h"
#include "spread.h"

namespace {

std::string g_demo;

Tempos g_lista, g_planilha, g_pisoLista, g_pisoPlanilha;
size_t g_liberacoes = 0, g_produtos = 0;

DemoBench& Base() {
  static DemoBench* b = [] {
    auto* d = new DemoBench(g_demo);
    // Every product a default product of the worksheet.
    d->session->Exec("DELETE FROM VELKA_VEN.LIBERACAO_PRECO_PRODUTO");
    d->session->Exec("INSERT INTO VELKA_VEN.LIBERACAO_PRECO_PRODUTO (ID_LIBERACAO_PRECO_PRODUTO, SEQUENCIAL_PRODUTO) "
                     "SELECT SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO FROM VELKA_VEN.PRODUTO");
    return d;
  }();
  return *b;
}

const char* const kPisoLista =
    "SELECT L.ID_LIBERACAO_PRECO FROM \"VELKA_VEN.LIBERACAO_PRECO\" L "
    "JOIN \"VELKA_VEN.TABELA_PRECO\" T ON T.SEQUENCIAL_TABELA_PRECO = L.SEQUENCIAL_TABELA_PRECO "
    "JOIN \"VELKA_FIN.CLIENTE\" C ON C.CODIGO_CLIENTE = L.CODIGO_CLIENTE "
    "JOIN \"VELKA_FIN.REPRESENTANTE\" R ON R.CODIGO_REPRESENTANTE = L.CODIGO_REPRESENTANTE "
    "JOIN \"VELKA_VEN.ENTIDADE\" EC ON EC.CODIGO_ENTIDADE = C.CODIGO_ENTIDADE "
    "JOIN \"VELKA_VEN.ENTIDADE\" ER ON ER.CODIGO_ENTIDADE = R.CODIGO_ENTIDADE "
    "JOIN \"VELKA_VEN.PRODUTO\" P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
    "LEFT JOIN \"VELKA_VEN.CONDICAO_PAGAMENTO\" CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = L.SEQUENCIAL_CONDICAO_PAGAMENTO "
    "WHERE L.CODIGO_EMPRESA = 1 ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC";

// The worksheet's keys: the client, its agent, table and condition, and the period's two days.
struct Chaves {
  int64_t cliente = 0, representante = 0, tabela = 0, condicao = 0;
  double inicio = 0, fim = 0;
};

// The default products without a release of the worksheet's keys over its period, with their
// table prices, in the worksheet's order.
std::vector<int64_t> PisoPlanilha(DemoBench& b, const Chaves& k) {
  char sql[1600];
  std::snprintf(sql, sizeof sql,
                "SELECT P.SEQUENCIAL_PRODUTO, (SELECT MIN(I.PRECO) FROM \"VELKA_VEN.ITEM_PRECO\" I WHERE "
                "I.SEQUENCIAL_TABELA_PRECO = %lld AND I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO) PRECO "
                "FROM \"VELKA_VEN.PRODUTO\" P WHERE P.SEQUENCIAL_PRODUTO IN (SELECT D.SEQUENCIAL_PRODUTO FROM "
                "\"VELKA_VEN.LIBERACAO_PRECO_PRODUTO\" D) AND NOT EXISTS (SELECT 1 FROM \"VELKA_VEN.LIBERACAO_PRECO\" X "
                "WHERE X.CODIGO_CLIENTE = %lld AND X.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND X.CODIGO_EMPRESA = 1 "
                "AND X.CODIGO_REPRESENTANTE = %lld AND X.SEQUENCIAL_TABELA_PRECO = %lld "
                "AND COALESCE(X.SEQUENCIAL_CONDICAO_PAGAMENTO, 0) = %lld "
                "AND %.1f BETWEEN X.DATA_VENCIMENTO AND COALESCE(X.DATA_VENCIMENTO_FINAL, X.DATA_VENCIMENTO) "
                "AND %.1f BETWEEN X.DATA_VENCIMENTO AND COALESCE(X.DATA_VENCIMENTO_FINAL, X.DATA_VENCIMENTO)) "
                "ORDER BY CAST(P.CODIGO_PRODUTO AS INTEGER)",
                static_cast<long long>(k.tabela), static_cast<long long>(k.cliente),
                static_cast<long long>(k.representante), static_cast<long long>(k.tabela),
                static_cast<long long>(k.condicao), k.inicio, k.fim);
  return b.Keys(sql);
}

void BM_Liberacoes(benchmark::State& state) {
  DemoBench& b = Base();
  // A client of the company with releases, by the code the user types.
  const int64_t entidade = b.session
                               ->QueryValue("SELECT C.CODIGO_ENTIDADE FROM VELKA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = "
                                            "(SELECT MIN(CODIGO_CLIENTE) FROM VELKA_VEN.LIBERACAO_PRECO WHERE CODIGO_EMPRESA = 1)")
                               .AsInteger();
  for (auto _ : state) {
    Cronometro c;
    auto conta = std::make_unique<Contagem>("release list opened");
    auto* lista = ui::CreateForm<order_items::TF_LiberacaoPreco>(nullptr);
    lista->Show();
    if (!lista->MainTable.Active()) lista->B_Localiza->Click();
    conta.reset();
    g_lista.Add(c);
    g_liberacoes = static_cast<size_t>(lista->MainTable.RecordCount());
    Chaves chaves;
    size_t linhas = 0;
    b.ui.ExpectModal<order_items::TF_LiberacaoPrecoProduto>([&](order_items::TF_LiberacaoPrecoProduto& p) {
      c.Restart();
      Contagem planilha("worksheet shown and listed");
      p.dblEmpresa->SetKeyValue(1);
      p.NumEdit2->SetValue(static_cast<double>(entidade));
      p.NumEdit2Exit(p.NumEdit2);
      p.Atualiza();
      linhas = static_cast<size_t>(p.Q_Produtos.RecordCount());
      planilha.Fim();
      g_planilha.Add(c);
      chaves = {static_cast<int64_t>(p.v_codigo_cliente), static_cast<int64_t>(p.v_codigo_representante),
                static_cast<int64_t>(p.v_sequencial_tabela_preco),
                static_cast<int64_t>(p.v_sequencial_condicao_pagamento),
                std::floor(p.AdrockDateTimeEdit1->Date()), std::floor(p.AdrockDateTimeEdit2->Date())};
      p.Close();
    });
    lista->SpeedButton1->Click();
    ui::TComponent::Free(lista);
    g_produtos = linhas;
    c.Restart();
    conta = std::make_unique<Contagem>("floor: releases read");
    const size_t pisoLista = b.Keys(kPisoLista).size();
    conta.reset();
    g_pisoLista.Add(c);
    c.Restart();
    conta = std::make_unique<Contagem>("floor: default products read");
    const size_t pisoPlanilha = PisoPlanilha(b, chaves).size();
    conta.reset();
    g_pisoPlanilha.Add(c);
    if (pisoLista != g_liberacoes || pisoPlanilha != linhas)
      std::fprintf(stderr, "the floors read %zu releases and %zu products, the forms %zu and %zu\n", pisoLista,
                   pisoPlanilha, g_liberacoes, linhas);
    state.counters["list_ms"] = g_lista.wall.back();
    state.counters["worksheet_ms"] = g_planilha.wall.back();
  }
}
BENCHMARK(BM_Liberacoes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void Linha(const char* o_que, const Tempos& p, const Tempos& piso) {
  std::printf("  %s: %s ms (CPU %s); floor %s ms (CPU %s); %.2fx (CPU medians)\n", o_que, Spread(p.wall, 1).c_str(),
              Spread(p.cpu, 1).c_str(), Spread(piso.wall, 1).c_str(), Spread(piso.cpu, 1).c_str(),
              p.CpuRatioTo(piso));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  g_demo = DemoFile(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("price releases on %s: %zu releases listed, %zu default products on the worksheet; min / median / max "
              "of %zu runs (goals: the list under 1000 ms at size 375, the worksheet under 1000 ms at size 84 and "
              "3000 ms at 375)\n",
              g_demo.c_str(), g_liberacoes, g_produtos, g_lista.wall.size());
  Linha("release list opened", g_lista, g_pisoLista);
  Linha("worksheet shown and listed", g_planilha, g_pisoPlanilha);
  const double nosso = Tempos::Median(g_lista.cpu) + Tempos::Median(g_planilha.cpu);
  const double piso = Tempos::Median(g_pisoLista.cpu) + Tempos::Median(g_pisoPlanilha.cpu);
  std::printf("price releases / plain SQLite floor (CPU medians, both steps): %.2fx\n", nosso / std::max(piso, 1e-6));
  benchmark::Shutdown();
  return 0;
}
