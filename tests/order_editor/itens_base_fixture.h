#pragma once
// The order editor's items on the editor's small company: table 10 (prices of 1001 and 1002:
// 30.00, minimum 25.00, maximum 40.00) on every order, the agent's line 1, and the stand-in item
// editor.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/textforms.h"
#include "tests/order_editor/editor_item_falso.h"
#include "tests/order_editor/editor_fixture.h"

namespace itenstest {

using core::Variant;

inline const char* const kItens = R"SQL(
INSERT INTO VELKA_MAT.MATERIAL (CODIGO_MATERIAL, CODIGO_FAMILIA, TIPO_MATERIAL) VALUES (1, 1, 'P');
UPDATE VELKA.CONFIG_VELKA SET UTILIZA_TABELA_PRECO = 1;
UPDATE VELKA_VEN.ITEM_PEDIDO SET PESO_BRUTO = 20;
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO) VALUES (1, 10, 1, 'Tabela Capital');
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO) VALUES (2, 20, 1, 'Tabela Base');
INSERT INTO VELKA_VEN.TABELA_PRECO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO) VALUES (1, 1);
UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_TABELA_PRECO = 1;
INSERT INTO VELKA_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA, CODIGO_REPRESENTANTE) VALUES (1, 1);
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, PRECO_MINIMO, PRECO_MAXIMO) VALUES (1, 1, 1, 30, 25, 40);
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, PRECO_MINIMO, PRECO_MAXIMO) VALUES (2, 1, 2, 30, 25, 40)
)SQL";

using Preenche = std::function<void(db::TQuery& item)>;
// The item's fields as the item editor leaves them (its value from quantity, weight and price).
inline Preenche Novo(const std::string& produto, double quantidade, double preco, double pesoCaixa = 20) {
  return [=](db::TQuery& it) {
    it.FieldByName("CODIGO_PRODUTO").SetAsString(produto);
    it.FieldByName("QUANTIDADE").SetAsFloat(quantidade);
    it.FieldByName("VALOR_UNITARIO").SetAsFloat(preco);
    it.FieldByName("VALOR_TOTAL").SetAsFloat(core::RoundHalfEven(quantidade * pesoCaixa * preco, 2));
  };
}

// On the editor's fixture as other folders see it (editortest::EditorTest) or as its own tests do
// (editortest::PedidoDetalheTest, itens_fixture.h).
template <class Base>
class ItensSobre : public Base {
 protected:
  using Form = typename Base::Form;
  using Base::ui;
  using Base::session;

  void SetUp() override {
    Base::SetUp();
    session->ExecuteScript(kItens);
    InstalaEditorItemFalso(figuras);
  }
  void TearDown() override {
    order_editor::InstalaEditorItem({});
    Base::TearDown();
  }

  // The save of the item editor, `vezes` times while it stays open; the dialogs of each try.
  std::vector<std::vector<std::string>> Grava(framework::TF_DetailGrid5& d, int vezes) {
    std::vector<std::vector<std::string>> tentativas;
    for (int i = 0; i < vezes; ++i) {
      ui.ClearDialogs();
      ui.Click(*d.B_Grava);
      tentativas.push_back(ui.DialogTexts());
      if (!d.Visible()) break;
    }
    return tentativas;
  }
  // Adds an item to the order through the item editor; `antes` runs in the order editor first
  // and `depois` once the item editor has closed.
  void Adiciona(int64_t numero, Preenche preenche, std::function<void(Form&)> antes, std::function<void(Form&)> depois,
                int vezes = 1) {
    this->Altera(numero, [&](Form& f) {
      if (antes) antes(f);
      ui.template ExpectModal<framework::TF_DetailGrid5>([&](framework::TF_DetailGrid5& d) {
        preenche(f.Q_Item_Pedido);
        tentativas = Grava(d, vezes);
      });
      ui.Click(editortest::Controle<ui::TSpeedButton>(f, "B_Adiciona"));
      if (depois) depois(f);
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
  }
  Variant Item(const std::string& coluna, int64_t sequencial) {
    return session->QueryValue("SELECT " + coluna + " FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :1",
                               {sequencial});
  }
  int64_t Itens(int64_t pedido) {
    return session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1", {pedido})
        .AsInteger();
  }

  FigurasEditor figuras;
  std::vector<std::vector<std::string>> tentativas;
};

}  // namespace itenstest
