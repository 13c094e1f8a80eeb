// On the demo company (the host's): the candidate prices of one product for one order through the
// order editor's price query, and one item added to the open demo order 700102 as the user adds it
// (the item editor opened from the order editor, the product code and the quantity typed, Ctrl+S:
// the product step, pricing, stock, the save's checks and write, the items read again). The prices
// against the statements they need, written for SQLite on the stand-in's own tables and stepped on
// a connection of their own; the item against the very statements and transaction steps the
// editors ran for it, stepped on a twin of the demo straight on the engine. Every iteration times
// both one after the other; the ratio printed last is the median of their ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "digitacao_item.h"
#include "instrucoes.h"
#include "pedido_bench.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;
using order_editor::TF_DigitacaoPedidoDetalhe;
using order_items::TF_DigitacaoPedidoDetalheProduto;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// The demo order the items go into, and the product typed: 10006, boxes priced by the kilo.
constexpr int64_t kPedido = 800102, kNumero = 700102, kProduto = kProdutoDigitado;
constexpr int kCaixas = 4;

// ---- the floor ------------------------------------------------------------------------------------

// The candidate prices: the product's row in the order's table (the condition's own first), the
// client's release and agreement. Dates are days as the stand-in keeps them.
const char* const kPrecoSql = R"SQL(
SELECT ip.preco, ip.preco_minimo, ip.peso_minimo_negociado, ip.preco_maximo,
       CASE WHEN (ip.data_inicio_promocao IS NULL OR ip.data_inicio_promocao <= ?4)
             AND (ip.data_fim_promocao IS NULL OR ?4 < CAST(ip.data_fim_promocao AS INTEGER) + 1) THEN ip.preco_promocao END,
       COALESCE(ip.venda_liberada, 1), tp.sequencial_tabela_preco_base, tb.numero_tabela,
       (SELECT MIN(b.sequencial_produto) FROM "VELKA_VEN.ITEM_PRECO" b
         WHERE b.sequencial_tabela_preco = tp.sequencial_tabela_preco_base AND b.sequencial_produto = ?2),
       (SELECT MIN(b.preco) FROM "VELKA_VEN.ITEM_PRECO" b
         WHERE b.sequencial_tabela_preco = tp.sequencial_tabela_preco_base AND b.sequencial_produto = ?2)
  FROM "VELKA_VEN.ITEM_PRECO" ip
  JOIN "VELKA_VEN.TABELA_PRECO" tp ON tp.sequencial_tabela_preco = ip.sequencial_tabela_preco
  LEFT JOIN "VELKA_VEN.TABELA_PRECO" tb ON tb.sequencial_tabela_preco = tp.sequencial_tabela_preco_base
 WHERE ip.sequencial_tabela_preco = ?1 AND ip.sequencial_produto = ?2
   AND (ip.sequencial_condicao_pagamento IS NULL OR ip.sequencial_condicao_pagamento = ?3)
 ORDER BY CASE WHEN ip.sequencial_condicao_pagamento = ?3 THEN 0 ELSE 1 END, ip.sequencial_item_preco)SQL";
// A release holds from its date through its final date (only on its date when it has none); its
// forced-sale flag is read, not chosen by.
const char* const kLiberadoSql = R"SQL(
SELECT l.preco_liberado, COALESCE(l.venda_liberada, 1) FROM "VELKA_VEN.LIBERACAO_PRECO" l
 WHERE l.codigo_cliente = ?1 AND l.sequencial_produto = ?2 AND l.sequencial_tabela_preco = ?3
   AND l.codigo_empresa = ?4
   AND CAST(?5 AS INTEGER) BETWEEN CAST(l.data_vencimento AS INTEGER)
                               AND CAST(COALESCE(l.data_vencimento_final, l.data_vencimento) AS INTEGER)
   AND (l.sequencial_item_pedido IS NULL OR l.sequencial_item_pedido = ?6)
   AND COALESCE(l.peso_minimo_liberacao, 0) <= ?7
 ORDER BY CASE WHEN l.sequencial_item_pedido IS NULL THEN 1 ELSE 0 END, l.id_liberacao_preco DESC)SQL";
const char* const kAcordoSql = R"SQL(
SELECT a.preco FROM "VELKA_VEN.ACORDO_PRECO_CLIENTE" a
 WHERE a.codigo_cliente = ?1 AND a.sequencial_produto = ?2
   AND (a.sequencial_tabela_preco IS NULL OR a.sequencial_tabela_preco = ?3)
   AND (a.data_inicial IS NULL OR a.data_inicial <= ?4) AND (a.data_final IS NULL OR ?4 < CAST(a.data_final AS INTEGER) + 1)
 ORDER BY CASE WHEN a.sequencial_tabela_preco IS NULL THEN 1 ELSE 0 END, a.id_acordo_preco_cliente DESC)SQL";

class Piso {
 public:
  explicit Piso(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open the floor's connection");
    sqlite3_busy_timeout(db_, 5000);
  }
  ~Piso() {
    for (auto& [sql, st] : prepared_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }

  // Steps the statement to its end; answers the first column of its first row. Each text is
  // prepared once, as the stand-in keeps its own prepared.
  double Run(const char* sql, const std::vector<double>& args) {
    sqlite3_stmt*& st = prepared_[sql];
    if (!st && sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    for (size_t i = 0; i < args.size(); ++i) sqlite3_bind_double(st, static_cast<int>(i + 1), args[i]);
    double first = 0;
    bool any = false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      if (!any) {
        first = sqlite3_column_double(st, 0);
        any = true;
      }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    return first;
  }

  double Precos(double tabela, double produto, double empresa, double cliente, double condicao, double data, double peso,
                double item) {
    const double preco = Run(kPrecoSql, {tabela, produto, condicao, data});
    Run(kLiberadoSql, {cliente, produto, tabela, empresa, data, item, peso});
    Run(kAcordoSql, {cliente, produto, tabela, data});
    return preco;
  }

 private:
  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> prepared_;
};

// ---- the library on the demo ----------------------------------------------------------------------

std::string Arquivo(const char* qual) {
  return std::filesystem::temp_directory_path() /
         ("order-items-bench-" + std::to_string(::getpid()) + qual + ".db");
}

struct Demo : PedidoBench {
  std::unique_ptr<Piso> piso;
  core::TDateTime emissao = 0;

  Demo() : PedidoBench("", Arquivo("")) {
    Grava(Arquivo("-twin"));
    emissao = session->QueryValue("SELECT DATA_EMISSAO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1", {kPedido})
                  .AsFloat();
    order_items::InstalaEditorItemPedido();
    MostraLista();
    Localiza(kNumero);
    piso = std::make_unique<Piso>(gemeo->Path());
  }

  // What the library did since the last call, done on the twin too, untimed.
  void Acompanha() { Reproduz(*sessaoGemeo, gravada->Leva()); }

  // The order editor on 700102 with `script` run in it, then the order saved and left.
  void NoPedido(std::function<void(TF_DigitacaoPedidoDetalhe&)> script) {
    Acompanha();
    try {
      NoEditor([&](TF_DigitacaoPedidoDetalhe& f) {
        script(f);
        ui.Answer(ui::mrNo);  // "Fechar o pedido?"
        f.B_Grava->Click();
      });
    } catch (const std::exception&) {  // what the editor said before it refused to close
      for (const std::string& t : ui.DialogTexts()) std::fprintf(stderr, "%s\n", t.c_str());
      throw;
    }
    Acompanha();
  }
  static int Itens(oracle::StandInSession& s) {
    return static_cast<int>(
        s.QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1", {kPedido}).AsInteger());
  }
  // The order back to its own two items, on both databases.
  void Limpa() {
    for (oracle::StandInSession* s : {session.get(), sessaoGemeo.get()})
      s->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND SEQUENCIAL_ITEM_PEDIDO > 9000000",
              {kPedido});
  }
};

Demo& Shared() {
  static Demo* d = new Demo();  // built once, never torn down
  return *d;
}

constexpr int kPrecos = 2000, kItens = 20;
std::vector<double> g_preco, g_precoRatio, g_item, g_itemRatio;
size_t g_passos = 0;

void BM_PrecoCandidato(benchmark::State& state) {
  Demo& d = Shared();
  for (auto _ : state) {
    double nosso = 0, piso = 0;
    d.NoPedido([&](TF_DigitacaoPedidoDetalhe& f) {
      auto nossa = [&] { f.AbrePrecoTabela(1, kProduto, 1, 2, 1, 2, 1, 1, 1, 1, kCaixas * 22.5, 0, 0, 0, d.emissao); };
      auto doPiso = [&] { d.piso->Precos(1, kProduto, 1, 2, 1, d.emissao, kCaixas * 22.5, 0); };
      // Both once untimed, so that neither pays its first preparation; then call by call in turns,
      // so that a busy moment of the machine falls on both.
      d.gravada->grava = false;
      nossa();
      doPiso();
      for (int i = 0; i < kPrecos; ++i) {
        auto t0 = Clock::now();
        nossa();
        auto t1 = Clock::now();
        doPiso();
        auto t2 = Clock::now();
        nosso += std::chrono::duration<double, std::milli>(t1 - t0).count();
        piso += std::chrono::duration<double, std::milli>(t2 - t1).count();
      }
      if (RUNNING_ON_VALGRIND) {  // counted apart: a dump a call would be thousands of files
        constexpr int kContadas = 100;
        {
          Contagem conta("candidate prices, 100 calls");
          for (int i = 0; i < kContadas; ++i) nossa();
        }
        Contagem conta("floor: the price statements, 100 calls");
        for (int i = 0; i < kContadas; ++i) doPiso();
      }
      d.gravada->grava = true;
      nosso /= kPrecos;
      piso /= kPrecos;
      if (f.Q_PPL_TABELA_PRECO.FieldByName("PRECO_TABELA").AsFloat() <= 0) state.SkipWithError("no table price");
    });
    g_preco.push_back(nosso);
    g_precoRatio.push_back(nosso / piso);
    state.counters["price_ms"] = nosso;
    state.counters["floor_ms"] = piso;
  }
  state.SetLabel("candidate prices of one product for one order");
}
BENCHMARK(BM_PrecoCandidato)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_AdicionaItem(benchmark::State& state) {
  Demo& d = Shared();
  for (auto _ : state) {
    d.Limpa();
    const int antes = Demo::Itens(*d.session);
    std::vector<double> nossos, pisos;
    d.NoPedido([&](TF_DigitacaoPedidoDetalhe& f) {
      for (int i = 0; i < kItens; ++i) {
        d.Acompanha();
        auto conta = std::make_unique<Contagem>("item added");
        auto t0 = Clock::now();
        AdicionaItem(d.ui, f, kCaixas);
        nossos.push_back(Ms(t0));
        conta.reset();
        const std::vector<SessaoGravada::Passo> passos = d.gravada->Leva();
        conta = std::make_unique<Contagem>("floor: its statements replayed");
        auto t1 = Clock::now();
        Reproduz(*d.sessaoGemeo, passos);
        pisos.push_back(Ms(t1));
        conta.reset();
        g_passos = passos.size();
      }
    });
    const int depois = Demo::Itens(*d.session);
    if (depois != antes + kItens || Demo::Itens(*d.sessaoGemeo) != depois || !d.ui.Exceptions().empty()) {
      const std::vector<std::string> avisos = d.ui.DialogTexts();
      const std::string erro = !d.ui.Exceptions().empty() ? d.ui.Exceptions().front()
                               : depois != antes + kItens
                                   ? (avisos.empty() ? "not every item was saved"
                                                     : "not every item was saved: " + avisos.back())
                                   : "the twin did not end with the items the editor saved";
      state.SkipWithError(erro.c_str());
      return;
    }
    double nosso = 0, piso = 0;
    for (int i = 0; i < kItens; ++i) {
      nosso += nossos[i];
      piso += pisos[i];
    }
    g_item.push_back(nosso / kItens);
    g_itemRatio.push_back(nosso / piso);
    state.counters["item_ms"] = nosso / kItens;
    state.counters["floor_ms"] = piso / kItens;
  }
  state.SetLabel("one item opened, typed and saved in the demo order 700102");
}
BENCHMARK(BM_AdicionaItem)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (!g_preco.empty())
    std::printf("candidate prices of one product for one order (min / median / max): %s ms; against the statements "
                "stepped directly: %sx (goal: within 1.5x)\n",
                Spread(g_preco, 3).c_str(), Spread(g_precoRatio, 2).c_str());
  if (!g_item.empty())
    std::printf("an item opened, typed and saved on the demo (min / median / max): %s ms (goal: under 50 ms); "
                "against its %zu statements and steps replayed directly: %sx (goal: within 1.5x)\n",
                Spread(g_item, 2).c_str(), g_passos, Spread(g_itemRatio, 2).c_str());
  benchmark::Shutdown();
  return 0;
}
