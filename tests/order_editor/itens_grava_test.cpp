// The checks and pricing of an item saved through the item editor on order 502 (open, one item of
// 10 boxes of 1001 at 25.00 a kg, 5,000.00): what each refusal says, that a refused save writes
// nothing and is refused the same way again, and what a passing item leaves in the database.
#include <gtest/gtest.h>

#include "tests/order_editor/itens_fixture.h"

namespace {

using itenstest::ItensTest;
using itenstest::Novo;
using itenstest::Preenche;
using order_editor::TF_DigitacaoPedidoDetalhe;

// Drives the item editor of order 502 through the fixture's scripted windows and compares the
// dialogs, the exceptions and the stored rows with what each case expects. Most cases are rows of
// tables: a script prepares the database, hooks adjust the open order editor, a filler writes the
// item's fields, and the parameterised test saves and checks. Adiciona adds a new item; Altera
// opens the order for a test that scripts the change to item 20 itself. Both end in tentativas,
// which holds one list of dialog texts for each try at saving. Windows and answers have to be
// queued before the click that uses them. The price comparison that cuts to four places is also
// tested on its own, without a database.
struct CasoRecusa {
  const char* nome;
  const char* sql;  // run before the order is opened
  // Receives the order editor already open, so it can set form fields that no script reaches. It
  // may be null, and the test checks for that before calling it.
  std::function<void(TF_DigitacaoPedidoDetalhe&)> antes;
  // A plain function pointer, so a row can only use a function or a lambda without captures. The
  // filler is built when the test runs, not when the table is initialised.
  Preenche (*item)();
  const char* mensagem;
  // What the second try says when the first refusal cleared what it refused (the FIFO price
  // clears the quantity and the price).
  const char* segunda = nullptr;
};

// An item that passes with the fixture's data: 26.5 lies between the table's minimum of 25.00 and
// its maximum of 40.00. A row that uses it is therefore refused for what its script or hook
// changed.
Preenche Comum() { return Novo("1001", 5, 26.5); }

// Each row should trip one check and get past those that come before it. LimitePorPedido shows the
// arithmetic: the order alone is 5,000.00, under the limit of 6,000, so the order's own save
// passes; the new item adds 5 x 20 kg x 26.5 = 2,650.00, and 7,650.00 is over. LimitePorDia also
// moves the other orders to client 2, so that only this order counts for client 1. In
// MinimoArredondado 10.00004 is cut to 10.0000, which is below 10.0001. Prices in the messages
// have four decimals and a comma.
const CasoRecusa kRecusas[] = {
    {"LimiteDeItens", "", [](TF_DigitacaoPedidoDetalhe& f) { f.limite_itens_pedido = 1; }, Comum,
     "Quantidade de itens maior que a quantidade permitida."},
    {"QuantidadeZero", "", nullptr, [] { return Novo("1001", 0, 26.5); },
     "Valor inválido para o campo quantidade.\rValor informado: 0"},
    {"QuantidadeNegativa", "", nullptr, [] { return Novo("1001", -3, 26.5); },
     "Valor inválido para o campo quantidade.\rValor informado: -3"},
    {"LinhaDoAgente", "DELETE FROM VELKA_VEN.LINHA_REPRESENTANTE", nullptr, Comum,
     "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do cadastro do agente."},
    {"ProdutoInexistente", "", nullptr, [] { return Novo("9999", 5, 26.5); },
     "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do cadastro do agente."},
    {"SemPesoLiquido", "UPDATE VELKA_VEN.PRODUTO SET PESO_LIQUIDO = 0 WHERE SEQUENCIAL_PRODUTO = 1", nullptr, Comum,
     "Produto sem Peso Líquido Cadastrado!"},
    {"VendaNaoLiberada", "UPDATE VELKA_VEN.ITEM_PRECO SET VENDA_LIBERADA = 0", nullptr, Comum,
     "Este produto não está liberado na tabela de preço ! "},
    {"AbaixoDoMinimo", "", nullptr, [] { return Novo("1001", 5, 24.9999); },
     "Valor unitário não pode ser menor que 25,0000 !"},
    {"MinimoArredondado", "UPDATE VELKA_VEN.ITEM_PRECO SET PRECO_MINIMO = 10.0001", nullptr,
     [] { return Novo("1001", 5, 10.00004); }, "Valor unitário não pode ser menor que 10,0001 !"},
    {"ProdutoForaDaTabelaBase", "UPDATE VELKA_VEN.TABELA_PRECO SET SEQUENCIAL_TABELA_PRECO_BASE = 2 WHERE SEQUENCIAL_TABELA_PRECO = 1",
     nullptr, Comum, "O Produto 1001 não está informado na Tabela Base 20 .Verifique!"},
    {"AbaixoDaTabelaComBase",
     "UPDATE VELKA_VEN.TABELA_PRECO SET SEQUENCIAL_TABELA_PRECO_BASE = 2 WHERE SEQUENCIAL_TABELA_PRECO = 1;"
     "INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) VALUES (9, 2, 1, 28)",
     nullptr, [] { return Novo("1001", 5, 27); }, "Valor unitário não pode ser menor que 30,0000 !"},
    {"AbaixoDaPromocaoComBase",
     "UPDATE VELKA_VEN.TABELA_PRECO SET SEQUENCIAL_TABELA_PRECO_BASE = 2 WHERE SEQUENCIAL_TABELA_PRECO = 1;"
     "UPDATE VELKA_VEN.ITEM_PRECO SET PRECO_PROMOCAO = 29 WHERE SEQUENCIAL_ITEM_PRECO = 1;"
     "INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) VALUES (9, 2, 1, 28)",
     nullptr, [] { return Novo("1001", 5, 27); }, "Valor unitário não pode ser menor que 29,0000 !"},
    {"AbaixoDoAcordo",
     "UPDATE VELKA_VEN.PEDIDO SET CONDICAO_DESCONTO_ACRESCER = 1;"
     "INSERT INTO VELKA_VEN.ACORDO_PRECO_CLIENTE (ID_ACORDO_PRECO_CLIENTE, CODIGO_CLIENTE, SEQUENCIAL_PRODUTO, PRECO) VALUES (1, 1, 1, 26)",
     nullptr, [] { return Novo("1001", 5, 25.5); }, "Valor unitário não pode ser menor que 26,0000 !"},
    {"AcimaDoMaximo", "", nullptr, [] { return Novo("1001", 5, 40.0001); },
     "O valor máximo permitido é de R$ 40,0000"},
    {"FifoAbaixoDaCampanha",
     "INSERT INTO VELKA_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, DESCRICAO, CODIGO_EMPRESA) VALUES (7, 'Giro', 1);"
     "INSERT INTO VELKA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO_ITEM, ID_CAMPANHA_FIFO, SEQUENCIAL_PRODUTO, PRECO) VALUES (1, 7, 1, 27)",
     nullptr,
     [] {
       // The inner lambda is turned into a Preenche explicitly because the outer one has to match
       // the function pointer type of the row.
       return Preenche([](db::TQuery& it) {
         // 26.9 is above the table's minimum of 25.00 but below the campaign's 27, so only the
         // campaign can refuse it.
         Novo("1001", 5, 26.9)(it);
         it.FieldByName("ID_CAMPANHA_FIFO").SetAsInteger(7);
       });
     },
     "Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ 27,0000 ) !",
     "Valor inválido para o campo quantidade.\rValor informado: 0"},
    {"UnidadeDeFaturamentoSemConversao", "", nullptr,
     [] {
       return Preenche([](db::TQuery& it) {
         Novo("1001", 5, 26.5)(it);
         // This row's data has no conversion for CX, and that is what the refusal is about. The
         // general filler runs first and this field is set on top of it.
         it.FieldByName("UNIDADE_MEDIDA_FATURAMENTO").SetAsString("CX");
       });
     },
     "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade do cadastro de "
     "produto."},
    {"ValorUnitarioZerado", "UPDATE VELKA_VEN.PARAMETROS SET ITEM_PEDIDO_ABAIXO_TABELA = 1",
     [](TF_DigitacaoPedidoDetalhe& f) {
       // An open query keeps the rows it has read, so it is closed and opened again to pick up the
       // parameter the script changed. The row then types 0.00004, which is zero once cut to four
       // places.
       f.Lista().Q_Parametros.Close();
       f.Lista().Q_Parametros.Open();
     },
     [] { return Novo("1001", 5, 0.00004); }, "O item está com o valor unitário zerado. Verifique!"},
    {"PedidoFaturado", "", [](TF_DigitacaoPedidoDetalhe&) {}, Comum, "Alteração não permitida! O Pedido já foi faturado!"},
    {"ItensPorNota", "", [](TF_DigitacaoPedidoDetalhe& f) {
       f.v_codigo_pais_empresa = 5860;
       // The order already holds one item, so the new one is the second and exceeds a total of 1.
       f.v_total_itens_nota = 1;
     },
     Comum, "Este pedido excedeu o total de 1 itens! Por favor, gere um novo pedido! "},
    {"LimiteDeCredito",
     "UPDATE VELKA_FIN.CLIENTE SET LIMITE_CREDITO = 100, BLOQUEIO_LIMITE = 1 WHERE CODIGO_CLIENTE = 1;"
     "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1",
     nullptr, Comum, "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"},
    {"LimitePorPedido", "UPDATE VELKA_FIN.CLIENTE SET LIMITE_PEDIDO = 6000 WHERE CODIGO_CLIENTE = 1", nullptr, Comum,
     "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !"},
    {"LimitePorDia",
     "UPDATE VELKA_FIN.CLIENTE SET LIMITE_PEDIDO = 6000, TIPO_LIMITE_PEDIDO = 'D' WHERE CODIGO_CLIENTE = 1;"
     "UPDATE VELKA_VEN.PEDIDO SET CODIGO_CLIENTE = 2 WHERE SEQUENCIAL_PEDIDO <> 2",
     nullptr, Comum, "Valor do Pedido Ultrapassou o limite por Dia do Cliente !"},
    {"ItemPedidoCliente", "", [](TF_DigitacaoPedidoDetalhe& f) { f.vExigeInfPedidoCompraXML = 1; }, Comum,
     "ATENÇÃO! É obrigatório informar o Item Pedido Cliente. Por favor verifique!"},
    {"CodigoProdutoCliente", "", [](TF_DigitacaoPedidoDetalhe& f) { f.vExigeInfPedidoCompraXML = 1; },
     [] {
       return Preenche([](db::TQuery& it) {
         Novo("1001", 5, 26.5)(it);
         // With the same flag as the row before, filling this number gets the save past the
         // item-number check and on to the customer's product code, which is still empty.
         it.FieldByName("CODIGO_ITEM_PEDIDO_CLIENTE").SetAsInteger(3);
       });
     },
     "ATENÇÃO! É obrigatório informar o Código Produto Cliente. Por favor verifique!"},
    {"QuantidadeAuxiliar", "", [](TF_DigitacaoPedidoDetalhe& f) { f.vExigeInfQtdeAuxiliar = 1; },
     [] {
       return Preenche([](db::TQuery& it) {
         Novo("1001", 5, 26.5)(it);
         it.FieldByName("MODO_EMBARQUE").SetAsString("B");
       });
     },
     "ATENÇÃO! É obrigatório informar a Quantidade Auxiliar. Por favor verifique!"},
};

// Joins the database and window fixture with a table row, so each row runs as a test of its own
// with a fresh fixture object.
class RecusaTest : public ItensTest, public ::testing::WithParamInterface<CasoRecusa> {};

// Each refusal shows its own message, writes nothing, leaves the order's working total as it was,
// and a second try is refused the same way.
TEST_P(RecusaTest, ShowsItsMessageWritesNothingAndRefusesAgainTheSameWay) {
  const CasoRecusa& caso = GetParam();
  // The pointer is dereferenced without a null check, so a row that needs no script must give a
  // string without characters, not nullptr.
  if (*caso.sql) session->ExecuteScript(caso.sql);
  double totalAntes = 0, totalDepois = 0;
  // The first hook runs before the saves and the second after them, while the order editor is
  // still open. The last argument asks for two tries, since a refusal must leave the item editor
  // open for another.
  Adiciona(
      502, caso.item(),
      [&](TF_DigitacaoPedidoDetalhe& f) {
        if (caso.antes) caso.antes(f);
        // The order has to be invoiced after the editor has loaded it, so this cannot go in the
        // row's script, which runs before opening. The row's own hook has no access to the
        // session, hence the match on the name: renaming that row means changing this line too.
        if (std::string(caso.nome) == "PedidoFaturado")
          session->Exec("UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 2");
        // Read after the hooks, so that anything they change is already part of the starting
        // figure.
        totalAntes = f.MainTable->FieldByName("VALOR_TOTAL").AsFloat();
      },
      [&](TF_DigitacaoPedidoDetalhe& f) {
        totalDepois = f.MainTable->FieldByName("VALOR_TOTAL").AsFloat();
        f.vExigeInfPedidoCompraXML = 0;  // the order's own purchase-order number is not under test
      },
      2);
  // A save that passes closes the item editor and leaves no second try, so a count of one means
  // the refusal did not happen.
  ASSERT_EQ(tentativas.size(), 2u) << "the item editor closed: the save passed";
  for (size_t i = 0; i < tentativas.size(); ++i) {
    // Must stop the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(tentativas[i].empty());
    // Only the last dialog of a try is compared. The second try expects the same text unless the
    // row gives another one for it.
    EXPECT_EQ(tentativas[i].back(), i > 0 && caso.segunda ? caso.segunda : caso.mensagem) << "try " << i + 1;
  }
  // Compared exactly, not within a tolerance: a refused item must leave the figure untouched, not
  // add and subtract it again.
  EXPECT_EQ(totalDepois, totalAntes);
  // The editor is opened by the order number, 502, while the tables and this count use its key, 2.
  EXPECT_EQ(Itens(2), 1);
  EXPECT_DOUBLE_EQ(Item("VALOR_UNITARIO", 20).AsFloat(), 25);
}

// The row's name becomes part of the test's name, so it must be unique within the table and made
// of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Itens, RecusaTest, ::testing::ValuesIn(kRecusas),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- refusals of a changed item ------------------------------------------------------------------

struct CasoAlteracao {
  const char* nome;
  // Runs after kAgrupado, on top of the grouping it sets up.
  const char* sql;
  const char* modo;  // the shipping mode the item is changed to
  const char* mensagem;
  bool peloFormularioDeErro;  // an error the application's error form shows, not a dialog
};

// Places item 20 of this order in distribution 1, which belongs to order 99. It runs for every
// row, so a row only adds what makes the change forbidden: the invoices of the second row, for
// instance, are on order 99, not on order 2.
const char* const kAgrupado =
    "UPDATE VELKA.CONFIG_VELKA SET UTILIZA_PEDIDO_PLATAFORMA = '1';"
    "INSERT INTO VELKA_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 99);"
    "INSERT INTO VELKA_VEN.ITEM_DISTRIBUICAO_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, CODIGO_CLIENTE, ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (20, 1, 1, 2)";

// The rows differ in what is tied to the item: batches of its own with a change of shipping mode,
// invoices on the order it was grouped into, or a distribution that names order 2 itself. The last
// two keep mode L, so the shipping-mode check has nothing to refuse.
const CasoAlteracao kAlteracoes[] = {
    {"FormaDeExpedicaoComLotes", "INSERT INTO VELKA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 20)",
     "B", "Existe Expedição efetuada para este item!\rFaça o estorno para poder alterar a \"Forma de Expedição\"!", true},
    // Two invoices not cancelled count as much as one.
    {"AgrupadoEFaturadoDuasVezes",
     "UPDATE VELKA_VEN.PEDIDO SET PEDIDO_PLATAFORMA = 1 WHERE SEQUENCIAL_PEDIDO = 2;"
     "INSERT INTO VELKA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, NUMERO_NOTA, SITUACAO) VALUES (91, 99, 1, 'N');"
     "INSERT INTO VELKA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, NUMERO_NOTA, SITUACAO) VALUES (92, 99, 2, 'N')",
     "L", "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!", false},
    {"GeradoPeloAgrupamento",
     "INSERT INTO VELKA_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (2, 2)",
     "L",
     "Alteração não permitida! Este Pedido foi gerado pelo Agrupamento de Pedidos. É necessário Desfazer o Agrupamento para "
     "efetuar a alteração!",
     false},
};

class AlteracaoTest : public ItensTest, public ::testing::WithParamInterface<CasoAlteracao> {};

TEST_P(AlteracaoTest, ChangedItemIsRefusedAndKeptAsStored) {
  const CasoAlteracao& caso = GetParam();
  session->ExecuteScript(kAgrupado);
  if (*caso.sql) session->ExecuteScript(caso.sql);
  std::vector<std::string> excecoes;
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    // Registered before the click on B_Altera, because that click opens the item editor and this
    // script runs inside it.
    ui.ExpectModal<framework::TF_DetailGrid5>([&](framework::TF_DetailGrid5& d) {
      db::TQuery& it = f.Q_Item_Pedido;
      it.FieldByName("QUANTIDADE").SetAsFloat(12);
      // The script writes the value itself, in step with the quantity: 12 boxes x 20 kg x 25.00 =
      // 6,000.00.
      it.FieldByName("VALOR_TOTAL").SetAsFloat(6000);
      it.FieldByName("MODO_EMBARQUE").SetAsString(caso.modo);
      tentativas = Grava(d, 1);
      // Copied while the item editor is still open. Leaving it with a refused item makes the test
      // driver report an exception of its own, which would otherwise be the last one in the list.
      excecoes = ui.Exceptions();
    });
    ui.Click(*f.B_Altera);
    // Answers the question asked on leaving the order, so it has to be queued before B_Sair is
    // clicked.
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  ASSERT_EQ(tentativas.size(), 1u);
  // The two ways of refusing leave their text in different places: an error goes to the
  // exceptions, a dialog to the try's own list.
  if (caso.peloFormularioDeErro) {
    ASSERT_FALSE(excecoes.empty());
    EXPECT_EQ(excecoes.back(), caso.mensagem);
  } else {
    ASSERT_FALSE(tentativas[0].empty());
    EXPECT_EQ(tentativas[0].back(), caso.mensagem);
  }
  // Read from the database, not from the open query, which still held the refused 12 boxes.
  EXPECT_DOUBLE_EQ(Item("QUANTIDADE", 20).AsFloat(), 10);
  EXPECT_EQ(Item("MODO_EMBARQUE", 20).AsString(), "L");
}

INSTANTIATE_TEST_SUITE_P(Itens, AlteracaoTest, ::testing::ValuesIn(kAlteracoes),
                         [](const auto& info) { return std::string(info.param.nome); });

// A table that gives no maximum price (0) bounds no price.
TEST_F(ItensTest, TableWithoutMaximumTakesAnyPriceAboveTheMinimum) {
  session->Exec("UPDATE VELKA_VEN.ITEM_PRECO SET PRECO_MAXIMO = NULL");
  // 95 is far above the 40.00 that bounds the price in the refusal cases, so it passes only if the
  // missing maximum is taken as no bound.
  Adiciona(502, Novo("1001", 5, 95), nullptr, nullptr);
  ASSERT_EQ(tentativas.size(), 1u);
  // The text after << is evaluated only when the check fails, so back() is not called on an empty
  // list.
  EXPECT_TRUE(tentativas[0].empty()) << tentativas[0].back();
  EXPECT_EQ(Itens(2), 2);
}

// Lowering an item's value on a client past its limits is no reason to refuse it.
TEST_F(ItensTest, LoweringAnItemOfAClientPastItsLimitsIsSaved) {
  // The per-order limit is left out: the order's own save (before the item) refuses an order over it.
  session->Exec("UPDATE VELKA_FIN.CLIENTE SET LIMITE_CREDITO = 100, BLOQUEIO_LIMITE = 1 WHERE CODIGO_CLIENTE = 1");
  // These are the same settings that refuse a new item in LimiteDeCredito. Here the order goes
  // from 5,000.00 to 4,000.00, still far over the limit of 100, and passes because its value
  // falls.
  session->Exec("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1");
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    ui.ExpectModal<framework::TF_DetailGrid5>([&](framework::TF_DetailGrid5& d) {
      f.Q_Item_Pedido.FieldByName("QUANTIDADE").SetAsFloat(8);
      // 8 boxes x 20 kg x 25.00.
      f.Q_Item_Pedido.FieldByName("VALOR_TOTAL").SetAsFloat(4000);
      tentativas = Grava(d, 1);
    });
    ui.Click(*f.B_Altera);
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  ASSERT_EQ(tentativas.size(), 1u);
  EXPECT_TRUE(tentativas[0].empty()) << tentativas[0].back();
  EXPECT_DOUBLE_EQ(Item("QUANTIDADE", 20).AsFloat(), 8);
}

// An item stored with a weight other than the product's (the product's weight changed since) is
// changed like any other: the save's check holds the row to the item's own stored weight, and the
// save writes the product's.
TEST_F(ItensTest, AnItemStoredWithAnotherWeightThanItsProductsCanBeChanged) {
  // The product weighs 20 kg a box, so the stored 19.5 no longer agrees with it when the item is
  // opened.
  session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET PESO_BRUTO = 19.5 WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    ui.ExpectModal<framework::TF_DetailGrid5>([&](framework::TF_DetailGrid5& d) {
      f.Q_Item_Pedido.FieldByName("QUANTIDADE").SetAsFloat(11);
      f.Q_Item_Pedido.FieldByName("VALOR_TOTAL").SetAsFloat(5500);
      tentativas = Grava(d, 1);
    });
    ui.Click(*f.B_Altera);
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  EXPECT_DOUBLE_EQ(Item("QUANTIDADE", 20).AsFloat(), 11);
  // The save replaced the stored 19.5 with the product's weight.
  EXPECT_DOUBLE_EQ(Item("PESO_BRUTO", 20).AsFloat(), 20);
}

// A passing item: stored as typed with the table's figures, the order's working total and weight
// move by the item, and the stored price is cut (not rounded) to four places.
TEST_F(ItensTest, PassingItemIsStoredWithTheTableFiguresAndMovesTotalAndWeight) {
  double total = 0, peso = 0;
  auto item = [](db::TQuery& it) {
    Novo("1001", 5, 26.567891)(it);
    it.FieldByName("MODO_EMBARQUE").SetAsString("L");
  };
  // The figures are taken in the hook after the save because they live in the editor's open
  // queries, which are gone once Adiciona returns.
  Adiciona(502, item, nullptr, [&](TF_DigitacaoPedidoDetalhe& f) {
    total = f.MainTable->FieldByName("VALOR_TOTAL").AsFloat();
    peso = f.Q_Peso.FieldByName("PESO_BRUTO").AsFloat();
  });
  ASSERT_EQ(tentativas.size(), 1u);
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  ASSERT_EQ(Itens(2), 2);
  // The highest key is the new item's only if one was really added, which is why the count is
  // asserted first.
  const int64_t novo =
      session->QueryValue("SELECT MAX(SEQUENCIAL_ITEM_PEDIDO) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsInteger();
  // Rounding would give 26.5679. The item's value comes from the full price typed: 100 kg x
  // 26.567891 is 2,656.79, whereas the cut price would give 2,656.78.
  EXPECT_DOUBLE_EQ(Item("VALOR_UNITARIO", novo).AsFloat(), 26.5678);
  EXPECT_DOUBLE_EQ(Item("QUANTIDADE", novo).AsFloat(), 5);
  EXPECT_EQ(Item("TIPO_UNIDADE_MEDIDA", novo).AsString(), "U");
  EXPECT_DOUBLE_EQ(Item("VALOR_UNITARIO_TABELA", novo).AsFloat(), 25);
  EXPECT_DOUBLE_EQ(Item("VALOR_UNITARIO_MINIMO", novo).AsFloat(), 25);
  EXPECT_TRUE(Item("SEQUENCIAL_TABELA_PRECO", novo).IsNull()) << "the order's own table is not kept on the item";
  EXPECT_EQ(Item("EXPEDIDO", novo).AsInteger(), 0);
  // 5,000.00 + 5 boxes x 20 kg x 26.567891 (the item editor's value, 2,656.79).
  EXPECT_DOUBLE_EQ(total, 7656.79);
  // 15 boxes x 20 kg: the 10 already on the order and the 5 added.
  EXPECT_DOUBLE_EQ(peso, 300);
}

// Every four-decimal price up to 20.0000 is not below itself: the cut to four places works on
// the decimal, not on the binary double (12.3456 x 10^4 is 123455.99999999999 in binary).
TEST(PrecoItemTest, NoFourDecimalPriceIsBelowItself) {
  for (int i = 1; i <= 200000; ++i) {
    // Going through the four-decimal text yields the same double as a typed price would, and the
    // last value, 200000 / 10000, is 20.0000.
    const double preco = core::StrToFloat(core::FormatFloat("0.0000", i / 10000.0));
    // An assertion rather than an expectation, so that a broken cut stops at the first price
    // instead of reporting up to 200,000 failures.
    ASSERT_FALSE(TF_DigitacaoPedidoDetalhe::PrecoAbaixoDe(preco, preco)) << preco;
  }
  // 10.00009 is cut to 10.0000, one step below 10.0001. Rounding would make the two equal and let
  // the price through.
  EXPECT_TRUE(TF_DigitacaoPedidoDetalhe::PrecoAbaixoDe(10.00009, 10.0001));
  // 12.34569 is cut to 12.3456, equal to the limit, and equal is not below.
  EXPECT_FALSE(TF_DigitacaoPedidoDetalhe::PrecoAbaixoDe(12.34569, 12.3456));
}

// Each script makes 12.3456 the lowest price allowed, through a different source.
struct CasoPreco {
  const char* nome;
  const char* sql;
};

// 12.3456 typed against a table, agreed or released price of 12.3456 is saved.
const CasoPreco kPrecosIguais[] = {
    {"TabelaComBase",
     "UPDATE VELKA_VEN.ITEM_PRECO SET PRECO = 12.3456, PRECO_MINIMO = 12;"
     "UPDATE VELKA_VEN.TABELA_PRECO SET SEQUENCIAL_TABELA_PRECO_BASE = 2 WHERE SEQUENCIAL_TABELA_PRECO = 1;"
     "INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) VALUES (9, 2, 1, 13)"},
    {"Acordo",
     "UPDATE VELKA_VEN.PEDIDO SET CONDICAO_DESCONTO_ACRESCER = 1;"
     "INSERT INTO VELKA_VEN.ACORDO_PRECO_CLIENTE (ID_ACORDO_PRECO_CLIENTE, CODIGO_CLIENTE, SEQUENCIAL_PRODUTO, PRECO) VALUES (1, 1, 1, 12.3456)"},
    {"Liberado",
     "UPDATE VELKA_VEN.PEDIDO SET CONDICAO_DESCONTO_ACRESCER = 1;"
     "INSERT INTO VELKA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_LIBERADO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL) "
     "VALUES (1, 1, 1, 1, 1, 12.3456, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30)"},
};

class PrecoIgualTest : public ItensTest, public ::testing::WithParamInterface<CasoPreco> {};

// In Acordo and Liberado the table's minimum of 25.00 stays in the data, so the save passes only
// if the agreed or released price takes its place. In TabelaComBase the base table's 13 is above
// the typed price, which passes because the limit is the order's own table price.
TEST_P(PrecoIgualTest, PriceEqualAtFourDecimalsIsSaved) {
  session->ExecuteScript(GetParam().sql);
  Adiciona(502, Novo("1001", 5, 12.3456), nullptr, nullptr);
  ASSERT_EQ(tentativas.size(), 1u);
  EXPECT_TRUE(tentativas[0].empty()) << tentativas[0].back();
  EXPECT_EQ(Itens(2), 2);
}

INSTANTIATE_TEST_SUITE_P(Itens, PrecoIgualTest, ::testing::ValuesIn(kPrecosIguais),
                         [](const auto& info) { return std::string(info.param.nome); });

// The items read again after the item editor closes fail: the failure reaches the handler instead
// of leaving the grid silently as it was, and the editor goes on.
TEST_F(ItensTest, AFailedReadingOfTheItemsAfterAddingOneIsShown) {
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    ui.ExpectModal<framework::TF_DetailGrid5>([&](framework::TF_DetailGrid5& d) {
      Novo("1001", 5, 30)(f.Q_Item_Pedido);
      // The item has to be saved before the table is dropped, so that the failure falls on the
      // reading that follows and not on the save.
      tentativas = Grava(d, 1);
      // Keeps the rows, which the drop would lose, so the table can be rebuilt below.
      session->Exec("CREATE TABLE VELKA_PEC.DESTINO_ABATE_GUARDADO AS SELECT * FROM VELKA_PEC.DESTINO_ABATE");
      session->Exec("DROP TABLE VELKA_PEC.DESTINO_ABATE");
    });
    // The failed reading happens during this click. The handler records the exception and the
    // click returns, so the lines below still run.
    ui.Click(*f.B_Adiciona);
    // Restored before leaving, so that further readings by the editor find the table again.
    session->Exec("CREATE TABLE VELKA_PEC.DESTINO_ABATE AS SELECT * FROM VELKA_PEC.DESTINO_ABATE_GUARDADO");
    ASSERT_EQ(ui.Exceptions().size(), 1u) << ::testing::PrintToString(ui.Exceptions());
    // ORA-00942 is Oracle's error for a table or view that does not exist, which ties the
    // exception to the dropped table.
    EXPECT_NE(ui.Exceptions()[0].find("ORA-00942"), std::string::npos) << ui.Exceptions()[0];
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  EXPECT_EQ(Itens(2), 2) << "the item was not saved";
}

}  // namespace
