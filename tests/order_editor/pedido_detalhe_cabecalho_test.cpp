// The order header's lookups and field exits, driven as a user would on the editor's small company:
// the client with its agent, region and address registry, the agent with his region or team, the
// category, the payment condition, the charge kind, the delivery place, the remittance client and
// the freight modality.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/erpdb/equivalentes.h"
#include "tests/order_editor/pedido_detalhe_fixture.h"

namespace {

using core::Variant;
using editortest::TF_DigitacaoPedidoDetalhe;
using framework::F_PesquisaGlobal5;

// Adds to the order fixture the steps these tests repeat: answering a lookup, leaving the editor,
// changing a company switch. They work on the fixture's ui, session and lista, so a test prepares
// its rows and switches first, then opens the editor through Altera and drives it inside the
// callback.
class CabecalhoTest : public editortest::PedidoDetalheTest {
 protected:
  // The codes (first column) the lookup lists, then `escolha` chosen (or Cancel when empty).
  void Pesquisa(ui::TSpeedButton& botao, std::vector<std::string>& listados, const std::string& escolha = {}) {
    // The answer to the dialog is handed over before the click at the end, because the lookup
    // opens during that click. Codes are appended to listados and it is not cleared first, so a
    // caller that compares the list passes an empty one.
    ui.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& d) {
      // This walk leaves the query past its last row. OK takes the current row, so the Locate
      // below has to move back to the chosen one first.
      for (d.Query.First(); !d.Query.Eof(); d.Query.Next()) listados.push_back(d.Query.Fields(0).AsString());
      // With an empty escolha the Locate is not run at all. A code that is not listed also ends in
      // Cancel, so a missing row shows up as a failed field check in the test and not as some
      // other row taken.
      if (escolha.empty() || !d.Query.Locate(d.Query.Fields(0).FieldName(), Variant(escolha))) {
        d.B_Cancela->Click();
        return;
      }
      d.B_OK->Click();
    });
    botao.Click();
  }
  std::vector<std::string> Dialogos() const { return ui.DialogTexts(); }
  // Leaves the editor, its changes dropped first (a field that refused its value would refuse it
  // again on the way out).
  void Sai(TF_DigitacaoPedidoDetalhe& f) {
    // Unsaved values of the order are gone after this, so a test reads MainTable before calling
    // Sai, or copies what it wants to compare later.
    lista->MainTable.Cancel();
    f.B_Sair->Click();
  }
  // A company switch changed, as the list reads it.
  void Parametro(const std::string& atribuicao) {
    // The assignment goes into the statement as written, so a text value brings its own quotes, as
    // in FILTRO_DIGITACAO_PEDIDO = 'E', while a number or NULL goes bare. The query is then
    // reopened, since rows it has already read do not follow an UPDATE.
    session->Exec("UPDATE VELKA_VEN.PARAMETROS SET " + atribuicao + " WHERE CODIGO_EMPRESA = 1");
    lista->Q_Parametros.Close();
    lista->Q_Parametros.Open();
  }
};

// ---- client --------------------------------------------------------------------------------------

TEST_F(CabecalhoTest, ClientLookupListsTheAgentsClientsOfTheOrdersRegion) {
  // Client 6 is linked to agent 1 but belongs to region 2, which makes it the one row that tells
  // the two filters apart: the link finds it, the region does not.
  session->ExecuteScript(
      "INSERT INTO VELKA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (2, 'Interior');\n"
      "INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, NOME_FANTAZIA, UF, SEQUENCIAL_REGIAO_VENDA, CEP, "
      "SEQUENCIAL_SITUACAO_CLIENTE) VALUES (6, 6, 'Interior Carnes', 'SP', 2, '01001-000', 1);\n"
      "INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA, CEP) VALUES (6, 6, 'Interior Carnes', 1, '01001-000');\n"
      "INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (6, 1)");
  struct Caso {
    const char* filtro;
    const char* regiao;  // the order's region
    std::vector<std::string> listados;
  };
  // The vectors are compared in order, so the sorting by trade name is checked along with the
  // filter: 'Interior Carnes', code 6, has to fall between 4 and 1.
  const Caso casos[] = {
      {"R", "1", {"3", "4", "1", "2"}},     // the order's region (by trade name)
      {"R", "NULL", {"3", "4", "1", "2"}},  // the agent's regions: only region 1
      {"N", "1", {"3", "4", "6", "1", "2"}},  // the agent's links, any region; the excluded link stays out
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.filtro) + " " + c.regiao);
    Parametro(std::string("FILTRO_DIGITACAO_PEDIDO = '") + c.filtro + "'");
    // The region is spliced in as SQL text, so "NULL" stores a real null and makes the lookup fall
    // back to the agent's own regions.
    session->Exec(std::string("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_REGIAO_VENDA = ") + c.regiao + " WHERE SEQUENCIAL_PEDIDO = 2");
    // Declared inside the loop because Pesquisa appends, and outside the callback because the
    // comparison comes after the editor has closed.
    std::vector<std::string> listados;
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      Pesquisa(*f.B_Cliente, listados, "3");
      EXPECT_EQ(lista->MainTable.FieldByName("CODIGO_ENTIDADE_CLIENTE").AsInteger(), 3);
      EXPECT_EQ(lista->MainTable.FieldByName("CODIGO_CLIENTE").AsInteger(), 3);
      Sai(f);
    });
    EXPECT_EQ(listados, c.listados);
  }
}

// The lookup of an agent's clients, as the dialog opens it and after a word search, is the text
// the server reads from its kept entities of each agent's clients
// (VELKA_VEN.ENTIDADE_CLIENTE_REPRESENTANTE); the lookup by region is read as written.
TEST_F(CabecalhoTest, ClientLookupOfAnAgentIsTheTextTheServerReadsFromItsKeptRows) {
  const std::string mantida = "VELKA_VEN.ENTIDADE_CLIENTE_REPRESENTANTE";
  for (const char* filtro : {"N", "R"}) {
    SCOPED_TRACE(filtro);
    Parametro(std::string("FILTRO_DIGITACAO_PEDIDO = '") + filtro + "'");
    std::vector<std::string> textos;
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      ui.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& d) {
        // The text is taken twice, as the dialog opens and after the word search has rebuilt it,
        // since a change to either form alone could stop it matching what the server keeps.
        textos.push_back(d.Query.SQL().Text());
        d.Word_Search->SetText("A");
        d.B_Localiza->Click();
        textos.push_back(d.Query.SQL().Text());
        d.B_Cancela->Click();
      });
      f.B_Cliente->Click();
      Sai(f);
    });
    // An ASSERT, because the next line indexes both entries and would read past the end if the
    // dialog had not run in full.
    ASSERT_EQ(textos.size(), 2u);
    EXPECT_NE(textos[0], textos[1]) << "the word search changed the text";
    // The expected value is the comparison on the filter's first letter: under N both texts must
    // read the kept rows, under R neither may.
    for (const std::string& texto : textos) EXPECT_EQ(erpdbtest::Le(texto, mantida), *filtro == 'N') << texto;
  }
}

TEST_F(CabecalhoTest, ClientExitChecksTheAddressRegistryOfTheEntityAndTheClient) {
  struct Caso {
    const char* preparo;
    const char* mensagem;  // empty: the client is taken
  };
  // Each row breaks one link of the chain from entity to postal code, city and IBGE code, then the
  // client's own postal code. The first row breaks nothing and shows that the restored data
  // passes.
  const Caso casos[] = {
      {"", ""},
      {"UPDATE VELKA_VEN.ENTIDADE SET CEP = NULL WHERE CODIGO_ENTIDADE = 2",
       "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!"},
      {"UPDATE VELKA_VEN.ENTIDADE SET CEP = '99999-999' WHERE CODIGO_ENTIDADE = 2",
       "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: 99999-999"},
      {"UPDATE VELKA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = NULL",
       "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: 10 - São Paulo"},
      {"UPDATE VELKA_FIN.CLIENTE SET CEP = NULL WHERE CODIGO_CLIENTE = 2",
       "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!"},
      {"UPDATE VELKA_FIN.CLIENTE SET CEP = '88888-888' WHERE CODIGO_CLIENTE = 2",
       "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: 88888-888"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.preparo);
    // Rows share one database within the test, so each starts by undoing the one before. Without
    // this the postal code 99999-999 left on entity 2 by the third row would still be there for
    // the fourth and could be reported instead of the city's missing IBGE code.
    session->ExecuteScript(
        "UPDATE VELKA_VEN.ENTIDADE SET CEP = '01001-000';\nUPDATE VELKA_FIN.CLIENTE SET CEP = '01001-000';\n"
        "UPDATE VELKA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = 3550308");
    if (*c.preparo) session->Exec(c.preparo);
    // The checks below look at the first dialog, so those of the previous row have to go.
    ui.ClearDialogs();
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      Digita(*f.DBEdit4, "2", *f.DBEdit3);
      // The client is loaded before its address is checked.
      EXPECT_EQ(lista->MainTable.FieldByName("CODIGO_CLIENTE").AsInteger(), 2);
      // A refused client keeps the focus on its own field, while an accepted one lets it move on
      // to DBEdit3, the field Digita leaves for. The first character of an empty message is the
      // terminating zero, so *c.mensagem reads as "a message is expected".
      EXPECT_EQ(ui.FocusedName(), *c.mensagem ? "DBEdit4" : "DBEdit3");
      Sai(f);
    });
    // GoogleTest evaluates the streamed text only when the check fails, so front() is not called
    // on an empty list here.
    EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
    if (*c.mensagem) {
      // Stops the test when no dialog came, since front() on an empty list is undefined.
      ASSERT_FALSE(Dialogos().empty());
      EXPECT_EQ(Dialogos().front(), c.mensagem);
    } else {
      EXPECT_TRUE(Dialogos().empty()) << Dialogos().front();
    }
  }
}

TEST_F(CabecalhoTest, AClientOfAChainShowsTheChainsFiguresUnlessItIgnoresThem) {
  struct Caso {
    const char* matriz;
    int ignora;
    bool rede;
  };
  // The chain's figures need both a head office number and the ignore flag at 0. The first row
  // lacks the number and the third sets the flag, so only the middle one shows them.
  const Caso casos[] = {{"NULL", 0, false}, {"'11222333000144'", 0, true}, {"'11222333000144'", 1, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.matriz + std::to_string(c.ignora));
    session->Exec(std::string("UPDATE VELKA_FIN.CLIENTE SET CGC_MATRIZ = ") + c.matriz +
                  ", IGNORAR_LIMITE_CREDITO_MATRIZ = " + std::to_string(c.ignora) + " WHERE CODIGO_CLIENTE = 2");
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      Digita(*f.DBEdit4, "2", *f.DBEdit3);
      // The two balances take each other's place, and exactly one of them is visible in each row.
      // The distribution box follows the chain's balance.
      EXPECT_EQ(f.dbSaldoR->Visible(), c.rede);
      EXPECT_EQ(f.dbSaldoC->Visible(), !c.rede);
      EXPECT_TRUE(f.dbDebitoC->Visible());  // the client's own debit always shows
      EXPECT_EQ(f.ckbDistribuicaoRede->Enabled(), c.rede);
      Sai(f);
    });
  }
}

// ---- agent and sales team ------------------------------------------------------------------------

TEST_F(CabecalhoTest, AgentExitChecksTheRegionOrTheTeamOfTheUser) {
  // The code typed in the field is the entity's (20, 30), not the agent's own (2, 3). Agent 2 has
  // neither region nor team, so both filters refuse him. Agent 3 is given region 1 and team 1 so
  // that he gets past the filter, and only his inactive entity is left to object to.
  session->ExecuteScript(
      "INSERT INTO VELKA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, CODIGO_ENTIDADE, NOME_FANTASIA, VENDA_PADRAO) VALUES (2, 20, 'Rep Dois', 'P');\n"
      "INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (20, 20, 'Rep Dois', 1);\n"
      "INSERT INTO VELKA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, CODIGO_ENTIDADE, NOME_FANTASIA) VALUES (3, 30, 'Rep Inativo');\n"
      "INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (30, 30, 'Rep Inativo', 0);\n"
      "INSERT INTO VELKA_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA) VALUES (3, 1);\n"
      "INSERT INTO VELKA_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) VALUES (1, 3)");
  struct Caso {
    const char* filtro;
    const char* digitado;
    const char* mensagem;  // empty: taken
    const char* fantasia;  // the agent's name in the order afterwards
  };
  // Code 20 is refused under R and under E, each with its own message, and taken under N, where no
  // relation is asked for. A refusal by the filter or an unknown code leaves 'Rep Um' in the
  // order, whereas the inactive agent's name is already loaded when the warning comes.
  const Caso casos[] = {
      {"R", "20", "Este representante não está relacionado com a região de venda ou \rnão há permissões na região de venda para o usuário ! ",
       "Rep Um"},
      {"E", "20", "Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !", "Rep Um"},
      {"R", "30", "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", "Rep Inativo"},
      {"N", "20", "", "Rep Dois"},
      {"N", "77", "Representante não cadastrado!", "Rep Um"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.filtro) + " " + c.digitado);
    Parametro(std::string("FILTRO_DIGITACAO_PEDIDO = '") + c.filtro + "'");
    ui.ClearDialogs();
    std::string fantasia;
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      // Lifts any lock on the field, so that the typed code reaches the exit check under each
      // filter.
      f.DBEdit1->SetReadOnly(false);
      Digita(*f.DBEdit1, c.digitado, *f.DBEdit3);
      // Copied now because Sai cancels the order's changes, after which the field would show the
      // stored agent again.
      fantasia = lista->MainTable.FieldByName("NOME_FANTASIA_REPRESENTANTE").AsString();
      Sai(f);
    });
    EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
    if (*c.mensagem) {
      ASSERT_FALSE(Dialogos().empty());
      EXPECT_EQ(Dialogos().front(), c.mensagem);
    } else {
      EXPECT_TRUE(Dialogos().empty()) << Dialogos().front();
    }
    EXPECT_EQ(fantasia, c.fantasia);
  }
}

// The agent's own way of selling differs from the stored order's (none): passing through the
// agent field of an order the user did not change loads nothing, so leaving asks nothing.
TEST_F(CabecalhoTest, AnUntouchedOrderPassedThroughItsAgentFieldIsLeftWithoutAQuestionOrAWrite) {
  // The two values are made to differ on purpose: were the agent loaded on the way through,
  // FORMA_PEDIDO would turn from null to 'N' and the order would count as changed.
  session->Exec("UPDATE VELKA_FIN.REPRESENTANTE SET VENDA_PADRAO = 'N' WHERE CODIGO_REPRESENTANTE = 1");
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET FORMA_PEDIDO = NULL WHERE NUMERO_PEDIDO = 502");
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    // If the field could not take the focus there would be no exit to test, and the checks below
    // would pass without proving anything.
    ASSERT_TRUE(ui.Focus(*f.DBEdit1));
    ui.Focus(*f.DBEdit3);
    EXPECT_TRUE(lista->MainTable.FieldByName("FORMA_PEDIDO").IsNull());
    // The button is clicked directly and not through Sai, whose Cancel would drop the very change
    // this test looks for.
    f.B_Sair->Click();
    EXPECT_NE(f.ModalResult(), ui::mrNone);
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  EXPECT_TRUE(Dialogos().empty()) << Dialogos().front();
  EXPECT_TRUE(Coluna("FORMA_PEDIDO", 502).IsNull());
}

TEST_F(CabecalhoTest, TheAgentsSingleTeamOfTheUserIsTakenAndTwoLeaveItEmpty) {
  Parametro("FILTRO_DIGITACAO_PEDIDO = 'E'");
  // USER is Oracle's name for the connected user, so team 2 becomes one of his. Agent 1 is a
  // member of team 1 only at this point, and his second membership is added with the editor open.
  session->ExecuteScript(
      "INSERT INTO VELKA_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (2, '20', 'Equipe Litoral');\n"
      "INSERT INTO VELKA_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USERNAME) VALUES (2, USER);\n"
      "INSERT INTO VELKA_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) VALUES (1, 1)");
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    EXPECT_EQ(f.RetornaEquipeVendaRepresentante(1), "10");
    // The same call gives "10" before this row and an empty text after it. The teams are therefore
    // read anew on each call, and a choice between two is left to the user.
    session->Exec("INSERT INTO VELKA_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) VALUES (2, 1)");
    EXPECT_EQ(f.RetornaEquipeVendaRepresentante(1), "");
    // A typed team is looked up among the user's, bound as text: a quote finds nothing.
    Digita(*f.dbEquipeVenda, "20", *f.DBEdit3);
    EXPECT_EQ(lista->MainTable.FieldByName("DESCRICAO_EQUIPE_VENDA").AsString(), "Equipe Litoral");
    EXPECT_EQ(lista->MainTable.FieldByName("ID_EQUIPE_VENDA").AsInteger(), 2);
    Digita(*f.dbEquipeVenda, "20' OR '1'='1", *f.DBEdit3);
    // The field held 2 from the entry before, so a null here also shows that a team not found
    // clears the old one instead of leaving it in place.
    EXPECT_TRUE(lista->MainTable.FieldByName("ID_EQUIPE_VENDA").IsNull());
    Sai(f);
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
}

// ---- category ------------------------------------------------------------------------------------

TEST_F(CabecalhoTest, CategoryExitRefusesWhatTheAgentDoesNotSellAndAppliesItsRules) {
  // Each category isolates one rule. 5 is an export one, 6 is inactive though linked to the agent,
  // 7 invoices missing goods, and 8 is linked to client 1 but not to the agent. The order is also
  // given a port, which the editor is expected to clear.
  session->ExecuteScript(
      "INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, SUB_OPERACAO) VALUES (5, 'Exportação', 1, 'EXP');\n"
      "INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (6, 'Inativa', 0);\n"
      "INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, FATURAMENTO_PRODUTO_FALTA) VALUES (7, 'Falta', 1, 1);\n"
      "INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (8, 'Do Cliente', 1);\n"
      "INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) VALUES (5, 1);\n"
      "INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) VALUES (6, 1);\n"
      "INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) VALUES (7, 1);\n"
      "INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO_CLIENTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE) VALUES (8, 1);\n"
      "UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_PORTO = 3 WHERE SEQUENCIAL_PEDIDO = 2");
  const char* recusa = "Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou Representante, ou se está ativa!";
  struct Caso {
    int filtro;
    const char* digitado;
    const char* mensagem;  // empty: taken
  };
  // Category 8 is refused at filter 0 and taken at 1, where the client's link counts too. Category
  // 6 is refused at both 0 and 3, as a link does not make up for being inactive. 5 and 7 pass at 0
  // through the agent's link.
  const Caso casos[] = {{0, "8", recusa}, {1, "8", ""}, {0, "6", recusa}, {3, "6", recusa}, {0, "5", ""}, {0, "7", ""}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.filtro) + " " + c.digitado);
    Parametro("FILTRO_CATEGORIA_PEDIDO = " + std::to_string(c.filtro));
    ui.ClearDialogs();
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      // The order's category 1 sells nothing abroad: the show cleared its port, typed here again.
      EXPECT_TRUE(lista->MainTable.FieldByName("SEQUENCIAL_PORTO").IsNull());
      lista->MainTable.FieldByName("SEQUENCIAL_PORTO").SetValue(3);
      Digita(*f.DBEdit3, c.digitado, *f.DBEdit11);
      // Categoria_OK has to agree with the dialog: true for the rows with an empty message, false
      // for the refused ones.
      EXPECT_EQ(f.Categoria_OK, !*c.mensagem);
      const std::string codigo = c.digitado;
      // An export category keeps the port and shows its page; any other clears the port.
      EXPECT_EQ(f.Tab_Exp->TabVisible(), codigo == "5");
      EXPECT_EQ(lista->MainTable.FieldByName("SEQUENCIAL_PORTO").IsNull(), codigo != "5");
      // A category that invoices missing goods asks for the return note before the first item.
      EXPECT_EQ(f.pnlNotaDevolucao->Visible(), codigo == "7");
      // The flag is the reverse of the panel: as long as the return note is being asked for it
      // stays false, and for the other categories it is true from the start.
      EXPECT_EQ(f.NotaDevolucao_Ok, codigo != "7");
      if (codigo == "6") { EXPECT_EQ(lista->MainTable.FieldByName("DESCRICAO_CATEGORIA_PEDIDO").AsString(), ""); }
      Sai(f);
    });
    EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
    if (*c.mensagem) {
      ASSERT_FALSE(Dialogos().empty());
      EXPECT_EQ(Dialogos().front(), c.mensagem);
    }
  }
}

// ---- payment condition ---------------------------------------------------------------------------

TEST_F(CabecalhoTest, ConditionExitChecksTheClientsSituationInstalmentsAndPriceTable) {
  // The items go first because an order with items has its condition locked. Condition 3 is
  // allowed for company 2 only. Condition 4 has an instalment row, but one without the condition's
  // code, so a search by code finds none. Price table 20 is linked to condition 1 alone.
  session->ExecuteScript(
      "DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2;\n"
      "UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_CONDICAO_PAGAMENTO = NULL WHERE SEQUENCIAL_PEDIDO = 2;\n"
      "INSERT INTO VELKA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (3, '035', 'Outra Empresa');\n"
      "INSERT INTO VELKA_FIN.CONDICAO_SITUACAO (SEQUENCIAL_SITUACAO_CLIENTE, SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_EMPRESA) VALUES (1, 3, 2);\n"
      "INSERT INTO VELKA_VEN.PARCELA_CONDICAO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, NUMERO_PARCELA) VALUES (3, '035', 1);\n"
      "INSERT INTO VELKA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (4, '042', 'Sem Parcelas pelo Código');\n"
      "INSERT INTO VELKA_FIN.CONDICAO_SITUACAO (SEQUENCIAL_SITUACAO_CLIENTE, SEQUENCIAL_CONDICAO_PAGAMENTO) VALUES (1, 4);\n"
      "INSERT INTO VELKA_VEN.PARCELA_CONDICAO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, NUMERO_PARCELA) VALUES (4, NULL, 1);\n"
      "INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, TIPO_PRECO) VALUES (20, 200, 1, 'Por Condição', 'CA');\n"
      "INSERT INTO VELKA_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO) VALUES (20, 1)");
  struct Caso {
    int tabela;
    const char* digitado;
    const char* mensagem;  // empty: taken; "-": passed over silently
  };
  // "028" appears twice to show that the price table decides: table 10 takes it, table 20 refuses
  // it because its only link is to condition 1, the one typed as "001".
  const Caso casos[] = {
      {10, "028", ""},
      {10, "0", "-"},
      {10, "999", "Esta Condição de Pagamento não é autorizada para este Cliente!"},
      {10, "035", "Esta Condição de Pagamento não é autorizada para este Cliente!"},  // another company's
      {10, "042", "Esta Condição de Pagamento não possui parcelas cadastradas !"},
      {20, "028", "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"},
      {20, "001", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.tabela) + " " + c.digitado);
    session->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_TABELA_PRECO = " + std::to_string(c.tabela) + " WHERE SEQUENCIAL_PEDIDO = 2");
    ui.ClearDialogs();
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      Digita(*f.DBEdit6, c.digitado, *f.DBEdit11);
      // The "-" of the silent row is not empty, so it expects false here as a refusal does: "0"
      // raises no dialog, but it does not count as a valid condition either.
      EXPECT_EQ(f.CondicaoPagamento_OK, !*c.mensagem);
      Sai(f);
    });
    EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
    if (*c.mensagem && *c.mensagem != '-') {
      ASSERT_FALSE(Dialogos().empty());
      EXPECT_EQ(Dialogos().front(), c.mensagem);
    } else {
      EXPECT_TRUE(Dialogos().empty()) << Dialogos().front();
    }
  }
}

TEST_F(CabecalhoTest, TheConditionIsLockedOnceTheOrderHasItems) {
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    EXPECT_FALSE(f.DBEdit6->Enabled());  // order 502 has an item
    f.Q_Item_Pedido.Delete();
    // Works out the lock again from the items the order has now. Deleting the last one and then
    // calling this frees both the field and its lookup button.
    f.HabilitaCondicaoPagamento();
    EXPECT_TRUE(f.DBEdit6->Enabled());
    EXPECT_TRUE(f.b_condicao_pagamento->Enabled());
    Sai(f);
  });
}

// ---- charge kind ---------------------------------------------------------------------------------

TEST_F(CabecalhoTest, ChargeKindExitShowsItsMinimumInstalmentAndTheCardsLinkState) {
  // Kind 1 gets a minimum of 1500, which the order must show as "1.500,00". Kind 4 exists but is
  // not linked to the agent, so it is refused for that reason and not for being unknown.
  session->ExecuteScript(
      "UPDATE VELKA_FIN.ESPECIE_COBRANCA SET VALIDA_MINIMO_PARCELAS = 1, VALOR_MINIMO_PARCELA = 1500 WHERE ID_ESPECIE_COBRANCA = 1;\n"
      "INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (4, 'Cheque', 'CH')");
  struct Caso {
    const char* digitado;
    const char* minimo;
    const char* mensagem;
  };
  const Caso casos[] = {{"3", "Não há", ""}, {"1", "1.500,00", ""}, {"4", "", "Essa Espécie Cobrança não é deste Representante!"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    ui.ClearDialogs();
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      // Going through 3 first makes the 1 a real change of value, and it also shows the card's
      // state panel being hidden again when the kind moves away from a card.
      if (std::string(c.digitado) == "1") Digita(*f.DBEdit11, "3", *f.DBEdit3);  // a change, then back
      Digita(*f.DBEdit11, c.digitado, *f.DBEdit3);
      db::TQuery& m = lista->MainTable;
      if (!*c.mensagem) { EXPECT_EQ(m.FieldByName("DESCR_VALOR_MIN_PARCELA").AsString(), c.minimo); }
      const bool cartao = std::string(c.digitado) == "3";
      // Compares two truths: the type must be 'CT' for kind 3 and anything else for the others,
      // including the refused 4, which must not leave a card's type or panel behind.
      EXPECT_EQ(m.FieldByName("TIPO_ESPECIE_COBRANCA").AsString() == "CT", cartao);
      EXPECT_EQ(f.pnlSituacaoPagamento->Visible(), cartao);
      if (cartao) { EXPECT_EQ(m.FieldByName("DESCRICAO_CARTAO_SITUACAO").AsString(), "Aguardando geração do link."); }
      Sai(f);
    });
    EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
    if (*c.mensagem) {
      ASSERT_FALSE(Dialogos().empty());
      EXPECT_EQ(Dialogos().front(), c.mensagem);
    }
  }
}

TEST_F(CabecalhoTest, TheCompanysChargeKindFallsBackFromTheClientToItsLastInvoicedOrderToTheDefault) {
  Parametro("ID_ESPECIE_COBRANCA_PADRAO = 9");
  // The order with the higher key, 12, is given the older date, nine days back against one.
  // Choosing by key would give kind 1 and choosing by creation date gives 3, so the first check
  // tells them apart.
  session->ExecuteScript(
      "UPDATE VELKA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 3, DATA_CRIACAO = SYSDATE - 1 WHERE SEQUENCIAL_PEDIDO = 6;\n"
      "UPDATE VELKA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1, DATA_CRIACAO = SYSDATE - 9 WHERE SEQUENCIAL_PEDIDO = 12");
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    EXPECT_EQ(f.buscaEspecieCobrancaPadrao(1, 1, 1, 1), 3);  // order 506, invoiced, the latest
    EXPECT_EQ(f.buscaEspecieCobrancaPadrao(1, 2, 1, 1), 9);  // no invoiced order of that category
    // The client now has a kind of his own. The call that has just returned the default 9 must
    // return 1, so this source comes before the others and is read on each call.
    session->Exec("INSERT INTO VELKA_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA, PADRAO) VALUES (1, 1, 1)");
    EXPECT_EQ(f.buscaEspecieCobrancaPadrao(1, 2, 1, 1), 1);  // the client's own
    Sai(f);
  });
}

// ---- delivery, remittance, freight ---------------------------------------------------------------

TEST_F(CabecalhoTest, TheTwoDeliveryBoxesAlwaysEndOppositeAndAPlaceShowsItsAddress) {
  // 'M-1' is the code the test later picks, since Pesquisa matches on the lookup's first column,
  // while the order stores the key 40.
  session->Exec(
      "INSERT INTO VELKA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, NUMERO_MATRICULA, ENDERECO, NUMERO, "
      "BAIRRO, CIDADE, CEP, UF) VALUES (40, 1, 'M-1', 'Rua do Porto', '10', 'Cais', 'Santos', '11010-000', 'SP')");
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    f.check_enderecoprincipal->SetChecked(true);
    EXPECT_FALSE(f.check_outro->Checked());
    // Each box unchecks the other from its own change, so both directions are tried. Checking this
    // one also enables the combo for the place.
    f.check_outro->SetChecked(true);
    EXPECT_FALSE(f.check_enderecoprincipal->Checked());
    EXPECT_TRUE(f.DBLookupComboBox2->Enabled());
    std::vector<std::string> locais;
    Pesquisa(*f.B_Local_Entrega, locais, "M-1");
    EXPECT_EQ(lista->MainTable.FieldByName("SEQUENCIAL_LOCAL_ENTREGA").AsInteger(), 40);
    EXPECT_EQ(f.lb_cidade_local_entrega->Caption(), "Cidade: Santos");
    // Going back to the main address must drop the chosen place as well: the city label, "Cidade:
    // Santos" until now, and the combo's key both end empty.
    f.check_enderecoprincipal->SetChecked(true);
    EXPECT_FALSE(f.check_outro->Checked());
    EXPECT_EQ(f.lb_cidade_local_entrega->Caption(), "");
    EXPECT_TRUE(f.DBLookupComboBox2->KeyValue().IsNull());
    Sai(f);
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
}

TEST_F(CabecalhoTest, ARemittanceClientOfAnotherAgentIsNotFoundAndBothFieldsEmpty) {
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    db::TQuery& m = lista->MainTable;
    m.FieldByName("CODIGO_CLIENTE_REMESSA").SetValue(2);
    // The exit handler is called directly, with no sender, after the code is put in the field, so
    // this covers the lookup alone and not the way the focus moves.
    f.DBEdit15Exit(nullptr);
    EXPECT_EQ(m.FieldByName("RAZAO_CLIENTE_REMESSA").AsString(), "O'Brien Carnes");
    m.FieldByName("CODIGO_CLIENTE_REMESSA").SetValue(5);  // the link was excluded
    f.DBEdit15Exit(nullptr);
    // The name was filled by the successful lookup of client 2, so finding it null shows that a
    // failed one clears both fields and does not leave client 2's name beside an empty code.
    EXPECT_TRUE(m.FieldByName("CODIGO_CLIENTE_REMESSA").IsNull());
    EXPECT_TRUE(m.FieldByName("RAZAO_CLIENTE_REMESSA").IsNull());
    Sai(f);
  });
  ASSERT_FALSE(ui.DialogTexts().empty());
  EXPECT_EQ(ui.DialogTexts().front(), "Cliente não Encontrado");
}

TEST_F(CabecalhoTest, FreightModalitiesFollowTheInvoiceVersionAndTheClientsOwnComesFirst) {
  session->ExecuteScript(
      "INSERT INTO VELKA_FIS.MODALIDADE_FRETE_NFE (CODIGO_MODALIDADE_FRETE, DESCRICAO) VALUES (0, 'Remetente');\n"
      "INSERT INTO VELKA_FIS.MODALIDADE_FRETE_NFE (CODIGO_MODALIDADE_FRETE, DESCRICAO) VALUES (1, 'Destinatário');\n"
      "INSERT INTO VELKA_FIS.MODALIDADE_FRETE_NFE (CODIGO_MODALIDADE_FRETE, DESCRICAO) VALUES (3, 'Próprio Remetente');\n"
      "INSERT INTO VELKA_FIS.MODALIDADE_FRETE_NFE (CODIGO_MODALIDADE_FRETE, DESCRICAO) VALUES (4, 'Próprio Destinatário');\n"
      "UPDATE VELKA_FIN.CLIENTE SET CODIGO_MODALIDADE_FRETE = 1, COBRAR_FRETE_VENDA = 1 WHERE CODIGO_CLIENTE = 1");
  Parametro("FRETE_PADRAO = '0'");
  struct Caso {
    const char* versao;
    std::vector<std::string> modalidades;
  };
  // '10.0' is there to catch a comparison of versions as text, where it would sort before '4.00'
  // and lose modalities 3 and 4. A missing version is treated like 3.10. In each list 1 comes
  // first because it is the client's own.
  const Caso casos[] = {{"'3.10'", {"1", "0"}}, {"'4.00'", {"1", "0", "3", "4"}}, {"'10.0'", {"1", "0", "3", "4"}}, {"NULL", {"1", "0"}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.versao);
    Parametro(std::string("VERSAO_XML_NFE = ") + c.versao);
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      f.BuscaModalidadeFretePadrao();
      std::vector<std::string> codigos;
      for (f.Q_ModalidadePadrao.First(); !f.Q_ModalidadePadrao.Eof(); f.Q_ModalidadePadrao.Next())
        codigos.push_back(f.Q_ModalidadePadrao.FieldByName("CODIGO_MODALIDADE_FRETE").AsString());
      EXPECT_EQ(codigos, c.modalidades);
      // Modality 1 (by the receiver): no freight charged, and the box cannot be checked.
      db::TQuery& m = lista->MainTable;
      // Set to 1 beforehand so that the 0 expected below can only come from the handler. Choosing
      // modality 0 afterwards must free the box again.
      m.FieldByName("COBRAR_FRETE_VENDA").SetValue(1);
      m.FieldByName("CODIGO_MODALIDADE_FRETE").SetValue(1);
      f.dblkModalidadeFreteCloseUp(nullptr);
      EXPECT_EQ(m.FieldByName("COBRAR_FRETE_VENDA").AsInteger(), 0);
      EXPECT_FALSE(f.chkCobrarFrete->Enabled());
      m.FieldByName("CODIGO_MODALIDADE_FRETE").SetValue(0);
      f.dblkModalidadeFreteCloseUp(nullptr);
      EXPECT_TRUE(f.chkCobrarFrete->Enabled());
      Sai(f);
    });
  }
}

// ---- leaving and the delivery date ---------------------------------------------------------------

TEST_F(CabecalhoTest, LeavingABulletinOrderWithAZeroPricedItemAsksAndDropsItOnYes) {
  // The zero price is what raises the question. The minimum order value is set to 0 to keep it
  // from adding a dialog to the exact list compared at the end.
  session->ExecuteScript(
      "UPDATE VELKA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 0 WHERE SEQUENCIAL_PEDIDO = 2;\n"
      "UPDATE VELKA_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
  lista->origem = "BO";
  // Starts at a value no count can have, so an editor that never opened is not mistaken for an
  // order that was deleted.
  int64_t depoisDoNao = -1;
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    // The answer is given before the click that raises the question. The count is read between the
    // two clicks, while the editor is still open, because after the Yes it could no longer show
    // what the No had done.
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
    depoisDoNao = session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsInteger();
    ui.Answer(ui::mrYes);
    f.B_Sair->Click();
  });
  // The list belongs to the fixture, so its origin is put back before the checks.
  lista->origem = "CA";
  EXPECT_EQ(depoisDoNao, 1);  // No keeps the order and the editor
  const std::string pergunta =
      "Há produto(s) com valor unitário zerado! Se abandonar a tela seu pedido será excluído. Deseja continuar?";
  // The whole list is compared, so the question must come once for each click and no other dialog
  // may appear.
  EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>(2, pergunta));
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsInteger(), 0);
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsInteger(), 0);
}

TEST_F(CabecalhoTest, ADerivedOrdersDeliveryDateIsSavedAsSoonAsItIsLeft) {
  // An origin order is what makes this one derived, the case in which the date is saved on leaving
  // the field.
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO_ORIGEM = 1 WHERE SEQUENCIAL_PEDIDO = 2");
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    EXPECT_FALSE(f.B_FecharPedido->Enabled());
    f.CheckBox1->SetChecked(true);
    Digita(*f.AdrockDBDateTimeEdit1, "20/03/2026", *f.CheckBox1);
    // Read from the database with the editor still open and before Sai cancels, so the date can
    // only have been written by the exit of the field itself.
    EXPECT_EQ(Coluna("TO_CHAR(DATA_ENTREGA, 'DD/MM/YYYY')", 502).AsString(), "20/03/2026");
    Sai(f);
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
}

// ---- F3 and typed codes --------------------------------------------------------------------------

TEST_F(CabecalhoTest, F3RunsTheLookupOfAnEnabledButtonOnly) {
  Altera(501, [&](TF_DigitacaoPedidoDetalhe& f) {  // a closed order: every lookup is locked
    int abertos = 0;
    // Counts and cancels, so a lookup that opened by mistake would be closed and show up as a
    // wrong count.
    ui.OnModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& d) {
      ++abertos;
      d.B_Cancela->Click();
    });
    for (ui::TWinControl* campo : {static_cast<ui::TWinControl*>(f.DBEdit3), static_cast<ui::TWinControl*>(f.DBEdit15)}) {
      ui::Word k = ui::VK_F3;
      f.CampoCodigoKeyDown(campo, k, ui::ssNone);
    }
    EXPECT_EQ(abertos, 0);
    Sai(f);
  });
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    std::vector<std::string> listados;
    ui.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& d) {
      listados.push_back("aberto");
      d.B_Cancela->Click();
    });
    ui::Word k = ui::VK_F3;
    f.CampoCodigoKeyDown(f.DBEdit14, k, ui::ssNone);
    // Exactly one dialog: the same key that did nothing on the closed order runs the lookup once
    // on an open one.
    EXPECT_EQ(listados.size(), 1u);
    Sai(f);
  });
}

TEST_F(CabecalhoTest, TypedTeamCategoryConditionAndPlaceNeverReachTheStatements) {
  session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");  // the condition is free
  // Ten thousand digits pass for a number letter by letter, yet exceed both the 38 digits of
  // precision an Oracle NUMBER guarantees and the 4000 bytes of a standard VARCHAR2.
  const std::string longo(10000, '9');
  for (const char* campo : {"dbEquipeVenda", "DBEdit3", "DBEdit6", "DBEdit9", "DBEdit14", "DBEdit15"}) {
    SCOPED_TRACE(campo);
    ui.ClearDialogs();
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      // The cast is not checked at run time, so each name in the list above must be that of an
      // edit field of the editor.
      auto* c = static_cast<ui::TCustomEdit*>(f.FindComponent(campo));
      // The fields of a page or panel the order does not show yet are shown for the typing.
      f.Panel_Secao->SetVisible(true);
      f.Panel_EquipeVenda->SetVisible(true);
      c->SetEnabled(true);  // the section is typed on new orders only
      // Only the page that holds the field is shown and made active. For a field elsewhere the
      // loop changes nothing.
      for (ui::TTabSheet* t : {f.Tab_Exp, f.tabRemessaContaOrdem})
        if (c->Parent() == t) {
          t->SetTabVisible(true);
          f.PageControl1->SetActivePage(t);
        }
      for (const std::string& texto : {std::string("1' OR '1'='1"), std::string("1 /* x */ --"), std::string("abc"), longo}) {
        ASSERT_TRUE(ui.Focus(*c));
        c->SetText(texto);  // as typed, at once
        // The result is ignored on purpose, since the field may refuse the text and keep the
        // focus. What matters is that its exit has run.
        ui.Focus(*f.DBEdit11);
        // Each text has to start from the stored order: Cancel drops what the last one left
        // pending, and Edit puts the order back in a state that accepts typing.
        lista->MainTable.Cancel();
        lista->MainTable.Edit();
      }
      Sai(f);
    });
    // Refusals by the editor are allowed here. Oracle starts its own errors with "ORA-", so that
    // prefix would mean the typed text had reached a statement or a column.
    for (const std::string& e : ui.Exceptions()) EXPECT_EQ(e.find("ORA-"), std::string::npos) << e;
    for (const std::string& d : ui.DialogTexts()) EXPECT_EQ(d.find("ORA-"), std::string::npos) << d;
    // The stored category and condition must still be 1 after the four texts, so none of them was
    // saved on the way.
    EXPECT_EQ(Coluna("SEQUENCIAL_CATEGORIA_PEDIDO", 502).AsInteger(), 1);
    EXPECT_EQ(Coluna("SEQUENCIAL_CONDICAO_PAGAMENTO", 502).AsInteger(), 1);
  }
}

}  // namespace

// Letters typed into a new order's codes are refused naming the field by its caption, and the
// order given up leaves nothing stored; the list's order under it, on a loading list, is left as it
// was (it is not this editor's to close on the way out).
TEST_F(CabecalhoTest, BadCodesOfANewOrderAreRefusedByCaptionAndTheOrderGivenUpLeavesTheListsAlone) {
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 77 WHERE NUMERO_PEDIDO = 502");
  Foca(502);
  const int64_t pedidos = session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO").AsInteger();
  bool fechou = false;
  // Set up before the click on B_Novo further down, which opens the editor. fechou stays false if
  // the editor never opens or refuses to close.
  ui.ExpectModal<TF_DigitacaoPedidoDetalhe>([&](TF_DigitacaoPedidoDetalhe& f) {
    struct Caso {
      ui::TCustomEdit* campo;
      const char* texto;
      const char* legenda;
    } casos[] = {{f.DBEdit4, "2a", "Cliente"}, {f.DBEdit3, "1x", "Categoria"}, {f.DBEdit5, "x1", "Tabela Preço"}};
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.texto);
      ui.ClearDialogs();
      c.campo->SetEnabled(true);
      ASSERT_TRUE(ui.Focus(*c.campo));
      ui.Type(c.texto);
      // Focus reports whether the move took place, so false means the field held on to the bad
      // text.
      EXPECT_FALSE(ui.Focus(*f.DBEdit11)) << "the refused text keeps the focus";
      ASSERT_FALSE(ui.Exceptions().empty());
      // The last exception is the one just raised. The message must name the field by its caption,
      // for example "2a" refused for Cliente, and not by its column.
      EXPECT_EQ(ui.Exceptions().back(), std::string("\"") + c.texto + "\" não é um número válido para o campo " + c.legenda +
                                            ": digite os algarismos com vírgula antes dos decimais e sem pontos (por "
                                            "exemplo 1234,5).");
      // With the bad text left in, the field would refuse the next move too, and neither the
      // following field nor the exit button could be tried.
      c.campo->SetText("");  // the user clears it and goes on
    }
    ui.Answer(ui::mrNo);  // "Dados alterados. Deseja gravar o registro?"
    f.B_Sair->Click();
    fechou = f.ModalResult() != ui::mrNone;
  });
  lista->B_Novo->Click();
  EXPECT_TRUE(fechou);
  // The number of orders, taken before the editor opened, shows that giving up stored no new row.
  // The next check shows that order 502, which lies under the editor in the list, was not closed
  // in its place.
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO").AsInteger(), pedidos);
  EXPECT_EQ(Coluna("FECHADO", 502).AsInteger(), 0);
  // Covers the dialogs since the last ClearDialogs, so from the third field to the way out: giving
  // the order up must not complain about the agent.
  for (const std::string& d : ui.DialogTexts()) EXPECT_EQ(d.find("Representante"), std::string::npos) << d;
}
