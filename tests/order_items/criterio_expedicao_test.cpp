// The item editor's shipping criteria: the criterion editor's checks, the item's volumes bounding
// the criteria, what a stored row holds, the rows the database side writes, the item saved through
// the editor's own save before its criteria, and the page's item fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/lookups.h"
#include "order_items/criterio_expedicao.h"
#include "platform/core/clock.h"
#include "platform/core/textforms.h"
#include "tests/order_items/criterios_fixture.h"

namespace {

using itenstest::CriteriosTest;
using order_items::TF_DigitacaoPedidoDetalheProduto;
using Criterio = order_items::TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao;

const char* const kExcedeObs = ")!!\r\rObs: Aqui é considerado a quantidade da composição do produto.";

class CriterioExpedicaoTest : public CriteriosTest {
 protected:
  // A stored criterion of item 20.
  void Guarda(int64_t id, double quantidade, const char* criterio = "P", int automatico = 0, const char* lote = nullptr) {
    session->Exec("INSERT INTO VELKA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL, "
                  "DATA_FINAL, QUANTIDADE, USUARIO_CRIACAO, AUTOMATICO, NUMERO_LOTE, CRITERIO) VALUES (:1, 20, "
                  "DECODE(:3, 'L', NULL, TRUNC(SYSDATE) - 5), DECODE(:3, 'L', NULL, TRUNC(SYSDATE)), :2, 'OUTRO', :4, :5, :3)",
                  {id, quantidade, std::string(criterio), int64_t{automatico},
                   lote ? core::Variant(std::string(lote)) : core::Variant()});
  }
  // The criteria page, and `botao` clicked there with `script` run in the criterion editor.
  void NoCriterio(TF_DigitacaoPedidoDetalheProduto& f, ui::TSpeedButton& botao, std::function<void(Criterio&)> script) {
    f.PageControl1->SetActivePage(f.tsCriterioExpedicao);
    ui.ExpectModal<Criterio>([&](Criterio& c) {
      script(c);
      if (c.ModalResult() == ui::mrNone) {  // refused: the editor stays, and is left without saving
        ui.Answer(ui::mrNo);
        c.B_Sair->Click();
      }
    });
    ui.ClearDialogs();
    ui.Click(botao);
  }
  void Escreve(ui::TCustomEdit& campo, const std::string& texto) {
    ASSERT_TRUE(ui.Focus(campo)) << campo.Name() << " not focused: " << ui.FocusedName();
    campo.SelectAll();
    if (texto.empty()) ui.Key(ui::VK_BACK);
    else ui.Type(texto);
  }
  // The criterion typed in and saved: its quantity, and the dates when the date panel shows.
  void Grava(Criterio& c, const std::string& quantidade, int inicial = 0, int final = 0, const std::string& lote = "") {
    if (c.pnlData->Visible()) {
      Escreve(*c.cxDBDateEdit1, core::DateToStr(core::Date() + inicial));
      Escreve(*c.cxDBDateEdit2, core::DateToStr(core::Date() + final));
    }
    if (!lote.empty()) Escreve(*c.DBEdit1, lote);
    Escreve(*c.DBEdit2, quantidade);
    ui.Click(*c.B_Grava);
  }
  std::string Mensagens() {
    std::string texto;
    for (const std::string& t : ui.DialogTexts()) texto += (texto.empty() ? "" : " | ") + t;
    return texto;
  }
  double Soma() {
    return session->QueryValue("SELECT NVL(SUM(QUANTIDADE), 0) FROM VELKA_VEN.CRITERIO_EXPEDICAO WHERE SEQUENCIAL_ITEM_PEDIDO = 20")
        .AsFloat();
  }
};

// An item by volumes holds its criteria to its volumes, a kit's counted by its composition, a
// changed row's old quantity taken away as stored; an item by weight takes any quantity.
TEST_F(CriterioExpedicaoTest, TheItemsVolumesBoundTheCriteriaTotal) {
  struct Caso {
    const char* nome;
    std::vector<double> guardadas;
    const char* preparo;  // SQL run first, or ""
    double altera;        // the stored row changed, 0 for an addition
    const char* digitada;
    const char* recusa;  // "" when saved: the total then and the message's two figures
    double soma;
  } casos[] = {
      {"one more than the volumes", {4, 6}, "", 0, "1", "11) deve ser menor ou igual a quantidade do Pedido(10", 10},
      {"the rest of the volumes", {4}, "", 0, "6", "", 10},
      {"a row changed down", {4, 6}, "", 6, "5", "", 9},
      {"a row changed up past the volumes", {4, 6}, "", 6, "7", "11) deve ser menor ou igual a quantidade do Pedido(10", 10},
      {"a fraction changed to the rest", {4, 5.4}, "", 5.4, "6", "", 10},
      {"a kit of 2 and 3 pieces in 4 boxes takes 20",
       {},
       "UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 4 WHERE SEQUENCIAL_ITEM_PEDIDO = 20;"
       "INSERT INTO VELKA_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE) VALUES (1, 2, 2);"
       "INSERT INTO VELKA_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE) VALUES (1, 3, 3)",
       0, "20", "", 20},
      {"a kit's 21st piece",
       {},
       "UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 4 WHERE SEQUENCIAL_ITEM_PEDIDO = 20;"
       "INSERT INTO VELKA_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE) VALUES (1, 2, 2);"
       "INSERT INTO VELKA_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE) VALUES (1, 3, 3)",
       0, "21", "21) deve ser menor ou igual a quantidade do Pedido(20", 0},
      {"an item by weight",
       {4},
       "UPDATE VELKA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'P', QUANTIDADE = 100 WHERE SEQUENCIAL_ITEM_PEDIDO = 20",
       0, "500", "", 504},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    session->Exec("DELETE FROM VELKA_VEN.CRITERIO_EXPEDICAO");
    session->Exec("DELETE FROM VELKA_VEN.COMPOSICAO");
    session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 10 WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
    if (*c.preparo) session->ExecuteScript(c.preparo);
    int64_t id = 1;
    for (double q : c.guardadas) Guarda(id++, q);
    NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
      if (c.altera != 0) {
        ASSERT_TRUE(f.Q_CriterioExpedicao.Locate("QUANTIDADE", core::Variant(c.altera)));
      }
      NoCriterio(f, c.altera != 0 ? *f.B_Altera : *f.B_Adiciona, [&](Criterio& e) {
        Grava(e, c.digitada);
        EXPECT_EQ(e.ModalResult() == ui::mrNone, *c.recusa != 0) << Mensagens() << (ui.Exceptions().empty() ? "" : ui.Exceptions().back());
      });
      if (*c.recusa)
        EXPECT_EQ(Mensagens(), std::string("Quantidade do critério(") + c.recusa + kExcedeObs + " | Dados alterados. Deseja gravar o registro?");
      else
        EXPECT_EQ(Mensagens(), "");
    });
    EXPECT_DOUBLE_EQ(Soma(), *c.recusa ? [&] {
      double s = 0;
      for (double q : c.guardadas) s += q;
      return s;
    }() : c.soma);
  }
}

// The criterion editor's checks in their order: each tells, keeps the editor open and writes nothing.
TEST_F(CriterioExpedicaoTest, TheCriterionEditorRefusesEmptyOrCrossedDatesAndNoQuantity) {
  struct Caso {
    const char* nome;
    int inicial, final;
    bool semInicial, semFinal;
    const char* quantidade;
    const char* recusa;
  } casos[] = {
      {"no first day", 0, 0, true, false, "2", "Data Inicial Deve Ser Preenchida."},
      {"no last day", 0, 0, false, true, "2", "Data Final Deve Ser Preenchida."},
      {"the last day before the first", 0, -1, false, false, "2", "Data Inicial Deve Ser Menor Que a Data Final"},
      {"a zero quantity", 0, 0, false, false, "0", "Quantidade Deve Ser Maior Que Zero."},
      {"a negative quantity", 0, 0, false, false, "-2", "Quantidade Deve Ser Maior Que Zero."},
      {"half a volume", 0, 0, false, false, "1,5", "Quantidade Deve Ser um Número Inteiro de Volumes."},
      {"one day", 0, 0, false, false, "2", ""},
  };
  // An item of 10 volumes: a criterion serves whole ones.
  session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 10 WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    session->Exec("DELETE FROM VELKA_VEN.CRITERIO_EXPEDICAO");
    NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
      NoCriterio(f, *f.B_Adiciona, [&](Criterio& e) {
        // A new date criterion starts on today.
        EXPECT_TRUE(e.pnlData->Visible());
        EXPECT_DOUBLE_EQ(e.MainTable->FieldByName("DATA_INICIAL").AsDateTime(), core::Date());
        Escreve(*e.cxDBDateEdit1, c.semInicial ? "" : core::DateToStr(core::Date() + c.inicial));
        Escreve(*e.cxDBDateEdit2, c.semFinal ? "" : core::DateToStr(core::Date() + c.final));
        Escreve(*e.DBEdit2, c.quantidade);
        ui.Click(*e.B_Grava);
        EXPECT_EQ(e.ModalResult() == ui::mrNone, *c.recusa != 0);
        if (*c.recusa) {
          ASSERT_NE(ui.LastDialog(), nullptr);
          EXPECT_EQ(ui.LastDialog()->request.text, c.recusa);
        }
      });
    });
    EXPECT_EQ(Conta("VELKA_VEN.CRITERIO_EXPEDICAO", "1 = 1"), *c.recusa ? 0 : 1);
  }
}

// A date criterion keeps no batch, a batch criterion no dates, whatever was typed; the row carries
// its kind, the item, the user and a key of the sequence, and the kind is locked from then on.
TEST_F(CriterioExpedicaoTest, AStoredRowCarriesItsKindAndLocksIt) {
  NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    EXPECT_TRUE(f.RBDataProducao->Checked());
    EXPECT_TRUE(f.RbDataValidade->Enabled());
    f.PageControl1->SetActivePage(f.tsCriterioExpedicao);
    ui.Click(*f.RbDataValidade);
    NoCriterio(f, *f.B_Adiciona, [&](Criterio& e) { Grava(e, "3", -2, 1, "LOTE-9"); });
    EXPECT_FALSE(f.RBDataProducao->Enabled());
    EXPECT_FALSE(f.RbDataValidade->Enabled());
    EXPECT_TRUE(f.RbDataValidade->Checked());
    std::vector<std::string> visiveis;
    for (ui::TColumn* c : f.DBGrid1->VisibleColumns()) visiveis.push_back(c->FieldName());
    EXPECT_EQ(visiveis, (std::vector<std::string>{"DATA_INICIAL", "DATA_FINAL"}));
  });
  {
  auto linha = session->Query("SELECT CRITERIO, NUMERO_LOTE, DATA_INICIAL, DATA_FINAL, QUANTIDADE, USUARIO_CRIACAO, "
                              "ID_CRITERIO_EXPEDICAO, NVL(AUTOMATICO, 0) FROM VELKA_VEN.CRITERIO_EXPEDICAO WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
  ASSERT_TRUE(linha->Next());
  EXPECT_EQ(linha->Value(0).AsString(), "V");
  EXPECT_TRUE(linha->Value(1).IsNull());
  EXPECT_DOUBLE_EQ(linha->Value(2).AsFloat(), core::Date() - 2);
  EXPECT_DOUBLE_EQ(linha->Value(3).AsFloat(), core::Date() + 1);
  EXPECT_DOUBLE_EQ(linha->Value(4).AsFloat(), 3);
  EXPECT_EQ(linha->Value(5).AsString(), session->QueryValue("SELECT USER FROM DUAL").AsString());
  EXPECT_GE(linha->Value(6).AsFloat(), 900001);
  EXPECT_EQ(linha->Value(7).AsInteger(), 0);
  }

  // An item whose criteria are batches: no kind checked, the dates neither asked nor kept.
  session->Exec("DELETE FROM VELKA_VEN.CRITERIO_EXPEDICAO");
  Guarda(1, 2, "L", 0, "A-1");
  NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    EXPECT_FALSE(f.RBDataProducao->Checked());
    EXPECT_FALSE(f.RbDataValidade->Checked());
    std::vector<std::string> visiveis;
    for (ui::TColumn* c : f.DBGrid1->VisibleColumns()) visiveis.push_back(c->FieldName());
    EXPECT_EQ(visiveis, (std::vector<std::string>{"NUMERO_LOTE", "QUANTIDADE"}));
    NoCriterio(f, *f.B_Adiciona, [&](Criterio& e) {
      EXPECT_FALSE(e.pnlData->Visible());
      Grava(e, "2");
      ASSERT_NE(ui.LastDialog(), nullptr);
      EXPECT_EQ(ui.LastDialog()->request.text, "Número do Lote dev ser Preenchido.");
      e.MainTable->FieldByName("DATA_INICIAL").SetAsDateTime(core::Date());
      Grava(e, "2", 0, 0, "B-2");
      EXPECT_NE(e.ModalResult(), ui::mrNone) << Mensagens() << (ui.Exceptions().empty() ? "" : ui.Exceptions().back());
    });
  });
  EXPECT_EQ(Conta("VELKA_VEN.CRITERIO_EXPEDICAO",
                  "NUMERO_LOTE = 'B-2' AND CRITERIO = 'L' AND DATA_INICIAL IS NULL AND DATA_FINAL IS NULL AND QUANTIDADE = 2"),
            1);
}

// An item of a FIFO campaign gets its criteria from the database side: none is added by hand, and
// the rows written there are neither changed nor deleted; a row of the user's is deleted when the
// question is answered Yes.
TEST_F(CriterioExpedicaoTest, CampaignItemsAndAutomaticRowsStayAsTheDatabaseWroteThem) {
  session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET ID_CAMPANHA_FIFO = 10 WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
  NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    f.PageControl1->SetActivePage(f.tsCriterioExpedicao);
    ui.ClearDialogs();
    ui.Click(*f.B_Adiciona);
    ASSERT_NE(ui.LastDialog(), nullptr);
    EXPECT_EQ(ui.LastDialog()->request.text, "Para a campanha FIFO o critério de Expedição será incluido automaticamente!");
    EXPECT_EQ(ui.LastDialog()->request.buttons, ui::mbYes);
  });
  EXPECT_EQ(Conta("VELKA_VEN.CRITERIO_EXPEDICAO", "1 = 1"), 0);
  EXPECT_TRUE(ui.ModalLog().size() == 0 || ui.ModalLog().back() != "TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao");

  session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET ID_CAMPANHA_FIFO = NULL WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
  Guarda(1, 4, "P", 1);
  Guarda(2, 3, "P", 0);
  NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    f.PageControl1->SetActivePage(f.tsCriterioExpedicao);
    ASSERT_TRUE(f.Q_CriterioExpedicao.Locate("ID_CRITERIO_EXPEDICAO", core::Variant(1.0)));
    for (auto [botao, texto] : {std::pair{f.B_Altera, "Critério de Expedição incluido automaticamente, não será possível Alterar !"},
                                std::pair{f.B_Exclui, "Critério de Expedição incluido automaticamente, não será possível Excluir !"}}) {
      ui.ClearDialogs();
      ui.Click(*botao);
      ASSERT_NE(ui.LastDialog(), nullptr);
      EXPECT_EQ(ui.LastDialog()->request.text, texto);
    }
    ASSERT_TRUE(f.Q_CriterioExpedicao.Locate("ID_CRITERIO_EXPEDICAO", core::Variant(2.0)));
    ui.Answer(ui::mrNo);
    ui.Click(*f.B_Exclui);
    EXPECT_EQ(f.Q_CriterioExpedicao.RecordCount(), 2);
    ASSERT_TRUE(f.Q_CriterioExpedicao.Locate("ID_CRITERIO_EXPEDICAO", core::Variant(2.0)));
    ui.ClearDialogs();
    ui.Answer(ui::mrYes);
    ui.Click(*f.B_Exclui);
    EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{"Deseja excluir registro?"});
    EXPECT_EQ(f.Q_CriterioExpedicao.RecordCount(), 1);
  });
  EXPECT_EQ(Conta("VELKA_VEN.CRITERIO_EXPEDICAO", "1 = 1"), 1);
  EXPECT_EQ(Conta("VELKA_VEN.CRITERIO_EXPEDICAO", "ID_CRITERIO_EXPEDICAO = 1"), 1);
}

// Before its first criterion the item is saved by the editor's own save, with the order editor's
// checks: a refused item gets no criterion, a new one is stored and its criteria refer to it.
TEST_F(CriterioExpedicaoTest, TheItemIsSavedThroughTheEditorsOwnSaveBeforeItsCriteria) {
  NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    f.Editor().Q_Item_Pedido.FieldByName("QUANTIDADE").SetValue(0.0);
    f.PageControl1->SetActivePage(f.tsCriterioExpedicao);
    ui.ClearDialogs();
    ui.Click(*f.B_Adiciona);
    ASSERT_NE(ui.LastDialog(), nullptr);
    EXPECT_EQ(ui.LastDialog()->request.text, "Valor inválido para o campo quantidade.\rValor informado: 0");
    f.Editor().Q_Item_Pedido.FieldByName("QUANTIDADE").SetValue(12.0);
    NoCriterio(f, *f.B_Adiciona, [&](Criterio& e) {
      Grava(e, "12");
      EXPECT_NE(e.ModalResult(), ui::mrNone) << Mensagens() << (ui.Exceptions().empty() ? "" : ui.Exceptions().back());
    });
    EXPECT_EQ(Mensagens(), "");
    EXPECT_EQ(f.Editor().Q_Item_Pedido.State(), db::dsEdit);
  });
  EXPECT_DOUBLE_EQ(Item("I.QUANTIDADE", "I.SEQUENCIAL_ITEM_PEDIDO = 20").AsFloat(), 12);
  EXPECT_DOUBLE_EQ(Soma(), 12);

  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    Digita(f, *f.Codigo_Produto, "1001");
    Escreve(*f.DBEdit2, "3");
    NoCriterio(f, *f.B_Adiciona, [&](Criterio& e) { Grava(e, "3"); });
    Sai(f);
  });
  const std::string novo = "I.SEQUENCIAL_PEDIDO = 2 AND I.SEQUENCIAL_ITEM_PEDIDO <> 20";
  ASSERT_FALSE(Item("I.SEQUENCIAL_ITEM_PEDIDO", novo).IsNull());
  EXPECT_EQ(Conta("VELKA_VEN.CRITERIO_EXPEDICAO C", "C.QUANTIDADE = 3 AND C.SEQUENCIAL_ITEM_PEDIDO = " +
                                                      Item("I.SEQUENCIAL_ITEM_PEDIDO", novo).AsString()),
            1);
}

// The page is the user's to see; the sales-order switch his to use; loaded batches and an order
// that may not be changed lock it; the destination is asked of products classified 'CCO'.
TEST_F(CriterioExpedicaoTest, ThePageFollowsTheUserTheBatchesAndTheProduct) {
  struct Caso {
    const char* nome;
    const char* preparo;
    bool pagina, desativar, livre, destino;
  } casos[] = {
      {"the user's page", "", true, false, true, false},
      {"a user who does not see it", "UPDATE VELKA_RH.FUNCIONARIO SET VISUALIZA_CRITERIO_EXPEDICAO = 0", false, false, true, false},
      {"a user who may switch the check off", "UPDATE VELKA_RH.FUNCIONARIO SET PERMITE_DESATIVAR_VALIDACAO = 1", true, true, true,
       false},
      {"loaded batches", "INSERT INTO VELKA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 20)", true,
       false, false, false},
      {"a closed order", "", true, false, false, false},
      {"a 'CCO' product", "UPDATE VELKA_VEN.PRODUTO SET TIPO_CLASSIFICACAO = 'CCO' WHERE SEQUENCIAL_PRODUTO = 1", true, false, true,
       true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    session->ExecuteScript(
        "UPDATE VELKA_RH.FUNCIONARIO SET VISUALIZA_CRITERIO_EXPEDICAO = 1, PERMITE_DESATIVAR_VALIDACAO = 0;"
        "DELETE FROM VELKA_VEN.ITEM_PEDIDO_LOTE;"
        "UPDATE VELKA_VEN.PRODUTO SET TIPO_CLASSIFICACAO = NULL");
    if (*c.preparo) session->ExecuteScript(c.preparo);
    const bool fechado = std::string(c.nome) == "a closed order";
    NoItem(fechado ? 10 : 20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
      EXPECT_EQ(f.tsCriterioExpedicao->TabVisible(), c.pagina);
      EXPECT_EQ(f.pnlDesativarContrato->Visible(), c.desativar);
      for (ui::TControl* ctl : {static_cast<ui::TControl*>(f.DBCheckBox1), static_cast<ui::TControl*>(f.DBEdit9),
                                static_cast<ui::TControl*>(f.B_Adiciona), static_cast<ui::TControl*>(f.B_Exclui)}) {
        auto* edit = dynamic_cast<ui::TCustomEdit*>(ctl);
        EXPECT_EQ(ctl->Enabled() && !(edit && edit->ReadOnly()), c.livre) << ctl->Name();
      }
      EXPECT_EQ(f.dbedtDestinoAbate->Visible(), c.destino);
    }, fechado ? 501 : 502);
  }
}

// The sales order: its description follows the code typed (none for an unknown one), the lookup
// offers the orders of the item's product, and switching the check off clears and locks it.
TEST_F(CriterioExpedicaoTest, TheSalesOrderFollowsTheCodeAndTheSwitch) {
  session->ExecuteScript(
      "UPDATE VELKA_RH.FUNCIONARIO SET PERMITE_DESATIVAR_VALIDACAO = 1;"
      "INSERT INTO VELKA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO) VALUES (7, 'Contrato Sul');"
      "INSERT INTO VELKA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO) VALUES (8, 'Contrato Norte');"
      "INSERT INTO VELKA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO) VALUES (1, 7, 1);"
      "INSERT INTO VELKA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO) VALUES (2, 8, 2)");
  NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    auto& item = f.Editor().Q_Item_Pedido;
    f.PageControl1->SetActivePage(f.tsCriterioExpedicao);
    for (auto [codigo, descricao] : {std::pair{"8", "Contrato Norte"}, std::pair{"99", ""}, std::pair{"7", "Contrato Sul"}}) {
      Escreve(*f.DBEdit9, codigo);
      ui.Tab();
      EXPECT_EQ(item.FieldByName("DESC_ORDEM_VENDA").AsString(), descricao) << codigo;
    }
    std::vector<std::string> lista;
    ui.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& l) {
      for (l.Query.First(); !l.Query.Eof(); l.Query.Next()) lista.push_back(l.Query.Fields(1).AsString());
      l.B_OK->Click();
    });
    ui.Focus(*f.DBEdit9);
    ui.Key(ui::VK_F3);
    EXPECT_EQ(lista, std::vector<std::string>{"Contrato Sul"});
    ui.Click(*f.DBCheckBox2);
    EXPECT_EQ(item.FieldByName("DESATIVAR_CONTRATO").AsInteger(), 1);
    EXPECT_TRUE(item.FieldByName("ID_ORDEM_VENDA").IsNull());
    EXPECT_TRUE(item.FieldByName("DESC_ORDEM_VENDA").IsNull());
    EXPECT_FALSE(f.DBEdit9->Enabled());
    EXPECT_FALSE(f.b_OrdemVenda->Enabled());
    ui.Click(*f.DBCheckBox2);
    EXPECT_TRUE(f.DBEdit9->Enabled());
    Escreve(*f.DBEdit9, "7");
    ui.Tab();
    ui.Key('S', ui::ssCtrl);
  });
  EXPECT_DOUBLE_EQ(Item("I.ID_ORDEM_VENDA", "I.SEQUENCIAL_ITEM_PEDIDO = 20").AsFloat(), 7);
  // An item saved with the check off opens with its sales order locked.
  session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET DESATIVAR_CONTRATO = 1, ID_ORDEM_VENDA = NULL WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
  NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    EXPECT_TRUE(f.DBCheckBox2->Checked());
    EXPECT_FALSE(f.DBEdit9->Enabled());
    EXPECT_FALSE(f.b_OrdemVenda->Enabled());
  });
}

// The destination of a 'CCO' product: an active one is taken with its description, an inactive or
// unknown one is refused and cleared, letters are not taken, and the lookup offers the active ones.
TEST_F(CriterioExpedicaoTest, TheDestinationIsAnActiveOne) {
  session->ExecuteScript(
      "UPDATE VELKA_VEN.PRODUTO SET TIPO_CLASSIFICACAO = 'CCO' WHERE SEQUENCIAL_PRODUTO = 1;"
      "INSERT INTO VELKA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, ATIVO) VALUES (1, 'Mercado Interno', 'MI', 1);"
      "INSERT INTO VELKA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, ATIVO) VALUES (2, 'China', 'CN', NULL);"
      "INSERT INTO VELKA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, ATIVO) VALUES (3, 'Rússia', 'RU', 0)");
  NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    auto& item = f.Editor().Q_Item_Pedido;
    f.PageControl1->SetActivePage(f.tsCriterioExpedicao);
    struct Caso {
      const char* codigo;
      const char* descricao;
      const char* aviso;
    } casos[] = {{"1", "Mercado Interno", ""},
                 {"3", "", "Destino Abate não cadastrado ou inativo!"},
                 {"2", "China", ""},
                 {"77", "", "Destino Abate não cadastrado ou inativo!"},
                 {"", "", ""}};
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.codigo);
      Escreve(*f.dbedtDestinoAbate, c.codigo);
      ui.ClearDialogs();
      ui.Tab();
      EXPECT_EQ(item.FieldByName("DESCRICAO_DESTINO_ABATE").AsString(), c.descricao);
      EXPECT_EQ(item.FieldByName("ID_DESTINO_ABATE").IsNull(), *c.descricao == 0);
      EXPECT_EQ(ui.LastDialog() ? ui.LastDialog()->request.text : "", c.aviso);
    }
    Escreve(*f.dbedtDestinoAbate, "1'a");
    ui.ClearDialogs();
    ui.Tab();
    EXPECT_TRUE(item.FieldByName("ID_DESTINO_ABATE").IsNull());
    EXPECT_EQ(ui.FocusedName(), "dbedtDestinoAbate");
    ASSERT_FALSE(ui.Exceptions().empty());
    EXPECT_NE(ui.Exceptions().back().find("\"1'a\" não é um número válido para o campo Mercado Destino:"), std::string::npos);
    std::vector<std::string> lista;
    ui.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& l) {
      for (l.Query.First(); !l.Query.Eof(); l.Query.Next()) lista.push_back(l.Query.Fields(1).AsString());
      ASSERT_TRUE(l.Query.Locate("Código", core::Variant(2.0)));
      l.B_OK->Click();
    });
    f.btnDestinoAbate->Click();
    std::sort(lista.begin(), lista.end());
    EXPECT_EQ(lista, (std::vector<std::string>{"China", "Mercado Interno"}));
    EXPECT_EQ(item.FieldByName("DESCRICAO_DESTINO_ABATE").AsString(), "China");
  });
}

}  // namespace
