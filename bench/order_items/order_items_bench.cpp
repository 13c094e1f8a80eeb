// On the demo company (the host's): the candidate prices of one product for one order through the
// order editor's price query, and one item added to the open demo order 700102 as the user adds it
// (the item editor opened from the order editor, the product code and the quantity typed, Ctrl+S:
// the product step, pricing, stock, the save's checks and write, the items read again). Each
// against a floor that shares none of our code: the statements such work needs, written for
// SQLite on the stand-in's own tables and stepped on a connection of their own. Every iteration
// times both one after the other; the ratio printed last is the median of their ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "erpdb/erpdb.h"
#include "framework/lookups.h"
#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/db/database.h"
#include "platform/oracle/stand_in.h"
#include "platform/ui/testing/driver.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"
#include "spread.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido.h"
#include "stock_query/order_list/pesquisa_pedidos.h"

namespace {

using Clock = std::chrono::steady_clock;
using order_editor::TF_DigitacaoPedidoDetalhe;
using order_items::TF_DigitacaoPedidoDetalheProduto;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// The demo order the items go into, and the product typed: 10006, boxes priced by the kilo.
constexpr int64_t kPedido = 800102, kNumero = 700102, kProduto = 6;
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
const char* const kLiberadoSql = R"SQL(
SELECT l.preco_liberado FROM "VELKA_VEN.LIBERACAO_PRECO" l
 WHERE l.codigo_cliente = ?1 AND l.sequencial_produto = ?2 AND l.sequencial_tabela_preco = ?3
   AND l.codigo_empresa = ?4 AND l.data_vencimento >= CAST(?5 AS INTEGER)
   AND (l.sequencial_item_pedido IS NULL OR l.sequencial_item_pedido = ?6)
   AND COALESCE(l.peso_minimo_liberacao, 0) <= ?7 AND COALESCE(l.venda_liberada, 1) = 1
 ORDER BY CASE WHEN l.sequencial_item_pedido IS NULL THEN 1 ELSE 0 END, l.id_liberacao_preco DESC)SQL";
const char* const kAcordoSql = R"SQL(
SELECT a.preco FROM "VELKA_VEN.ACORDO_PRECO_CLIENTE" a
 WHERE a.codigo_cliente = ?1 AND a.sequencial_produto = ?2
   AND (a.sequencial_tabela_preco IS NULL OR a.sequencial_tabela_preco = ?3)
   AND (a.data_inicial IS NULL OR a.data_inicial <= ?4) AND (a.data_final IS NULL OR ?4 < CAST(a.data_final AS INTEGER) + 1)
 ORDER BY CASE WHEN a.sequencial_tabela_preco IS NULL THEN 1 ELSE 0 END, a.id_acordo_preco_cliente DESC)SQL";

// What adding the item needs besides its prices: the product, its place in the table, the agent's
// line, the material's block, the commercial stock and what orders hold of it, the item's write
// with its reservation and the commit, the order's items read again with their values.
const char* const kProdutoSql =
    R"(SELECT sequencial_produto, codigo_material, codigo_linha, peso_liquido, COALESCE(codigo_unidade_peso, codigo_unidade_medida),
              tipo_unidade_expedicao, forma_expedicao_padrao, descricao FROM "VELKA_VEN.PRODUTO" WHERE codigo_produto = ?1)";
const char* const kNaTabelaSql =
    R"(SELECT COUNT(*) FROM "VELKA_VEN.ITEM_PRECO" ip JOIN "VELKA_VEN.PRODUTO" p ON p.sequencial_produto = ip.sequencial_produto
        WHERE ip.sequencial_tabela_preco = ?1 AND p.codigo_produto = ?2)";
const char* const kLinhaSql =
    R"(SELECT COUNT(*) FROM "VELKA_VEN.LINHA_REPRESENTANTE" WHERE sequencial_linha = ?1 AND codigo_representante = ?2)";
const char* const kBloqueioSql =
    R"(SELECT tipo FROM "VELKA_MAT.HISTORICO_BLOQUEIO_MATERIAL" WHERE codigo_material = ?1 ORDER BY data DESC LIMIT 1)";
const char* const kEstoqueSql =
    R"(SELECT SUM(quantidade_estoque - COALESCE(quantidade_bloqueada, 0)), SUM(peso_estoque - COALESCE(peso_bloqueado, 0))
         FROM "VELKA_MAT.SALDO_ESTOQUE" WHERE codigo_empresa = ?1 AND sequencial_produto = ?2)";
const char* const kReservadoSql =
    R"(SELECT SUM(quantidade_reservada), SUM(quantidade_reservada_peso) FROM "VELKA_VEN.ESTOQUE_RESERVADO"
        WHERE sequencial_produto_principal = ?1)";
const char* const kInsereSql =
    R"(INSERT INTO floor_item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, tipo_unidade_medida,
         quantidade, quantidade_original, valor_unitario, valor_unitario_tabela, expedido, modo_embarque, comissao,
         peso_medio_estoque) VALUES (?1, ?2, ?3, 'U', ?4, ?4, ?5, ?5, 0, 'L', 0, ?6))";
const char* const kReservaSql =
    R"(INSERT INTO floor_estoque_reservado (id_estoque_reservado, sequencial_item_pedido, sequencial_produto_principal,
         quantidade_reservada, quantidade_reservada_peso) VALUES (?1, ?1, ?2, ?3, ?4))";
const char* const kItensSql =
    R"(SELECT it.*, p.codigo_produto, p.descricao,
              ROUND(it.quantidade * COALESCE(it.peso_medio_estoque, p.peso_liquido) * it.valor_unitario, 2),
              SUM(it.quantidade * COALESCE(it.peso_medio_estoque, p.peso_liquido)) OVER ()
         FROM "VELKA_VEN.ITEM_PEDIDO" it JOIN "VELKA_VEN.PRODUTO" p ON p.sequencial_produto = it.sequencial_produto
        WHERE it.sequencial_pedido = ?1 ORDER BY it.sequencial_item_pedido)";

class Piso {
 public:
  explicit Piso(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open the floor's connection");
    sqlite3_busy_timeout(db_, 5000);
    Run("CREATE TABLE IF NOT EXISTS floor_item_pedido AS SELECT * FROM \"VELKA_VEN.ITEM_PEDIDO\" WHERE 0", {});
    Run("CREATE TABLE IF NOT EXISTS floor_estoque_reservado AS SELECT * FROM \"VELKA_VEN.ESTOQUE_RESERVADO\" WHERE 0", {});
  }
  ~Piso() { sqlite3_close(db_); }

  // Steps the statement to its end; answers the first column of its first row.
  double Run(const char* sql, const std::vector<double>& args) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    for (size_t i = 0; i < args.size(); ++i) sqlite3_bind_double(st, static_cast<int>(i + 1), args[i]);
    double first = 0;
    bool any = false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      if (!any) {
        first = sqlite3_column_double(st, 0);
        any = true;
      }
    sqlite3_finalize(st);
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

  void Item(double chave, double data) {
    const double produto = Run(kProdutoSql, {10000.0 + kProduto});
    Run(kNaTabelaSql, {1, 10000.0 + kProduto});
    Run(kLinhaSql, {2, 1});
    Run(kBloqueioSql, {3});
    const double preco = Precos(1, produto, 1, 2, 1, data, kCaixas * 22.5, chave);
    Run(kEstoqueSql, {1, produto});
    Run(kReservadoSql, {produto});
    Run("BEGIN IMMEDIATE", {});
    Run(kInsereSql, {chave, kPedido, produto, kCaixas, preco, 22.5});
    Run(kReservaSql, {chave, produto, kCaixas, kCaixas * 22.5});
    Run("COMMIT", {});
    Run(kItensSql, {kPedido});
  }

 private:
  sqlite3* db_ = nullptr;
};

// ---- the library on the demo ----------------------------------------------------------------------

struct Demo {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  std::string path;
  std::shared_ptr<oracle::StandInDatabase> database;
  std::unique_ptr<oracle::StandInDriver> driver;
  std::unique_ptr<oracle::StandInSession> session;
  spine::TDataModule_Library* module = nullptr;
  ui::testing::TestDriver ui;
  stock_query::TF_DigitacaoPedido* lista = nullptr;
  std::unique_ptr<Piso> piso;
  core::TDateTime emissao = 0;

  Demo() {
    path = std::filesystem::temp_directory_path() / ("order-items-bench-" + std::to_string(::getpid()) + ".db");
    const core::TDateTime agora = core::EncodeDateTime(2026, 3, 10, 10, 0, 0);
    auto relogio = std::make_shared<core::FixedClock>(agora);
    erpdb::DemoOptions demo;
    demo.settings = cfg;
    demo.clock = relogio;
    database = erpdb::OpenDemoDatabase(path, cfg, demo);
    database->SetClock(relogio);
    core::SetClock(relogio);
    driver = erpdb::MakeDriver();
    db::TDatabase::SetDefaultDriver(driver.get());
    session = database->Connect(cfg.user, cfg.password);
    session->Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(1); END;");
    // The agent of the order may sell in every region, the user see them all, as the order's save checks.
    session->Exec("INSERT INTO VELKA_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE) "
                  "SELECT R.SEQUENCIAL_REGIAO_VENDA, 1 FROM VELKA_FIN.REGIAO_VENDA R WHERE NOT EXISTS (SELECT 1 FROM "
                  "VELKA_FIN.REGIAO_REPRESENTANTE X WHERE X.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA AND "
                  "X.CODIGO_REPRESENTANTE = 1)");
    session->Exec("INSERT INTO VELKA_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) SELECT R.SEQUENCIAL_REGIAO_VENDA, "
                  "USER FROM VELKA_FIN.REGIAO_VENDA R WHERE NOT EXISTS (SELECT 1 FROM VELKA_FIN.REGIAO_USUARIO X "
                  "WHERE X.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA AND X.USUARIO = USER)");
    emissao = session->QueryValue("SELECT DATA_EMISSAO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1", {kPedido})
                  .AsFloat();
    spine::ConnectionSettings settings{database->Path(), cfg.user, cfg.password, cfg.rolePassword};
    module = new spine::TDataModule_Library(nullptr, settings, "/nonexistent");
    spine::DataModule_Library = module;
    module->Database1.SetHandle(session.get());
    framework::F_PesquisaGlobal5 = ui::CreateForm<framework::TF_PesquisaGlobal5>(nullptr);
    stock_query::InstalaDialogos(stock_query::DialogosIndisponiveis());
    order_editor::InstalaEditorPedido();
    order_items::InstalaEditorItemPedido();
    lista = ui::CreateForm<stock_query::TF_DigitacaoPedido>(nullptr);
    lista->Show();
    lista->ComboCampo->SetItemIndex(stock_query::cpNumeroPedido);
    lista->ComboOperador->SetItemIndex(stock_query::opIgual);
    lista->Word_Search->SetText(std::to_string(kNumero));
    lista->B_Localiza->Click();
    piso = std::make_unique<Piso>(path);
  }

  // The order editor on 700102 with `script` run in it, then the order saved and left.
  void NoEditor(std::function<void(TF_DigitacaoPedidoDetalhe&)> script) {
    ui.ExpectModal<TF_DigitacaoPedidoDetalhe>([&](TF_DigitacaoPedidoDetalhe& f) {
      script(f);
      ui.Answer(ui::mrNo);  // "Fechar o pedido?"
      f.B_Grava->Click();
    });
    try {
      lista->B_Altera->Click();
    } catch (const std::exception&) {  // what the editor said before it refused to close
      for (const std::string& t : ui.DialogTexts()) std::fprintf(stderr, "%s\n", t.c_str());
      throw;
    }
  }
  // One item as the user adds it.
  void AdicionaItem(TF_DigitacaoPedidoDetalhe& f) {
    ui.ExpectModal<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto& d) {
      ui.Focus(*d.Codigo_Produto);
      ui.Type(std::to_string(10000 + kProduto));
      ui.Enter();
      ui.Focus(*d.DBEdit2);
      ui.Type(std::to_string(kCaixas));
      ui.Tab();
      ui.Key('S', ui::ssCtrl);
    });
    f.B_Adiciona->Click();
  }
  int Itens() {
    return static_cast<int>(
        session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1", {kPedido})
            .AsInteger());
  }
  // The order back to its own two items, the floor's rows gone.
  void Limpa() {
    session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND SEQUENCIAL_ITEM_PEDIDO > 9000000",
                  {kPedido});
    piso->Run("DELETE FROM floor_item_pedido", {});
    piso->Run("DELETE FROM floor_estoque_reservado", {});
  }
};

Demo& Shared() {
  static Demo* d = new Demo();  // built once, never torn down; its files are removed at the exit
  static const int removed = std::atexit([] {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(Shared().path + suffix);
  });
  (void)removed;
  return *d;
}

constexpr int kPrecos = 200, kItens = 20;
std::vector<double> g_preco, g_precoRatio, g_item, g_itemRatio;

void BM_PrecoCandidato(benchmark::State& state) {
  Demo& d = Shared();
  for (auto _ : state) {
    double nosso = 0, piso = 0;
    d.NoEditor([&](TF_DigitacaoPedidoDetalhe& f) {
      auto t0 = Clock::now();
      for (int i = 0; i < kPrecos; ++i)
        f.AbrePrecoTabela(1, kProduto, 1, 2, 1, 2, 1, 1, 1, 1, kCaixas * 22.5, 0, 0, 0, d.emissao);
      nosso = Ms(t0) / kPrecos;
      if (f.Q_PPL_TABELA_PRECO.FieldByName("PRECO_TABELA").AsFloat() <= 0) state.SkipWithError("no table price");
    });
    auto t0 = Clock::now();
    for (int i = 0; i < kPrecos; ++i) d.piso->Precos(1, kProduto, 1, 2, 1, d.emissao, kCaixas * 22.5, 0);
    piso = Ms(t0) / kPrecos;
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
  static int chave = 9500000;
  for (auto _ : state) {
    d.Limpa();
    const int antes = d.Itens();
    std::vector<double> nossos, pisos;
    d.NoEditor([&](TF_DigitacaoPedidoDetalhe& f) {
      for (int i = 0; i < kItens; ++i) {
        auto t0 = Clock::now();
        d.AdicionaItem(f);
        nossos.push_back(Ms(t0));
        auto t1 = Clock::now();
        d.piso->Item(++chave, d.emissao);
        pisos.push_back(Ms(t1));
      }
    });
    if (d.Itens() != antes + kItens || !d.ui.Exceptions().empty()) {
      const std::vector<std::string> avisos = d.ui.DialogTexts();
      const std::string erro = !d.ui.Exceptions().empty() ? d.ui.Exceptions().front()
                               : avisos.empty()          ? "not every item was saved"
                                                         : "not every item was saved: " + avisos.back();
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
                "against the statements stepped directly: %sx (goal: within 1.5x)\n",
                Spread(g_item, 2).c_str(), Spread(g_itemRatio, 2).c_str());
  benchmark::Shutdown();
  return 0;
}
