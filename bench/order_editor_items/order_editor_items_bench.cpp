// 500 items added one by one to an order through the order editor's item save (the item editor
// shown, the item typed and saved: its pricing, checks, write, the order's weight and the items
// read again), then the order opened again in the editor; against a floor of the item's own
// statements stepped directly on the session (the candidate prices, the item's insert and the
// commit). The time per item and the open are printed with the ratio last.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "platform/oracle/stand_in.h"
#include "pedido_bench.h"
#include "spread.h"
#include "tests/order_editor/editor_item_falso.h"

namespace {

using Clock = std::chrono::steady_clock;
using order_editor::TF_DigitacaoPedidoDetalhe;

const char* const kEmpresa = R"SQL(
INSERT INTO VELKA.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES (USER, 1);
INSERT INTO VELKA_VEN.PARAMETROS (CODIGO_EMPRESA, FILTRO_DIGITACAO_PEDIDO, TIPO_NOME_CLIENTE) VALUES (1, 'R', 'F');
UPDATE VELKA_RH.FUNCIONARIO SET VISUALIZAR_PEDIDOS = 1, ALTERAR_PEDIDOS = 1, PERMITE_REABRIR_PEDIDO = 1, PERMITE_LIBERAR_PRECO_VENDA = 1 WHERE USERNAME = USER;
UPDATE VELKA.CONFIG_VELKA SET UTILIZA_TABELA_PRECO = 1;
INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, NECESSITA_APROVACAO) VALUES (1, 'Venda', 1, 'N');
INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, TIPO_PESSOA, NOME_FANTAZIA, RAZAO_SOCIAL, UF, SEQUENCIAL_REGIAO_VENDA) VALUES (1, 1, 'J', 'Mercado Central', 'Mercado Central Ltda', 'SP', 1);
INSERT INTO VELKA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, CODIGO_ENTIDADE, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (1, 1, 'Rep Um Ltda', 'Rep Um');
INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (1, 1);
INSERT INTO VELKA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, 'Capital');
INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA, CEP) VALUES (1, 1, 'Mercado Central', 1, '01001-000');
INSERT INTO VELKA_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (1, 1, 'São Paulo', 'SP', 3550308);
INSERT INTO VELKA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) VALUES ('01001-000', 'Praça da Sé', 1, 'Sé');
UPDATE VELKA_FIN.CLIENTE SET CEP = '01001-000', SEQUENCIAL_SITUACAO_CLIENTE = 1;
INSERT INTO VELKA_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, DESCRICAO) VALUES (1, 'Normal');
INSERT INTO VELKA_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA) VALUES (1, 1);
INSERT INTO VELKA_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, USER);
INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) VALUES (1, 1);
INSERT INTO VELKA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (1, '001', 'À Vista');
INSERT INTO VELKA_FIN.CONDICAO_SITUACAO (SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_SITUACAO_CLIENTE) VALUES (1, 1);
INSERT INTO VELKA_VEN.PARCELA_CONDICAO (SEQUENCIAL_CONDICAO_PAGAMENTO, NUMERO_PARCELA, DIAS) VALUES (1, 1, 28);
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Boleto Bancário', 'CO');
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (1, 1);
INSERT INTO VELKA_MAT.MATERIAL (CODIGO_MATERIAL, CODIGO_FAMILIA, TIPO_MATERIAL) VALUES (1, 1, 'P');
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, CODIGO_UNIDADE_PESO) VALUES (1, 1001, 'Picanha Cx 20 kg', 1, 1, 20, 'KG');
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO) VALUES (1, 10, 1, 'Tabela Capital');
INSERT INTO VELKA_VEN.TABELA_PRECO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO) VALUES (1, 1);
INSERT INTO VELKA_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA, CODIGO_REPRESENTANTE) VALUES (1, 1);
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, PRECO_MINIMO, PRECO_MAXIMO) VALUES (1, 1, 1, 30, 25, 40);
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, SEQUENCIAL_TABELA_PRECO) VALUES (1, 501, 1, TRUNC(SYSDATE) + 8/24, 'E', 0, 1, 1, 1, 1, 1, 1, 1);
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, SEQUENCIAL_TABELA_PRECO) VALUES (2, 502, 1, TRUNC(SYSDATE) + 8/24, 'F', 1, 1, 1, 1, 1, 1, 1, 1)
)SQL";

constexpr int kItens = 500;

// The floor: what one item costs the database, stepped directly (the price function, the insert
// of the item, the commit), on the invoiced order 502 so that it never touches the editor's order
// nor the client's pending orders.
const char* const kPreco =
    "SELECT PPL.* FROM TABLE(VELKA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(1, 1, 1, 1, 1, TRUNC(SYSDATE), 1, 1, 1, 1, 0, 0, "
    ":1, :1, 0)) PPL";
const char* const kInsere =
    "INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, "
    "QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, EXPEDIDO, MODO_EMBARQUE) "
    "VALUES (:1, 2, 1, 'U', 5, 5, 26.5, 25, 0, 'L')";

struct Bench : PedidoBench {
  itenstest::FigurasEditor figuras;

  Bench() : PedidoBench(kEmpresa) {
    itenstest::InstalaEditorItemFalso(figuras);
    MostraLista();
  }
  // A new empty order like 501 for each run, found in the list.
  void NovoPedido(int run) {
    const int numero = 600 + run;
    // The last run's order invoiced, so that every run starts on the same pending orders.
    session->Exec("UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'F' WHERE NUMERO_PEDIDO = :1", {numero - 1});
    session->Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, "
                  "FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA, "
                  "SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, SEQUENCIAL_TABELA_PRECO) SELECT :1, :2, CODIGO_EMPRESA, "
                  "DATA_EMISSAO, SITUACAO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, "
                  "SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, SEQUENCIAL_TABELA_PRECO "
                  "FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1",
                  {numero, numero});
    Localiza(numero);
  }
};

Bench& Shared() {
  static Bench* b = new Bench();  // built once, never torn down
  return *b;
}

// The editor shown on the list's order with `script` run in it.
void NoEditor(Bench& b, std::function<void(TF_DigitacaoPedidoDetalhe&)> script) { b.NoEditor(std::move(script)); }

// One item as the user adds it: the item editor shown, the item typed and saved.
void AdicionaItem(Bench& b, TF_DigitacaoPedidoDetalhe& f) {
  b.ui.ExpectModal<framework::TF_DetailGrid5>([&](framework::TF_DetailGrid5& d) {
    db::TQuery& it = f.Q_Item_Pedido;
    it.FieldByName("CODIGO_PRODUTO").SetAsString("1001");
    it.FieldByName("QUANTIDADE").SetAsFloat(5);
    it.FieldByName("VALOR_UNITARIO").SetAsFloat(26.5);
    it.FieldByName("MODO_EMBARQUE").SetAsString("L");
    it.FieldByName("VALOR_TOTAL").SetAsFloat(2650);
    d.B_Grava->Click();
  });
  f.B_Adiciona->Click();
}

void Piso(Bench& b, int item) {
  oracle::StandInSession& s = *b.session;
  s.StartTransaction();
  oracle::Binds preco{{"1", core::Variant(item)}}, insere{{"1", core::Variant(item)}};
  std::unique_ptr<oracle::Cursor> c = s.Execute(kPreco, preco);
  while (c && c->Next()) {
  }
  s.Execute(kInsere, insere);
  s.Commit();
}

std::vector<double> g_item, g_abre, g_ratio;

void BM_AdicionaItensEAbre(benchmark::State& state) {
  static int run = 0;
  for (auto _ : state) {
    Bench& b = Shared();
    b.NovoPedido(++run);
    double editor = 0, piso = 0;
    int salvos = 0;
    NoEditor(b, [&](TF_DigitacaoPedidoDetalhe& f) {
      for (int i = 0; i < kItens; ++i) {
        auto t0 = Clock::now();
        AdicionaItem(b, f);
        editor += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      }
      salvos = f.Q_Item_Pedido.RecordCount();
      b.ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
    for (int i = 0; i < kItens; ++i) {
      auto t0 = Clock::now();
      Piso(b, 8000001 + run * kItens + i);
      piso += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    if (salvos != kItens || !b.ui.Exceptions().empty()) {
      state.SkipWithError(b.ui.Exceptions().empty() ? "not every item was saved" : b.ui.Exceptions().front().c_str());
      return;
    }
    auto t0 = Clock::now();
    int abertos = 0;
    NoEditor(b, [&](TF_DigitacaoPedidoDetalhe& f) {
      abertos = f.Q_Item_Pedido.RecordCount();
      b.ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
    const double abre = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (abertos != kItens) state.SkipWithError("the order opened without its items");
    g_item.push_back(editor / kItens);
    g_abre.push_back(abre);
    g_ratio.push_back(editor / piso);
    state.counters["item_ms"] = editor / kItens;
    state.counters["open_ms"] = abre;
  }
  state.SetLabel("500 items added through the item save, then the order opened");
}
BENCHMARK(BM_AdicionaItensEAbre)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (!g_item.empty())
    std::printf("order editor items, %d added one by one, per item save (min / median / max): %s ms (goal: under 50 ms); "
                "open of the order: %s ms (goal: under 1000 ms); the item save against its statements stepped "
                "directly: %sx\n",
                kItens, Spread(g_item, 2).c_str(), Spread(g_abre, 1).c_str(), Spread(g_ratio, 2).c_str());
  benchmark::Shutdown();
  return 0;
}
