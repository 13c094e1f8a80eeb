// The order editor opened from the order list on an order of 500 items and saved after a header
// change, as the user waits for it (show, set-up, the field's exit, save and close), against the
// same statements stepped directly on the session: the order's observations, items and client
// read, then the order's and its observations' updates and the commit. Both are timed one after the
// other in each iteration; the ratio is the median of the per-iteration ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "erpdb/erpdb.h"
#include "framework/lookups.h"
#include "order_editor/digitacao_pedido_detalhe.h"
#include "order_editor/pedido_detalhe_sql.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/db/database.h"
#include "platform/oracle/stand_in.h"
#include "platform/ui/testing/driver.h"
#include "platform/core/textforms.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido.h"
#include "stock_query/order_list/pedido_statements.h"
#include "stock_query/order_list/pesquisa_pedidos.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kEmpresa = R"SQL(
INSERT INTO VELKA.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES (USER, 1);
INSERT INTO VELKA_VEN.PARAMETROS (CODIGO_EMPRESA, FILTRO_DIGITACAO_PEDIDO, TIPO_NOME_CLIENTE) VALUES (1, 'R', 'F');
UPDATE VELKA_RH.FUNCIONARIO SET VISUALIZAR_PEDIDOS = 1, ALTERAR_PEDIDOS = 1, PERMITE_REABRIR_PEDIDO = 1 WHERE USERNAME = USER;
INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, NECESSITA_APROVACAO) VALUES (1, 'Venda', 1, 'N');
INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, TIPO_PESSOA, NOME_FANTAZIA, RAZAO_SOCIAL, UF, SEQUENCIAL_REGIAO_VENDA) VALUES (1, 1, 'J', 'Mercado Central', 'Mercado Central Ltda', 'SP', 1);
INSERT INTO VELKA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, CODIGO_ENTIDADE, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (1, 1, 'Rep Um Ltda', 'Rep Um');
INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (1, 1);
INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (1, 1, 'Mercado Central', 1);
INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) VALUES (1, 1);
INSERT INTO VELKA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, 'Capital');
INSERT INTO VELKA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (1, '001', 'À Vista');
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Boleto Bancário', 'CO');
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (1, 1);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, CODIGO_UNIDADE_PESO) VALUES (1, 1001, 'Picanha Cx 20 kg', 1, 1, 20, 'KG');
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA) VALUES (1, 501, 1, TRUNC(SYSDATE) + 8/24, 'E', 0, 1, 1, 1, 1, 1, 1)
)SQL";

constexpr int kItens = 500;

struct Bench {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  std::shared_ptr<oracle::StandInDatabase> database;
  std::unique_ptr<oracle::StandInDriver> driver;
  std::unique_ptr<oracle::StandInSession> session;
  spine::TDataModule_Library* module = nullptr;
  ui::testing::TestDriver ui;
  stock_query::TF_DigitacaoPedido* lista = nullptr;
  double dia = 0;  // the delivery date each save moves on by one

  Bench() {
    database = erpdb::CreateFreshDatabase(cfg);
    const core::TDateTime agora = core::EncodeDateTime(2026, 3, 10, 10, 0, 0);
    database->SetClock(std::make_shared<core::FixedClock>(agora));
    core::SetClock(std::make_shared<core::FixedClock>(agora));
    driver = erpdb::MakeDriver();
    db::TDatabase::SetDefaultDriver(driver.get());
    session = database->Connect(cfg.user, cfg.password);
    session->ExecuteScript(kEmpresa);
    // Order 501 for the editor, its twin 502 for the direct statements (so that neither changes the
    // other's row under it).
    session->Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, "
                  "FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA, "
                  "SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA) SELECT 2, 502, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, "
                  "FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA, "
                  "SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1");
    for (int i = 1; i <= 2 * kItens; ++i)
      session->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                    "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, "
                    "MODO_EMBARQUE) VALUES (:1, :3, 1, 'U', :2, :2, 20, 25, 0, 'L')",
                    {i, 1 + i % 7, i <= kItens ? 1 : 2});
    session->Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(1); END;");
    spine::ConnectionSettings settings{database->Path(), cfg.user, cfg.password, cfg.rolePassword};
    module = new spine::TDataModule_Library(nullptr, settings, "/nonexistent");
    spine::DataModule_Library = module;
    module->Database1.SetHandle(session.get());
    framework::F_PesquisaGlobal5 = ui::CreateForm<framework::TF_PesquisaGlobal5>(nullptr);
    stock_query::InstalaDialogos(stock_query::DialogosIndisponiveis());
    order_editor::InstalaEditorPedido();
    lista = ui::CreateForm<stock_query::TF_DigitacaoPedido>(nullptr);
    lista->Show();
    lista->ComboCampo->SetItemIndex(stock_query::cpNumeroPedido);
    lista->ComboOperador->SetItemIndex(stock_query::opIgual);
    lista->Word_Search->SetText("501");
    lista->B_Localiza->Click();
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
  b.ui.ExpectModal<order_editor::TF_DigitacaoPedidoDetalhe>([&](order_editor::TF_DigitacaoPedidoDetalhe& f) {
    f.CheckBox1->SetChecked(true);
    f.CheckBox1->Click();
    b.ui.Focus(*f.AdrockDBDateTimeEdit1);
    f.AdrockDBDateTimeEdit1->SelectAll();
    b.ui.Type(data);
    b.ui.Focus(*f.DBEdit3);
    b.ui.Answer(ui::mrNo);  // "Fechar o pedido?"
    f.B_Grava->Click();
  });
  std::unique_ptr<stock_query::IEditorPedido> editor = stock_query::Dialogos().editor(*b.lista);
  editor->AlteraRegistro(b.lista->MainTable);
}

// Every ":NAME" of the statement, bound from the row (NULL for a column the row lacks).
oracle::Binds BindsDe(const std::string& sql, const std::map<std::string, core::Variant>& linha) {
  oracle::Binds binds;
  static const std::regex nome(":([A-Z_]+)");
  for (auto it = std::sregex_iterator(sql.begin(), sql.end(), nome); it != std::sregex_iterator(); ++it) {
    const std::string n = (*it)[1];
    if (std::any_of(binds.begin(), binds.end(), [&](const oracle::Bind& x) { return x.name == n; })) continue;
    auto v = linha.find(n);
    binds.push_back({n, v == linha.end() ? core::Variant() : v->second});
  }
  return binds;
}

long long Ler(oracle::StandInSession& s, const std::string& sql, oracle::Binds binds) {
  long long linhas = 0;
  std::unique_ptr<oracle::Cursor> c = s.Execute(sql, binds);
  while (c && c->Next()) ++linhas;
  return linhas;
}

// The same statements, stepped directly: the rows read on show, then the order row read and the
// order's and its observations' updates committed.
long long Passos(Bench& b) {
  oracle::StandInSession& s = *b.session;
  const core::Variant pedido(2);
  long long linhas = Ler(s, stock_query::kSqlObservacoes, {{"SEQUENCIAL_PEDIDO", pedido}});
  linhas += Ler(s, order_editor::SqlItemPedido(), {{"SEQUENCIAL_PEDIDO", pedido}, {"V_INDICE_DOLAR", core::Variant(0)}});
  linhas += Ler(s, order_editor::kSqlCliente, {{"CODIGO_ENTIDADE", core::Variant(1)}, {"CODIGO_EMPRESA", core::Variant(1)}});
  b.dia += 1;
  {
    s.StartTransaction();
    std::unique_ptr<oracle::Cursor> atual = s.Query("SELECT * FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");
    std::map<std::string, core::Variant> linha;
    if (atual->Next())
      for (size_t i = 0; i < atual->Columns().size(); ++i) linha[atual->Columns()[i].name] = atual->Value(i);
    linha["DATA_ENTREGA"] = core::Variant::DateTime(b.dia);
    linha["OLD_SEQUENCIAL_PEDIDO"] = pedido;
    oracle::Binds binds = BindsDe(stock_query::kSqlModificaPedido, linha);
    s.Execute(stock_query::kSqlModificaPedido, binds);
    oracle::Binds obs{{"OLD_SEQUENCIAL_PEDIDO", pedido}};
    for (const char* c : {"OBSERVACAO", "OBSERVACAO_NOTA", "OBSERVACAO_CORPO_NOTA", "OBSERVACAO_CERTIFICADO",
                          "OBSERVACAO_FRETE", "OBSERVACAO_PEDIDO", "OBSERVACAO_NOTA_REMESSA"})
      obs.push_back({c, core::Variant()});
    s.Execute(stock_query::kSqlModificaObservacoes, obs);
    s.Commit();
  }
  return linhas;
}

double g_ratio = 0, g_editor = 0;

void BM_AbreEGravaPedido(benchmark::State& state) {
  Bench& b = Shared();
  std::vector<double> ratios, editores;
  for (auto _ : state) {
    auto t0 = Clock::now();
    AbreEGrava(b);
    auto t1 = Clock::now();
    const long long linhas = Passos(b);
    auto t2 = Clock::now();
    if (linhas < kItens) state.SkipWithError("the direct statements read fewer rows than the order has items");
    const double editor = std::chrono::duration<double, std::milli>(t1 - t0).count();
    editores.push_back(editor);
    ratios.push_back(editor / std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  if (!b.ui.Exceptions().empty()) state.SkipWithError(b.ui.Exceptions().front().c_str());
  std::sort(ratios.begin(), ratios.end());
  std::sort(editores.begin(), editores.end());
  g_ratio = ratios[ratios.size() / 2];
  g_editor = editores[editores.size() / 2];
  state.counters["editor_ms"] = g_editor;
  state.counters["ratio"] = g_ratio;
  state.SetLabel("open + save of a 500-item order, against its statements stepped directly");
}
BENCHMARK(BM_AbreEGravaPedido)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_ratio > 0)
    std::printf("order editor, open + save of a %d-item order: %.1f ms (goal: under 1000 ms), %.2fx its statements "
                "stepped directly (goal: within 1.5x)\n",
                kItens, g_editor, g_ratio);
  benchmark::Shutdown();
  return 0;
}
