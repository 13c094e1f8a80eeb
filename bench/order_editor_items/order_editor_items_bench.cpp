// On the demo company (the host's), beside 50,000 items of its other orders, the open order 700102 grown to 10, 500 and 2,000 items: the
// order opened in the order editor, one item's quantity changed as the user changes it (the item
// editor opened on the item from the order editor, the quantity typed, Tab, Ctrl+S: its pricing,
// checks, credit, write and the items read again), one item added the same way, and the order
// saved. The change against a floor that shares none of the screens' code: the item's write
// stepped straight on the stand-in's engine, then one read of the order's items with their
// products on a plain SQLite connection to the file, checked to give the rows the editor shows. Wall and CPU times are printed per size, the ratios last.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "digitacao_item.h"
#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "pedido_bench.h"
#include "spread.h"

namespace {

using order_editor::TF_DigitacaoPedidoDetalhe;

constexpr int64_t kPedido = 800102, kNumero = 700102;
// The items the bench adds have keys of their own, far from the demo's.
constexpr int64_t kPrimeiroItem = 9100000;
// A company's other orders hold many more items than the demo's: a read of one order's items must
// not grow with them.
constexpr int kItensHistorico = 50000;
constexpr int64_t kPrimeiroHistorico = 9200000;

// ---- the floor ------------------------------------------------------------------------------------

// The write goes through the stand-in's engine straight (its reservation trigger is the engine's
// own); the read is plain SQLite.
const char* const kAlteraSql = "UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = :1 WHERE SEQUENCIAL_ITEM_PEDIDO = :2";
const char* const kItensSql = R"SQL(
SELECT it.sequencial_item_pedido, it.quantidade, it.valor_unitario, pr.codigo_produto, pr.descricao,
       ROUND(CASE WHEN it.tipo_unidade_medida = 'U' AND COALESCE(pr.codigo_unidade_peso, pr.codigo_unidade_medida) = 'KG'
                  THEN it.quantidade * COALESCE(it.peso_medio_estoque, pr.peso_liquido) ELSE it.quantidade END
             * it.valor_unitario, 2)
  FROM "VELKA_VEN.ITEM_PEDIDO" it
  JOIN "VELKA_VEN.PRODUTO" pr ON pr.sequencial_produto = it.sequencial_produto
 WHERE it.sequencial_pedido = ?1 AND it.sequencial_item_pedido > 0
 ORDER BY it.sequencial_item_pedido)SQL";

class Piso {
 public:
  explicit Piso(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open the floor's connection");
    sqlite3_busy_timeout(db_, 5000);
    Prepara(kItensSql, &itens_);
  }
  ~Piso() {
    sqlite3_finalize(itens_);
    sqlite3_close(db_);
  }
  // The item's quantity written and the order's items read; answers the rows and their quantities' sum.
  std::pair<int, double> Altera(oracle::StandInSession& s, int64_t item, double quantidade) {
    s.StartTransaction();
    s.StepDirect(kAlteraSql, {{"1", core::Variant(quantidade)}, {"2", core::Variant(item)}});
    s.Commit();
    sqlite3_bind_int64(itens_, 1, kPedido);
    int linhas = 0;
    double soma = 0;
    while (sqlite3_step(itens_) == SQLITE_ROW) {
      ++linhas;
      soma += sqlite3_column_double(itens_, 1);
      for (int c = 2; c < 6; ++c) benchmark::DoNotOptimize(sqlite3_column_text(itens_, c));
    }
    sqlite3_reset(itens_);
    return {linhas, soma};
  }

 private:
  void Prepara(const char* sql, sqlite3_stmt** st) {
    if (sqlite3_prepare_v2(db_, sql, -1, st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* itens_ = nullptr;
};

// ---- the library on the demo ----------------------------------------------------------------------

std::string Arquivo() {
  return std::filesystem::temp_directory_path() / ("order-editor-items-bench-" + std::to_string(::getpid()) + ".db");
}

struct Demo : PedidoBench {
  std::unique_ptr<Piso> piso;
  std::vector<core::Variant> produtos_;
  int64_t primeiroDoDemo = 0, ultimoDoDemo = 0;  // the demo's own items of the order

  Demo() : PedidoBench("", Arquivo()) {
    const char* const chave = "SELECT %s(SEQUENCIAL_ITEM_PEDIDO) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1";
    char sql[160];
    std::snprintf(sql, sizeof sql, chave, "MIN");
    primeiroDoDemo = session->QueryValue(sql, {kPedido}).AsInteger();
    std::snprintf(sql, sizeof sql, chave, "MAX");
    ultimoDoDemo = session->QueryValue(sql, {kPedido}).AsInteger();
    Historico();
    order_items::InstalaEditorItemPedido();
    MostraLista();
    Localiza(kNumero);
    piso = std::make_unique<Piso>(database->Path());
  }
  // Items of the company's other orders, spread over them.
  void Historico() {
    std::vector<core::Variant> pedidos;
    for (auto c = session->Query("SELECT SEQUENCIAL_PEDIDO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO <> :1 ORDER BY 1",
                                 {kPedido});
         c->Next();)
      pedidos.push_back(c->Value(0));
    session->StartTransaction();
    for (int i = 0; i < kItensHistorico; ++i)
      Insere(kPrimeiroHistorico + i, pedidos[static_cast<size_t>(i) % pedidos.size()], Produto(i));
    session->Commit();
  }
  core::Variant Produto(int i) {
    if (produtos_.empty())
      for (auto c = session->Query("SELECT SEQUENCIAL_PRODUTO FROM VELKA_VEN.PRODUTO ORDER BY 1"); c->Next();)
        produtos_.push_back(c->Value(0));
    return produtos_[static_cast<size_t>(i) % produtos_.size()];
  }
  void Insere(int64_t item, const core::Variant& pedido, const core::Variant& produto) {
    session->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                  "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, PESO_MEDIO_ESTOQUE, "
                  "VALOR_UNITARIO, VALOR_UNITARIO_TABELA, EXPEDIDO, MODO_EMBARQUE, GERA_SAIDA_ESTOQUE) "
                  "SELECT :1, :2, SEQUENCIAL_PRODUTO, 'U', 3, 3, 0, PESO_LIQUIDO, 21.5, 21.5, 0, 'B', 1 "
                  "FROM VELKA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :3",
                  {core::Variant(item), pedido, produto});
  }
  // The order with its own two items and `itens` - 2 more, of the demo's products in turn (the
  // items the last run added gone).
  void Tamanho(int itens) {
    session->StartTransaction();
    session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND SEQUENCIAL_ITEM_PEDIDO NOT BETWEEN :2 AND :3",
                  {kPedido, primeiroDoDemo, ultimoDoDemo});
    for (int i = 0; i < itens - 2; ++i) Insere(kPrimeiroItem + i, core::Variant(kPedido), Produto(i));
    session->Commit();
  }
};

Demo& Shared() {
  static Demo* d = new Demo();  // built once, never torn down
  return *d;
}

constexpr int kAlteracoes = 5;

struct Figuras {
  Tempos abre, altera, adiciona, grava, piso;
  std::vector<double> razao;
};
std::map<int, Figuras> g_figuras;

void BM_ItensDoPedido(benchmark::State& state) {
  Demo& d = Shared();
  const int itens = static_cast<int>(state.range(0));
  Figuras& fig = g_figuras[itens];
  for (auto _ : state) {
    d.Tamanho(itens);
    std::string erro;
    Cronometro abre;
    d.NoEditor([&](TF_DigitacaoPedidoDetalhe& f) {
      fig.abre.Add(abre);
      if (f.Q_Item_Pedido.RecordCount() != itens)
        erro = "the order opened with " + std::to_string(f.Q_Item_Pedido.RecordCount()) + " items, not " + std::to_string(itens);
      f.Q_Item_Pedido.First();
      const int64_t item = f.Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger();
      Tempos nosso, piso;
      for (int i = 0; i < kAlteracoes && erro.empty(); ++i) {
        const double quantidade = 4 + i % 2;
        Cronometro c;
        AlteraQuantidade(d.ui, f, quantidade);
        nosso.Add(c);
        const int linhas = f.Q_Item_Pedido.RecordCount();
        double soma = 0;
        for (f.Q_Item_Pedido.First(); !f.Q_Item_Pedido.Eof(); f.Q_Item_Pedido.Next())
          soma += f.Q_Item_Pedido.FieldByName("QUANTIDADE").AsFloat();
        f.Q_Item_Pedido.First();
        c.Restart();
        const auto [linhasPiso, somaPiso] = d.piso->Altera(*d.session, item, quantidade);
        piso.Add(c);
        if (linhas != linhasPiso || std::fabs(soma - somaPiso) > 1e-6) erro = "the floor read other rows than the editor shows";
      }
      if (!erro.empty()) {
        d.ui.Answer(ui::mrNo);
        f.B_Grava->Click();
        return;
      }
      fig.altera.Add(nosso.MedianWall(), Tempos::Median(nosso.cpu));
      fig.piso.Add(piso.MedianWall(), Tempos::Median(piso.cpu));
      fig.razao.push_back(nosso.MedianWall() / piso.MedianWall());
      Cronometro c;
      AdicionaItem(d.ui, f);
      fig.adiciona.Add(c);
      if (f.Q_Item_Pedido.RecordCount() != itens + 1) erro = "the item was not added";
      d.ui.Answer(ui::mrNo);  // "Fechar o pedido?"
      c.Restart();
      f.B_Grava->Click();
      fig.grava.Add(c);
    });
    if (!d.ui.Exceptions().empty()) erro = d.ui.Exceptions().front();
    if (!erro.empty()) {
      const std::vector<std::string> textos = d.ui.DialogTexts();
      if (!textos.empty()) std::fprintf(stderr, "the last message: %s\n", textos.back().c_str());
      state.SkipWithError(erro.c_str());
      return;
    }
  }
  state.SetLabel(std::to_string(itens) + " items: open, one item changed, one added, save");
}
BENCHMARK(BM_ItensDoPedido)->Arg(10)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& [itens, f] : g_figuras) {
    if (f.altera.Empty()) continue;
    std::printf("order of %d items among %d of other orders (min / median / max): open %s; one item changed %s (goal: under %d ms); one item "
                "added %s; save %s\n",
                itens, kItensHistorico, f.abre.Text(1).c_str(), f.altera.Text(2).c_str(), itens >= 2000 ? 60 : 30,
                f.adiciona.Text(2).c_str(), f.grava.Text(1).c_str());
    std::printf("  the change's floor (its write and the items read on plain SQLite): %s\n", f.piso.Text(2).c_str());
  }
  const auto pequeno = g_figuras.find(10), grande = g_figuras.find(2000);
  if (pequeno != g_figuras.end() && grande != g_figuras.end() && !pequeno->second.altera.Empty() &&
      !grande->second.altera.Empty())
    // The floor's own growth tells how much of the change's growth any full re-read of the items must pay;
    // the goal at 2,000 items is twice the one at 10 (60 ms against 30 ms).
    std::printf("one item's change at 2000 items against 10 items: %.2fx, its floor's %.2fx; against its floor at "
                "2000 items: %sx\n",
                grande->second.altera.MedianWall() / pequeno->second.altera.MedianWall(),
                grande->second.piso.MedianWall() / pequeno->second.piso.MedianWall(),
                Spread(grande->second.razao, 2).c_str());
  benchmark::Shutdown();
  return 0;
}
