// What the order editor sets up when it is shown, beyond its header fields: the item buttons of
// the third billing method, the grid's columns, the client's credit figures, the credit request
// button, the redelivery history and the agent's commissions; and the header exits that refresh
// the discounts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/order_editor/pedido_detalhe_fixture.h"

namespace {

using core::Variant;
using editortest::TF_DigitacaoPedidoDetalhe;

// The tests change configuration or rows first and open the order afterwards, because most of what
// they check is set up while the editor is being shown. Mostra carries the common path: it opens
// the order, runs the checks and leaves without saving, so one test can show the same order
// several times.
class ExibicaoTest : public editortest::PedidoDetalheTest {
 protected:
  // The text is pasted in as the SET clause and there is no WHERE, so every row of the table takes
  // the value.
  void Configuracao(const std::string& atribuicao) { session->Exec("UPDATE VELKA.CONFIG_VELKA SET " + atribuicao); }
  void Parametro(const std::string& atribuicao) {
    session->Exec("UPDATE VELKA_VEN.PARAMETROS SET " + atribuicao + " WHERE CODIGO_EMPRESA = 1");
    // The list form keeps this query open, so it is closed and opened again to pick up the new
    // value before the editor is shown.
    lista->Q_Parametros.Close();
    lista->Q_Parametros.Open();
  }
  // The order shown, `script` run, left without saving.
  void Mostra(int64_t numero, const std::function<void(TF_DigitacaoPedidoDetalhe&)>& script) {
    // The length of the modal log before the opening. If the editor never opened, the script and
    // all its checks would be skipped and the test would pass without having tested anything; the
    // comparison after Altera catches that.
    const size_t abertos = ui.ModalLog().size();
    Altera(numero, [&](TF_DigitacaoPedidoDetalhe& f) {
      script(f);
      // Drops the field changes a script made directly on the order, then answers No in case the
      // editor still asks about saving. An ASSERT that fails inside the script ends only the
      // script, so this way out runs even then.
      lista->MainTable.Cancel();
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
    ASSERT_GT(ui.ModalLog().size(), abertos) << "the editor did not open";
    // Errors raised while the interface handles an event are collected in this list, so it has to
    // be checked for a failure to show.
    EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
  }
  // Whether a grid column is visible, looked up by its component name. The result of Find is used
  // at once, so the name has to be that of an existing column.
  bool Coluna(TF_DigitacaoPedidoDetalhe& f, const char* nome) { return f.Find<ui::TcxGridColumn>(nome)->Visible(); }
};

// ---- item buttons ----------------------------------------------------------------------------------

TEST_F(ExibicaoTest, ItemButtonsOfTheThirdBillingMethodFollowTheOrdersInvoicingAndOrigin) {
  // 'K': the button keeps the state it had.
  struct Caso {
    const char* nome;
    const char* metodo;
    const char* forma;
    const char* origem;
    const char* condicao;  // CONDICAO_PEDIDO
    const char* situacao;  // SITUACAO_PED
    int refaturado;
    const char* lacre;  // NUMERO_LACRE, "" for none
    int embarque;       // MODO_EMBARQUE
    int expedido;       // the current item has batches picked
    // What each button must be after the call: E enabled, D disabled, K as it was before.
    char adiciona, altera, exclui;
  };
  // In the names, A stands for the rows with FORMA_FATURAMENTO N and B for those with R.
  // Neighbouring rows often differ in one input to isolate its effect: a stock query gives E, E, E
  // while the item is not picked and E, E, K once it is, so picking matters only to the delete
  // button.
  const Caso casos[] = {
      {"another method keeps every button", "METODO_M", "N", "CA", "FATURADO", "Faturado", 1, "L1", 0, 1, 'K', 'K', 'K'},
      {"A: invoiced, even from the stock query", "METODO_C", "N", "CA", "FATURADO", "Faturado", 0, "", 0, 0, 'D', 'K', 'D'},
      {"A: re-invoiced outside a bulletin", "METODO_C", "N", "CA", "ABERTO", "Incompleto", 1, "", 0, 0, 'D', 'K', 'D'},
      {"A: re-invoiced from its bulletin", "METODO_C", "N", "BO", "ABERTO", "Incompleto", 1, "", 0, 0, 'D', 'E', 'E'},
      {"A: stock query, item not picked", "METODO_C", "N", "CA", "ABERTO", "Incompleto", 0, "", 0, 0, 'E', 'E', 'E'},
      {"A: stock query, item picked", "METODO_C", "N", "CA", "ABERTO", "Incompleto", 0, "", 0, 1, 'E', 'E', 'K'},
      {"A: consultation", "METODO_C", "N", "CO", "ABERTO", "Incompleto", 0, "", 0, 0, 'D', 'K', 'D'},
      {"B: bulletin not invoiced", "METODO_C", "R", "BO", "ABERTO", "Incompleto", 0, "L1", 0, 0, 'D', 'E', 'E'},
      {"B: stock query without a seal", "METODO_C", "R", "CA", "ABERTO", "Incompleto", 0, "", 0, 0, 'E', 'E', 'E'},
      {"B: stock query with a seal, nothing shipped", "METODO_C", "R", "CA", "ABERTO", "Incompleto", 0, "L1", 0, 0, 'D', 'K', 'D'},
      {"B: sealed but shipping by bulletin", "METODO_C", "R", "CO", "ABERTO", "Incompleto", 0, "L1", 1, 0, 'E', 'E', 'E'},
      {"B: shipping by bulletin, invoiced", "METODO_C", "R", "CA", "FATURADO", "Faturado", 0, "L1", 1, 0, 'D', 'K', 'D'},
      {"B: bulletin invoiced", "METODO_C", "R", "BO", "FATURADO", "Faturado", 0, "", 0, 0, 'D', 'K', 'D'},
  };
  // All the cases run in one showing of the editor. The order's fields are set in memory and the
  // button routine is called directly, so nothing of the order has to be saved or reopened between
  // cases.
  Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    db::TQuery& m = *f.MainTable;
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      Configuracao(std::string("CALCULO_FATURAMENTO = '") + c.metodo + "', FORMA_FATURAMENTO = '" + c.forma + "'");
      // Picked batches are removed for every case and one is put back for item 20, the order's
      // item, where the case wants it. Otherwise a picked item would carry over to the following
      // cases.
      session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO_LOTE");
      if (c.expedido) session->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 20)");
      // The items are read again only after the batches have changed, so that the current item
      // reflects this case's picking.
      f.AbreItens();
      // The origin lives in the list form, not in the order, so cancelling the order's edits does
      // not restore it; it is set back to CA after the loop.
      lista->origem = c.origem;
      m.FieldByName("CONDICAO_PEDIDO").SetAsString(c.condicao);
      m.FieldByName("SITUACAO_PED").SetAsString(c.situacao);
      m.FieldByName("PEDIDO_REFATURADO").SetAsInteger(c.refaturado);
      // A case without a seal sets the field to null and does not write an empty text, which also
      // removes the seal of the case before.
      if (*c.lacre) m.FieldByName("NUMERO_LACRE").SetAsString(c.lacre);
      else m.FieldByName("NUMERO_LACRE").Clear();
      m.FieldByName("MODO_EMBARQUE").SetAsInteger(c.embarque);
      // Each case runs with the buttons all enabled and then all disabled. One run could not tell
      // K from a fixed state: a kept button that was enabled looks just like E.
      for (bool antes : {true, false}) {
        for (ui::TSpeedButton* b : {f.B_Adiciona, f.B_Altera, f.B_Exclui}) b->SetEnabled(antes);
        f.AjustaBotoesItensFaturamento();
        // Turns the letter into the expected state. With the buttons disabled beforehand, K gives
        // false, E true and D false; with them enabled, K and E give true and D false.
        auto esperado = [antes](char e) { return e == 'K' ? antes : e == 'E'; };
        EXPECT_EQ(f.B_Adiciona->Enabled(), esperado(c.adiciona)) << "add, before " << antes;
        EXPECT_EQ(f.B_Altera->Enabled(), esperado(c.altera)) << "change, before " << antes;
        EXPECT_EQ(f.B_Exclui->Enabled(), esperado(c.exclui)) << "delete, before " << antes;
      }
    }
    lista->origem = "CA";
  });
}

// ---- grid columns, discounts and the negotiated quantity -------------------------------------------

TEST_F(ExibicaoTest, GridColumnsFollowTheMultiTableSwitchAndTheTablesUnitVariation) {
  struct Caso {
    int multiTabela;
    int variacao;           // the order's price table
    const char* negociada;  // its kind of negotiated quantity
    bool mix;               // the negotiated-quantity box
  };
  // The third case sets the table's variation without the multi-table switch, which shows that
  // each drives its own columns. The box is expected for kind P and not for kind I.
  const Caso casos[] = {{1, 1, "P", true}, {0, 0, "I", false}, {0, 1, "I", false}};
  for (const Caso& c : casos) {
    // The trace joins both switches in one number: 11, 0 and 1 for the three cases.
    SCOPED_TRACE(c.multiTabela * 10 + c.variacao);
    Configuracao("MULTI_TABELA_APP_PEDIDO = " + std::to_string(c.multiTabela));
    // Written before the order is shown, because the editor sets the columns from the table while
    // opening.
    session->Exec("UPDATE VELKA_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = " + std::to_string(c.variacao) +
                  ", TIPO_QTDE_NEGOCIADA = '" + c.negociada + "' WHERE SEQUENCIAL_TABELA_PRECO = 10");
    Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      // The switch adds the two columns that tell which price table an item came from, and turns
      // off the automatic width that otherwise fits the columns to the grid.
      EXPECT_EQ(Coluna(f, "cxGridItensDBTVNUMERO_TABELA"), c.multiTabela == 1);
      EXPECT_EQ(Coluna(f, "cxGridItensDBTVDESCRICAO_TABELA"), c.multiTabela == 1);
      EXPECT_EQ(f.cxGridItensDBTV->OptionsView.ColumnAutoWidth, c.multiTabela != 1);
      // These two depend on the variation alone and are expected for any value above zero.
      EXPECT_EQ(Coluna(f, "cxGridItensDBTVNUMERO_ITENS"), c.variacao > 0);
      EXPECT_EQ(Coluna(f, "cxGridItensDBTVPRECO_MINIMO"), c.variacao > 0);
      EXPECT_EQ(f.gbQtdeNegociadaMixProduto->Visible(), c.mix);
    });
  }
}

// A company abroad (country 5860) prices in the currency index of the order's price table.
TEST_F(ExibicaoTest, TheCurrencyIndexOfThePriceTableIsReadOnShowAbroadOnly) {
  // The price table has index 7 for both countries, so the zero expected for 1058 comes from the
  // company's country and not from a missing index.
  session->ExecuteScript(
      "INSERT INTO VELKA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (7, 'Dólar');\n"
      "UPDATE VELKA_VEN.TABELA_PRECO SET CODIGO_INDICE = 7 WHERE SEQUENCIAL_TABELA_PRECO = 10");
  for (int pais : {5860, 1058}) {
    SCOPED_TRACE(pais);
    Configuracao("CODIGO_PAIS_EMPRESA = " + std::to_string(pais));
    Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      // The 7 is the index's code, CODIGO_INDICE, not a rate. The item query must receive the same
      // value as its parameter, or the items would be read with another index than the one the
      // form holds.
      EXPECT_DOUBLE_EQ(f.vIndiceDolar, pais == 5860 ? 7 : 0);
      EXPECT_DOUBLE_EQ(f.Q_Item_Pedido.ParamByName("V_INDICE_DOLAR").AsFloat(), pais == 5860 ? 7 : 0);
    });
  }
}

// The discounts are worked out again when the client, the agent or the condition is left.
TEST_F(ExibicaoTest, HeaderExitsRefreshTheDiscounts) {
  // Only client 2 may have the special discount, the agent allows it, and the promotional 2.5 is
  // tied to condition 2 alone. Each exit below therefore has one visible effect of its own.
  session->ExecuteScript(
      "UPDATE VELKA_FIN.REPRESENTANTE SET DESCONTO_PROMOCIONAL = 0, DESCONTO_ESPECIAL = 1;\n"
      "UPDATE VELKA_FIN.CLIENTE SET PERMITIR_DESCONTO_ESPECIAL = DECODE(CODIGO_CLIENTE, 2, 1, 0);\n"
      "INSERT INTO VELKA_VEN.DESCONTO_PEDIDO (ID_DESCONTO_PEDIDO, SEQUENCIAL_CONDICAO_PAGAMENTO, DESCONTO_PROMOCIONAL) VALUES (1, 2, 2.5);\n"
      "DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");  // the condition is free
  Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    db::TQuery& m = *f.MainTable;
    EXPECT_FALSE(f.TabSheet1->TabVisible());
    // Digita types into the first field and moves on to the last one named, which makes the typed
    // field's exit run. The special discount's page, hidden for client 1, appears with client 2.
    Digita(*f.DBEdit4, "2", *f.DBEdit11);  // a client that may have the special discount
    EXPECT_TRUE(f.TabSheet1->TabVisible()) << ::testing::PrintToString(ui.DialogTexts());
    Digita(*f.DBEdit11, "1", *f.DBEdit6);  // the client's change cleared the charge kind
    EXPECT_DOUBLE_EQ(m.FieldByName("DESCONTO_PROMOCIONAL").AsFloat(), 0);
    // With this code the order takes the condition that has the row in DESCONTO_PEDIDO, so the
    // promotional discount goes from 0 to 2.5.
    Digita(*f.DBEdit6, "028", *f.DBEdit3);  // a condition with a promotional discount
    EXPECT_DOUBLE_EQ(m.FieldByName("DESCONTO_PROMOCIONAL").AsFloat(), 2.5) << ::testing::PrintToString(ui.DialogTexts());
    // Both discounts are withdrawn in the database while the editor is open. The page can only
    // disappear if leaving the agent reads the client's permission again.
    session->ExecuteScript("DELETE FROM VELKA_VEN.DESCONTO_PEDIDO;\nUPDATE VELKA_FIN.CLIENTE SET PERMITIR_DESCONTO_ESPECIAL = 0");
    // The agent is set on the record and the field's exit handler called directly, without the
    // keyboard, so the refresh is tied to that handler alone.
    m.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetAsInteger(1);
    f.DBEdit1Exit(nullptr);
    EXPECT_FALSE(f.TabSheet1->TabVisible());
  });
}

// ---- the client's credit figures -------------------------------------------------------------------

TEST_F(ExibicaoTest, CreditFiguresAreTheClientsOrItsChainsWithTheBalanceColoured) {
  // Client 1 a branch of head office 9; order 502 is worth 250.00, the client's other open
  // orders are 501, 503 to 505, 507, 509, 511 and 512's client 2 aside.
  session->ExecuteScript(
      "INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, CGC, NOME_FANTAZIA, UF, LIMITE_PEDIDO) VALUES (9, 9, '99', 'Matriz', 'SP', 700);\n"
      "UPDATE VELKA_FIN.CLIENTE SET LIMITE_PEDIDO = 300, CGC_MATRIZ = '99' WHERE CODIGO_CLIENTE = 1;\n"
      "INSERT INTO VELKA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, CODIGO_CLIENTE) VALUES (1, 125, 1)");
  struct Caso {
    const char* nome;
    double limite;
    int ignoraMatriz;
    bool rede;
  };
  // The first case leaves plenty of credit and counts the head office, so the chain's labels are
  // shown. The second has no limit and ignores the head office, so the client's own are shown and
  // the balance is in red.
  const Caso casos[] = {{"credit left, the chain's figures", 1e6, 0, true}, {"no credit left, the client's own", 0, 1, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    session->Exec("UPDATE VELKA_FIN.CLIENTE SET LIMITE_CREDITO = " + std::to_string(c.limite) +
                  ", IGNORAR_LIMITE_CREDITO_MATRIZ = " + std::to_string(c.ignoraMatriz) + " WHERE CODIGO_CLIENTE = 1");
    Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      // Without an open query the captions below would have nothing to be compared with, so the
      // script stops here.
      ASSERT_TRUE(f.Q_Credito_Cliente.Active()) << "the credit figures were not read on show";
      const db::TQuery& q = f.Q_Credito_Cliente;
      // The labels ending in C and in R read the same fields except for the order limit, where R
      // takes VALOR_LIMITE_PEDIDO_REDE. That is why only this pair is later checked with two
      // different amounts.
      const std::pair<ui::TDBText*, const char*> figuras[] = {
          {f.dbLimiteCreditoC, "VALOR_CREDITO_TOTAL"},   {f.dbDebitoC, "VALOR_DEBITO_FINANCEIRO"},
          {f.dbSaldoC, "VALOR_DISPONIVEL_EXIBICAO"},     {f.dbLimitePedidoC, "VALOR_LIMITE_PEDIDO"},
          {f.dbPedPendenteC, "VALOR_DEBITO_PED_EXIBICAO"}, {f.dbTolLimiteCreditoC, "VALOR_TOLERANCIA_CTG"},
          {f.dbLimiteCreditoR, "VALOR_CREDITO_TOTAL"},   {f.dbDebitoR, "VALOR_DEBITO_FINANCEIRO"},
          {f.dbSaldoR, "VALOR_DISPONIVEL_EXIBICAO"},     {f.dbLimitePedidoR, "VALOR_LIMITE_PEDIDO_REDE"},
          {f.dbPedPendenteR, "VALOR_DEBITO_PED_EXIBICAO"}, {f.dbTolLimiteCreditoR, "VALOR_TOLERANCIA_CTG"}};
      for (const auto& [texto, campo] : figuras) {
        EXPECT_EQ(texto->Caption(), q.FieldByName(campo).DisplayText()) << texto->Name();
        // A caption and a field that are both blank would compare as equal, so the caption must
        // also have some text.
        EXPECT_FALSE(texto->Caption().empty()) << texto->Name();
      }
      // The 125 is the one receivable inserted above. The order limits show the two sources: 300
      // is client 1's own and 700 is that of client 9, the head office found through CGC_MATRIZ.
      EXPECT_EQ(f.dbDebitoC->Caption(), "125,00");
      EXPECT_EQ(f.dbLimitePedidoC->Caption(), "300,00");
      EXPECT_EQ(f.dbLimitePedidoR->Caption(), "700,00");
      EXPECT_EQ(f.dbLimiteCreditoR->Visible(), c.rede);
      EXPECT_EQ(f.dbSaldoC->Visible(), !c.rede);
      EXPECT_TRUE(f.dbDebitoC->Visible());
      // The colour follows the credit left: navy with a limit of 1,000,000, red with 0. It is
      // checked on both balance labels, including the one that is hidden.
      const ui::TColor saldo = c.limite > 0 ? ui::clNavy : ui::clRed;
      EXPECT_EQ(f.dbSaldoC->Font()->Color(), saldo);
      EXPECT_EQ(f.dbSaldoR->Font()->Color(), saldo);
    });
  }
}

// The company's switch decides whether the button is visible, the user's right whether it is
// enabled and which hint it has. The first case shows the two are independent: the button is
// hidden but still enabled, with the usual hint.
TEST_F(ExibicaoTest, TheCreditRequestButtonFollowsTheCompanysSwitchAndTheUsersRight) {
  struct Caso {
    int64_t numero;
    int ativa, solicita;
    bool visivel, habilitado;
    const char* dica;
  };
  const Caso casos[] = {
      {502, 0, 1, false, true, "Criar Solicitação de Crédito"},
      {502, 1, 0, true, false, "Você não possui permissão para Solicitar Crédito!"},
      {501, 1, 1, true, true, "Criar Solicitação de Crédito"},  // closed: the right wins
  };
  for (const Caso& c : casos) {
    // Joins the case's values in one number, so order 502 with the switch off and the right given
    // is traced as 50201.
    SCOPED_TRACE(c.numero * 100 + c.ativa * 10 + c.solicita);
    Parametro("ATIVAR_CONTROLE_ANALI_CREDITO = " + std::to_string(c.ativa));
    DireitoSolicitaCredito(c.solicita);
    Mostra(c.numero, [&](TF_DigitacaoPedidoDetalhe& f) {
      EXPECT_EQ(f.B_SolicitaCredito->Visible(), c.visivel);
      EXPECT_EQ(f.B_SolicitaCredito->Enabled(), c.habilitado);
      EXPECT_EQ(f.B_SolicitaCredito->Hint(), c.dica);
      EXPECT_TRUE(f.B_SolicitaCredito->ShowHint());
    });
  }
}

// The right is the connected user's in the order's company: another company's row or another
// user's gives none; Alt+C asks for credit as the click does.
TEST_F(ExibicaoTest, TheCreditRequestRightIsTheConnectedUsersInTheCompanyAndAltCAsks) {
  Parametro("ATIVAR_CONTROLE_ANALI_CREDITO = 1");
  // Each of these two rows fits only in part: this one has the connected user, which USER returns
  // in the SQL, but company 2; the next has company 1 but another user. Accepting either would
  // enable the button.
  session->Exec("INSERT INTO VELKA_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) VALUES (2, USER, 1)");
  session->Exec("INSERT INTO VELKA_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) VALUES (1, 'OUTRO', 1)");
  Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    EXPECT_TRUE(f.B_SolicitaCredito->Visible());
    EXPECT_FALSE(f.B_SolicitaCredito->Enabled());
  });
  // Now the connected user gets the right, and the order is shown again since the button was set
  // up for the earlier showing.
  DireitoSolicitaCredito(1);
  Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    // The ampersand before the C makes Alt+C the button's shortcut, so the caption is checked
    // together with the key.
    EXPECT_EQ(f.B_SolicitaCredito->Caption(), "Solicitar &Crédito");
    ASSERT_TRUE(f.B_SolicitaCredito->Enabled());
    // Set only when the request form really opens, so a key that does nothing fails the test. The
    // form is closed at once, because the key press does not return while it is modal.
    bool pedido = false;
    ui.ExpectModal("F_Solicita_Alteracao_Limite_Credito_Detalhe", [&](ui::TCustomForm& d) {
      pedido = true;
      d.Close();
    });
    ui.Key('C', ui::ssAlt);
    EXPECT_TRUE(pedido) << "Alt+C did not open a request";
  });
}

// The client's credit left to supplier 2: its logo instead of the request button; any other way
// of analysis shows no logo and the button opens a request.
TEST_F(ExibicaoTest, AClientAnalysedByTheSupplierShowsItsLogoAndAnyOtherOpensACreditRequest) {
  // The eight bytes of the PNG signature and four letters, 12 in all. The test compares these
  // bytes and needs no valid picture beyond them.
  const std::string logo("\x89PNG\r\n\x1a\nlogo", 12);
  // The logo goes in as a bound blob, since bytes like these cannot be written inside the SQL
  // text.
  session->Exec("INSERT INTO VELKA_FIN.TIPO_ANALISE_CREDITO (FORMA_ANALISE_CREDITO, DESCRICAO, SUPPLIER_LOGOTIPO) VALUES (2, 'Análise externa', :1)",
                {Variant::Blob(logo)});
  Parametro("ATIVAR_CONTROLE_ANALI_CREDITO = 1");
  DireitoSolicitaCredito(1);
  // The supplier's form of analysis comes first and the other second, each with a new showing of
  // the same order.
  for (int forma : {2, 1}) {
    SCOPED_TRACE(forma);
    session->Exec("UPDATE VELKA_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = :1 WHERE CODIGO_CLIENTE = 1", {forma});
    Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      EXPECT_EQ(f.pnlLogoAnaliseCredito->Visible(), forma == 2);
      // For the other form of analysis the picture must be empty, not merely hidden with its
      // panel.
      EXPECT_EQ(f.imgLogoAnaliseCredito->PictureData(), forma == 2 ? logo : std::string());
      if (forma == 2) return;
      // Registered before the click, which opens the request and waits for it to be closed.
      ui.ExpectModal("F_Solicita_Alteracao_Limite_Credito_Detalhe", [](ui::TCustomForm& d) { d.Close(); });
      f.B_SolicitaCredito->Click();
    });
  }
}

// ---- redelivery and commissions ----------------------------------------------------------------------

TEST_F(ExibicaoTest, TheRedeliveryHistoryShowsOnlyForARedeliveredOrderThatHasBulletins) {
  // Bulletins 31 and 32 are redeliveries, operation R, linked to 80 and 81. Bulletin 33 is linked
  // to 82 but has operation D, so it must stay out of the history.
  const char* const kBoletins =
      "INSERT INTO VELKA_VEN.MOTIVO_DEVOLUCAO_VENDA (ID_MOTIVO_DEVOLUCAO_VENDA, CODIGO_MOTIVO, DESCRICAO) VALUES (7, '07', 'Cliente ausente');\n"
      "INSERT INTO VELKA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, OPERACAO, ID_MOTIVO_DEVOLUCAO_VENDA, OBSERVACAO, USUARIO, DATA) "
      "VALUES (31, 2, 'R', 7, 'Fechado', 'ANA', TO_DATE('2026-03-02', 'YYYY-MM-DD'));\n"
      "INSERT INTO VELKA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, OPERACAO, ID_MOTIVO_DEVOLUCAO_VENDA, OBSERVACAO, USUARIO, DATA) "
      "VALUES (32, 2, 'R', 7, 'De novo', 'BIA', TO_DATE('2026-03-05', 'YYYY-MM-DD'));\n"
      "INSERT INTO VELKA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, OPERACAO, DATA) VALUES (33, 2, 'D', SYSDATE);\n"
      "INSERT INTO VELKA_VEN.CONTROLE_PEDIDO_ENTREGAS (SEQUENCIAL_PEDIDO, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_ROMANEIO_REENTREGA) VALUES (2, 31, 80);\n"
      "INSERT INTO VELKA_VEN.CONTROLE_PEDIDO_ENTREGAS (SEQUENCIAL_PEDIDO, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_ROMANEIO_REENTREGA) VALUES (2, 32, 81);\n"
      "INSERT INTO VELKA_VEN.CONTROLE_PEDIDO_ENTREGAS (SEQUENCIAL_PEDIDO, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_ROMANEIO_REENTREGA) VALUES (2, 33, 82)";
  struct Caso {
    int reentrega;
    bool boletins;
    bool historico;
  };
  // The page needs both conditions: bulletins on an order not marked as redelivered do not show
  // it, nor does the mark without bulletins.
  const Caso casos[] = {{0, true, false}, {1, false, false}, {1, true, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.reentrega * 10 + c.boletins);
    // The tables are emptied in the reverse of the order in which kBoletins fills them, so the
    // rows that refer to others go first.
    session->Exec("DELETE FROM VELKA_VEN.CONTROLE_PEDIDO_ENTREGAS");
    session->Exec("DELETE FROM VELKA_VEN.BOLETIM_OCORRENCIA_DEV");
    session->Exec("DELETE FROM VELKA_VEN.MOTIVO_DEVOLUCAO_VENDA");
    if (c.boletins) session->ExecuteScript(kBoletins);
    session->Exec("UPDATE VELKA_VEN.PEDIDO SET REENTREGA = " + std::to_string(c.reentrega) + " WHERE SEQUENCIAL_PEDIDO = 2");
    Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      // The neighbouring page stays visible in every case, with or without the history.
      EXPECT_TRUE(f.TbS_Local->TabVisible());
      EXPECT_EQ(f.TbS_HistoricoReentrega->TabVisible(), c.historico);
      if (!c.historico) return;
      db::TQuery& h = f.Q_HistoricoReentrega;
      std::vector<std::string> linhas;
      for (h.First(); !h.Eof(); h.Next())
        linhas.push_back(h.FieldByName("ROMANEIO").AsString() + " " + h.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsString() + " " +
                         h.FieldByName("MOTIVO_OCORRENCIA").AsString() + " " + h.FieldByName("USUARIO").AsString());
      // The latest bulletin comes first: 32 of 5 March, then 31 of 2 March. The reason is shown as
      // its code and description joined, "07 - Cliente ausente".
      EXPECT_EQ(linhas, (std::vector<std::string>{"81 32 07 - Cliente ausente BIA", "80 31 07 - Cliente ausente ANA"}));
      EXPECT_TRUE(f.cxGridHistoricoReentrega->Enabled());
    });
  }
}

TEST_F(ExibicaoTest, TheCommissionPageListsTheAgentsEntriesOfTheOrderWithTheirSignedTotal) {
  // The order has a credit of 10 and a debit of 2.5, so the signed total is 10 - 2.5 = 7.50. The
  // third entry, worth 99, belongs to another order and would show up in both the count and the
  // total if the filter were wrong.
  session->ExecuteScript(
      "INSERT INTO VELKA_FIN.ESPECIE_COMISSAO (ID_ESPECIE_COMISSAO, DESCRICAO) VALUES (1, 'Venda');\n"
      "INSERT INTO VELKA_FIN.CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_PEDIDO, ID_ESPECIE_COMISSAO, OPERACAO, VALOR_BASE, PERCENTUAL, VALOR, DATA_CRIACAO) "
      "VALUES (1, 1, 2, 1, 'C', 250, 4, 10, TO_DATE('2026-03-01', 'YYYY-MM-DD'));\n"
      "INSERT INTO VELKA_FIN.CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_PEDIDO, ID_ESPECIE_COMISSAO, OPERACAO, VALOR_BASE, PERCENTUAL, VALOR, DATA_CRIACAO) "
      "VALUES (2, 1, 2, 1, 'D', 50, 4, 2.5, TO_DATE('2026-03-02', 'YYYY-MM-DD'));\n"
      "INSERT INTO VELKA_FIN.CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_PEDIDO, OPERACAO, VALOR) VALUES (3, 1, 1, 'C', 99)");
  Mostra(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    // The commissions are not read when the order is shown, only when their page is opened.
    EXPECT_FALSE(f.Q_ItemComissao.Active());
    f.PageControl1->SetActivePage(f.tabComissao);
    // The page was chosen from code, so the handler that a user's click on the tab would run is
    // called here by hand.
    f.PageControl1Change(f.PageControl1);
    ASSERT_TRUE(f.Q_ItemComissao.Active());
    EXPECT_EQ(f.Q_ItemComissao.RecordCount(), 2);
    // The current record is the first entry, the credit of 1 March; the amounts checked below are
    // also from this row.
    EXPECT_EQ(f.Q_ItemComissao.FieldByName("ESPECIE").AsString(), "Venda");
    EXPECT_EQ(f.Find<ui::TDBText>("DBText_TotalComissao")->Caption(), "7,50");
    // The entry's base, rate and value in the page's money form.
    for (const auto& [campo, texto] : {std::pair{"VALOR_BASE", "250,00"}, {"ALIQUOTA_COMISSAO", "4,00"},
                                       {"VALOR_COMISSAO", "10,00"}})
      EXPECT_EQ(f.Q_ItemComissao.FieldByName(campo).DisplayText(), texto) << campo;
  });
}

// ---- the client field's Esc --------------------------------------------------------------------------

// The field's own Esc goes on to the agent; from the keyboard the editor's "Sair" (Esc) comes
// first, as the form's shortcuts do: a new order, changed only by its defaults, is left without a
// question.
TEST_F(ExibicaoTest, EscInTheClientFieldGoesOnToTheAgentOrLeavesTheEditor) {
  // The script is only registered here. It runs when B_Novo opens the editor further down.
  ui.ExpectModal<TF_DigitacaoPedidoDetalhe>([&](TF_DigitacaoPedidoDetalhe& f) {
    ASSERT_TRUE(ui.Focus(*f.DBEdit4));
    // A variable, not the constant itself, because the handler takes the key by reference.
    ui::Word tecla = ui::VK_ESCAPE;
    // Calling the field's handler directly goes around the form's shortcuts, so the move to the
    // agent can be seen.
    f.DBEdit4->OnKeyDown(f.DBEdit4, tecla, ui::ssNone);
    EXPECT_EQ(ui.FocusedName(), "DBEdit1");
    ASSERT_TRUE(ui.Focus(*f.DBEdit4));
    // The same key, now sent as from the keyboard with the client field focused again. This time
    // the form takes it and closes, and the empty dialog list shows that nothing was asked.
    ui.Escape();
    EXPECT_NE(f.ModalResult(), ui::mrNone);
    EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{});
  });
  lista->B_Novo->Click();
  EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
  // Twelve is the number of orders the test starts with, so leaving the new one has saved nothing.
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO").AsInteger(), 12);
}

}  // namespace
