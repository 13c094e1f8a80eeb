// The order's price table typed in the header (blocked tables and tables neither the client's nor
// the agent's refused, what a table switches on) and the discounts the order may carry.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/order_editor/itens_fixture.h"

namespace {

using itenstest::ItensTest;
using order_editor::TF_DigitacaoPedidoDetalhe;

// Order 502 without items, so that its table may change; table 30 is the agent's too.
const char* const kTabelas = R"SQL(
DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2;
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, VARIACAO_UNIDADE_VENDIDA, TIPO_QTDE_NEGOCIADA) VALUES (3, 30, 1, 'Tabela Mix', 1, 'P');
INSERT INTO VELKA_VEN.TABELA_PRECO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO) VALUES (1, 3)
)SQL";

// One typed table: `sql` runs after `kTabelas` and before the editor opens, then `numero` is
// typed. An empty `sql` leaves the tables as `kTabelas` made them.
struct CasoTabela {
  const char* nome;
  const char* sql;
  const char* numero;
  const char* mensagem;  // "" when the table is taken
};

// The two block cases hold the same pair of occurrences in opposite order, so the later one
// decides: 'L' five days ago and 'B' yesterday refuses table 30, the reverse takes it. The last
// two cases give client 1 a table of its own, number 20. From then on the agent's table 30 is
// refused and 20, refused without that row, is taken.
const CasoTabela kTabelasCasos[] = {
    {"Bloqueada",
     "INSERT INTO VELKA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, SITUACAO, DATA) VALUES (1, 3, 'L', SYSDATE - 5);"
     "INSERT INTO VELKA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, SITUACAO, DATA) VALUES (2, 3, 'B', SYSDATE - 1)",
     "30", "Não é possível realizar esta operação com uma Tabela Bloqueada!"},
    {"DesbloqueadaDepois",
     "INSERT INTO VELKA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, SITUACAO, DATA) VALUES (1, 3, 'B', SYSDATE - 5);"
     "INSERT INTO VELKA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, SITUACAO, DATA) VALUES (2, 3, 'L', SYSDATE - 1)",
     "30", ""},
    {"NemDoClienteNemDoAgente", "", "20", "Essa Tabela de Preço não pertence ao Cliente ou ao Representante!"},
    {"ClienteComTabelasProprias", "INSERT INTO VELKA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (1, 2)",
     "30", "Essa Tabela de Preço não pertence ao Cliente ou ao Representante!"},
    {"TabelaDoCliente", "INSERT INTO VELKA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (1, 2)", "20", ""},
};

class TabelaTest : public ItensTest, public ::testing::WithParamInterface<CasoTabela> {};

TEST_P(TabelaTest, TypedTableIsCheckedAgainstBlocksAndTheTablesTheOrderMayUse) {
  const CasoTabela& caso = GetParam();
  session->ExecuteScript(kTabelas);
  // Runs after `kTabelas`, because the occurrences refer to price table 3, which that script
  // inserts.
  if (*caso.sql) session->ExecuteScript(caso.sql);
  std::string descricao;
  bool mix = false;
  // What has to be compared later is copied into locals, since the form is only at hand inside the
  // callback.
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    // Messages from opening the editor are dropped, so that `back()` below can only be one raised
    // from here on.
    ui.ClearDialogs();
    Digita(*f.DBEdit5, caso.numero, *f.DBEdit6);
    // Both values are read before the Cancel further down, which throws the typed table away.
    descricao = f.MainTable->FieldByName("DESCRICAO_TABELA_PRECO").AsString();
    mix = f.Lista().vExibirQtdeNegociadaMixProduto;
    if (*caso.mensagem) {
      ASSERT_FALSE(ui.Dialogs().empty());
      EXPECT_EQ(ui.Dialogs().back().request.text, caso.mensagem);
      EXPECT_EQ(ui.FocusedName(), "DBEdit5") << "the focus stays on the table";
    } else {
      EXPECT_TRUE(f.TabelaPreco_OK);
    }
    // Cancel drops the typed table and Edit puts the dataset back in the state the editor works
    // in, so leaving finds nothing changed. The mix flag belongs to the list, not to the record,
    // so Cancel does not reset it and it is cleared by hand.
    f.MainTable->Cancel();
    f.MainTable->Edit();
    f.Lista().vExibirQtdeNegociadaMixProduto = false;
    f.B_Sair->Click();
  });
  // The description is checked for both outcomes: a refusal must leave the one of table 10, which
  // the order had. The mix flag is checked only when the table was taken.
  if (*caso.mensagem) {
    EXPECT_EQ(descricao, "Tabela Capital") << "a refused table leaves the description";
  } else {
    EXPECT_EQ(descricao, std::string(caso.numero) == "30" ? "Tabela Mix" : "Tabela Base");
    // Table 30 was inserted with VARIACAO_UNIDADE_VENDIDA 1 and TIPO_QTDE_NEGOCIADA 'P', so taking
    // it must turn the flag on, and taking table 20 must leave it off.
    EXPECT_EQ(mix, std::string(caso.numero) == "30") << "a 'P' table of units sold negotiates for the whole order";
  }
}

// `nome` becomes part of the test's name, so each has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Itens, TabelaTest, ::testing::ValuesIn(kTabelasCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ItensTest, MixTableShowsTheNegotiatedQuantityAndTheUnitsSoldColumns) {
  session->ExecuteScript(kTabelas);
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    Digita(*f.DBEdit5, "30", *f.DBEdit6);
    EXPECT_TRUE(f.gbQtdeNegociadaMixProduto->Visible());
    EXPECT_TRUE(f.Find<ui::TcxGridColumn>("cxGridItensDBTVNUMERO_ITENS")->Visible());
    EXPECT_TRUE(f.Find<ui::TcxGridColumn>("cxGridItensDBTVPRECO_MINIMO")->Visible());
    EXPECT_FALSE(f.QuantidadePrevista_OK) << "no negotiated quantity yet";
    // Undone as in the typed cases: the record by Cancel, the list's flag by hand.
    f.MainTable->Cancel();
    f.MainTable->Edit();
    f.Lista().vExibirQtdeNegociadaMixProduto = false;
    f.B_Sair->Click();
  });
}

// The lookup offers the agent's tables by description and number; the one chosen is checked as a
// typed one would be and, in country 5860, named with the index of its currency, which the items
// are then valued in.
TEST_F(ItensTest, TableChosenInTheLookupIsTakenWithItsCurrencyIndexIn5860) {
  // The same table is chosen in both countries. Only 5860 adds the currency's name to the
  // description and gives index 7; elsewhere the index is 0 although the table has a currency.
  struct Caso {
    const char* pais;
    const char* descricao;
    double indice;
  } casos[] = {{"1058", "Tabela Mix", 0}, {"5860", "Tabela Mix - Dólar", 7}};
  session->ExecuteScript(kTabelas);
  session->ExecuteScript(
      "INSERT INTO VELKA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (7, 'Dólar');"
      "UPDATE VELKA_VEN.TABELA_PRECO SET CODIGO_INDICE = 7 WHERE SEQUENCIAL_TABELA_PRECO = 3");
  // Both passes share one database and one order. The second starts from the same table as the
  // first because the choice is cancelled before the editor is left.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pais);
    session->Exec(std::string("UPDATE VELKA.CONFIG_VELKA SET CODIGO_PAIS_EMPRESA = ") + c.pais);
    std::vector<std::string> listados;
    std::string descricao;
    // Neither expected index is -1, so a callback that never ran cannot pass for a result of 0.
    double indice = -1;
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      // The dialog's script is registered before the click that opens it.
      ui.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& d) {
        for (d.Query.First(); !d.Query.Eof(); d.Query.Next())
          listados.push_back(d.Query.Fields(0).AsString() + "|" + d.Query.Fields(1).AsString());
        // The listing above left the cursor at the end, so the rows are walked again to stop on
        // number 30, the row that OK then takes. The Eof test ends the loop if the table is not
        // offered.
        for (d.Query.First(); !d.Query.Eof() && d.Query.Fields(1).AsString() != "30";) d.Query.Next();
        d.B_OK->Click();
      });
      f.b_tabela_preco->Click();
      descricao = f.MainTable->FieldByName("DESCRICAO_TABELA_PRECO").AsString();
      indice = f.vIndiceDolar;
      f.MainTable->Cancel();
      f.MainTable->Edit();
      f.Lista().vExibirQtdeNegociadaMixProduto = false;
      f.B_Sair->Click();
    });
    // `front()` is evaluated only when the check fails, that is, when there is an exception to
    // show.
    EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
    // Single entries are looked for, not the whole list, so other tables in the fixture would not
    // break this.
    for (const char* tabela : {"Tabela Capital|10", "Tabela Mix|30"})  // the agent's
      EXPECT_NE(std::find(listados.begin(), listados.end(), tabela), listados.end()) << tabela;
    EXPECT_EQ(std::find(listados.begin(), listados.end(), "Tabela Base|20"), listados.end()) << "not the agent's";
    EXPECT_EQ(descricao, c.descricao);
    EXPECT_EQ(indice, c.indice);
  }
}

// ---- discounts -----------------------------------------------------------------------------------

struct CasoDesconto {
  // `promocional` and `promocionalLivre` are compared only when `aba` is true.
  const char* nome;
  const char* sql;
  bool aba;             // the discount tab shown
  double promocional;   // DESCONTO_PROMOCIONAL written
  bool promocionalLivre;
};

// The free trade zone discount holds through its last day: valid until today writes 7, reached
// through state SP, region 3 and the matching DESTINO. With yesterday's date it writes 0, and the
// tab shows only because the agent has DESCONTO_CONCEDIDO. A promotional grant alone leaves the
// field open at 0; a discount row for the client fills in 4.5 and closes it.
const CasoDesconto kDescontos[] = {
    {"NenhumConcedido", "", false, 0, false},
    {"SuframaValidoNoDia",
     "UPDATE VELKA_FIN.CLIENTE SET SUFRAMA = '123', DATA_VALIDADE_SUFRAMA = TRUNC(SYSDATE) WHERE CODIGO_CLIENTE = 1;"
     "INSERT INTO VELKA_MAT.ESTADO (UF, NOME, CODIGO_REGIAO_UF) VALUES ('SP', 'São Paulo', 3);"
     "INSERT INTO VELKA_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_GRUPO_ICMS, DESTINO, DESCONTO_SUFRAMA) VALUES (1, 1, 3, 7)",
     true, 7, false},
    {"SuframaVencidoNaVespera",
     "UPDATE VELKA_FIN.CLIENTE SET SUFRAMA = '123', DATA_VALIDADE_SUFRAMA = TRUNC(SYSDATE) - 1 WHERE CODIGO_CLIENTE = 1;"
     "UPDATE VELKA_FIN.REPRESENTANTE SET DESCONTO_CONCEDIDO = 1",
     true, 0, false},
    {"PromocionalConcedido", "UPDATE VELKA_FIN.REPRESENTANTE SET DESCONTO_PROMOCIONAL = 1", true, 0, true},
    {"PromocionalDaCondicao",
     "UPDATE VELKA_FIN.REPRESENTANTE SET DESCONTO_PROMOCIONAL = 1;"
     "INSERT INTO VELKA_VEN.DESCONTO_PEDIDO (ID_DESCONTO_PEDIDO, CODIGO_CLIENTE, DESCONTO_PROMOCIONAL, DESCONTO_PROMOCIONAL_ATE) VALUES (1, 1, 4.5, 10)",
     true, 4.5, false},
};

class DescontoTest : public ItensTest, public ::testing::WithParamInterface<CasoDesconto> {};

TEST_P(DescontoTest, DiscountsShownAndWrittenByTheGrantsAndTheFreeTradeZone) {
  const CasoDesconto& caso = GetParam();
  if (*caso.sql) session->ExecuteScript(caso.sql);
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    // Called again on an editor that already showed its discounts, so the amounts must be set, not
    // added up: 7 stays 7.
    f.Visualiza_Descontos();
    EXPECT_EQ(f.TabSheet1->TabVisible(), caso.aba);
    struct Desfaz {
      TF_DigitacaoPedidoDetalhe& f;
      ~Desfaz() {
        f.MainTable->Cancel();
        f.MainTable->Edit();
      }
    } desfaz{f};
    if (caso.aba) {
      EXPECT_DOUBLE_EQ(f.MainTable->FieldByName("DESCONTO_PROMOCIONAL").AsFloat(), caso.promocional);
      const ui::TDBEdit& campo = *f.Find<ui::TDBEdit>("DBEdit2");
      // A hidden field and a disabled one both count as closed to typing.
      EXPECT_EQ(campo.Visible() && campo.Enabled(), caso.promocionalLivre);
    }
    f.B_Sair->Click();
  });
}

INSTANTIATE_TEST_SUITE_P(Itens, DescontoTest, ::testing::ValuesIn(kDescontos),
                         [](const auto& info) { return std::string(info.param.nome); });

// An invoiced order shows its discounts but keeps the ones it has.
TEST_F(ItensTest, InvoicedOrderKeepsItsDiscounts) {
  // The order's own 3 and the client's 4.5 differ, so the value found tells which of them was
  // kept.
  session->Exec("UPDATE VELKA_FIN.REPRESENTANTE SET DESCONTO_PROMOCIONAL = 1");
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET DESCONTO_PROMOCIONAL = 3 WHERE SEQUENCIAL_PEDIDO = 2");
  session->Exec(
      "INSERT INTO VELKA_VEN.DESCONTO_PEDIDO (ID_DESCONTO_PEDIDO, CODIGO_CLIENTE, DESCONTO_PROMOCIONAL) VALUES (1, 1, 4.5)");
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    // The showing gave the open order the client's discount; the order as stored again.
    EXPECT_DOUBLE_EQ(f.MainTable->FieldByName("DESCONTO_PROMOCIONAL").AsFloat(), 4.5);
    f.MainTable->Cancel();
    f.MainTable->Edit();
    // The situation is set in the dataset just before the second call, so the same order is first
    // treated as open and then as invoiced.
    f.Lista().MainTable.FieldByName("SITUACAO").SetAsString("F");
    f.Visualiza_Descontos();
    EXPECT_TRUE(f.TabSheet1->TabVisible());
    EXPECT_DOUBLE_EQ(f.MainTable->FieldByName("DESCONTO_PROMOCIONAL").AsFloat(), 3);
    EXPECT_FALSE(f.Find<ui::TDBEdit>("DBEdit2")->Enabled());
    f.MainTable->Cancel();
    f.MainTable->Edit();
    f.B_Sair->Click();
  });
}

}  // namespace
