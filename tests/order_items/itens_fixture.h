#pragma once
// The order editor's company with what its items need: products sold by boxes and by weight, a
// price table of the agent's with candidate prices of each kind, lines, blocked and service
// materials (the table's prices are not typed over). The item editor is opened from the order editor's item buttons on order 502 (open,
// client 1, agent 1, table 1, issued today 10/03/2026 at 08:00), as a user would.
//   1001 Picanha Cx: boxes of 20 kg, sold by boxes, priced per kg at 25.00 (table)
//   1002 Alcatra kg: sold by weight, 12 kg a box, 30.00; a promotion of 28.50 this month
//   1003 Cupim: a line the agent does not sell          1004 Costela: a blocked material
//   1005 Embalagem: a service material sold by units (not weighed), 2.125 a unit
//   1006 Fraldinha: boxes, 20.00, released for client 1 at 19.50 and agreed at 19.80
#include <gtest/gtest.h>

#include <string>

#include "order_editor/pedido_detalhe_itens.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "tests/order_editor/editor_fixture.h"

namespace itenstest {

using core::Variant;
using order_items::TF_DigitacaoPedidoDetalheProduto;

inline const char* const kItens = R"SQL(
INSERT INTO VELKA_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'Bovinos');
INSERT INTO VELKA_MAT.MATERIAL (CODIGO_MATERIAL, CODIGO_FAMILIA, TIPO_MATERIAL) VALUES (1, 1, 'P');
INSERT INTO VELKA_MAT.MATERIAL (CODIGO_MATERIAL, CODIGO_FAMILIA, TIPO_MATERIAL) VALUES (2, 1, 'P');
INSERT INTO VELKA_MAT.MATERIAL (CODIGO_MATERIAL, CODIGO_FAMILIA, TIPO_MATERIAL) VALUES (3, 1, 'P');
INSERT INTO VELKA_MAT.MATERIAL (CODIGO_MATERIAL, CODIGO_FAMILIA, TIPO_MATERIAL) VALUES (4, 1, 'P');
INSERT INTO VELKA_MAT.MATERIAL (CODIGO_MATERIAL, CODIGO_FAMILIA, TIPO_MATERIAL) VALUES (5, 1, 'S');
INSERT INTO VELKA_MAT.MATERIAL (CODIGO_MATERIAL, CODIGO_FAMILIA, TIPO_MATERIAL) VALUES (6, 1, 'P');
INSERT INTO VELKA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('CX', 'CAIXA');
INSERT INTO VELKA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('KG', 'QUILOGRAMA');
INSERT INTO VELKA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UNIDADE');
INSERT INTO VELKA_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO, CODIGO_MATERIAL, TIPO, DATA) VALUES (1, 1, 'B', TRUNC(SYSDATE) - 9);
INSERT INTO VELKA_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO, CODIGO_MATERIAL, TIPO, DATA) VALUES (2, 1, 'D', TRUNC(SYSDATE) - 8);
INSERT INTO VELKA_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO, CODIGO_MATERIAL, TIPO, DATA) VALUES (3, 4, 'B', TRUNC(SYSDATE) - 1);
UPDATE VELKA_VEN.PRODUTO SET DESCRICAO = NOME, CODIGO_UNIDADE_MEDIDA = 'CX', TIPO_UNIDADE_EXPEDICAO = 'U', FORMA_EXPEDICAO_PADRAO = 'B' WHERE SEQUENCIAL_PRODUTO = 1;
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, CODIGO_UNIDADE_PESO, CODIGO_UNIDADE_MEDIDA, TIPO_UNIDADE_EXPEDICAO, FORMA_EXPEDICAO_PADRAO) VALUES (2, 1002, 'Alcatra kg', 2, 1, 12, 'KG', 'KG', 'P', 'L');
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, CODIGO_UNIDADE_PESO, CODIGO_UNIDADE_MEDIDA, TIPO_UNIDADE_EXPEDICAO) VALUES (3, 1003, 'Cupim', 3, 2, 10, 'KG', 'CX', 'U');
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, CODIGO_UNIDADE_PESO, CODIGO_UNIDADE_MEDIDA, TIPO_UNIDADE_EXPEDICAO) VALUES (4, 1004, 'Costela', 4, 1, 20, 'KG', 'CX', 'U');
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, TIPO_UNIDADE_EXPEDICAO, FORMA_EXPEDICAO_PADRAO) VALUES (5, 1005, 'Embalagem', 5, 1, 0, 'UN', 'U', 'L');
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, CODIGO_UNIDADE_PESO, CODIGO_UNIDADE_MEDIDA, TIPO_UNIDADE_EXPEDICAO) VALUES (6, 1006, 'Fraldinha', 6, 1, 20, 'KG', 'CX', 'U');
INSERT INTO VELKA_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA, CODIGO_REPRESENTANTE, DESCONTO) VALUES (1, 1, 0);
INSERT INTO VELKA_VEN.TIPO_TABELA (ID_TIPO_TABELA, DESCRICAO, PERMITIR_ALTERAR_PRECO) VALUES (1, 'Preço fixo', 0);
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, TIPO_PRECO, ID_TIPO_TABELA) VALUES (1, 101, 1, 'Tabela Varejo', 'UN', 1);
INSERT INTO VELKA_VEN.TABELA_PRECO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO) VALUES (1, 1);
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, COMISSAO) VALUES (1, 1, 1, 25, 2);
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, PRECO_PROMOCAO, DATA_INICIO_PROMOCAO, DATA_FIM_PROMOCAO) VALUES (2, 1, 2, 30, 28.5, TRUNC(SYSDATE) - 9, TRUNC(SYSDATE) + 21);
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) VALUES (3, 1, 3, 18);
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) VALUES (4, 1, 4, 22);
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) VALUES (5, 1, 5, 2.125);
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) VALUES (6, 1, 6, 20);
INSERT INTO VELKA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_LIBERADO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL) VALUES (1, 1, 1, 1, 6, 19.5, TRUNC(SYSDATE) - 5, TRUNC(SYSDATE) + 5);
INSERT INTO VELKA_VEN.ACORDO_PRECO_CLIENTE (ID_ACORDO_PRECO_CLIENTE, CODIGO_CLIENTE, SEQUENCIAL_PRODUTO, PRECO) VALUES (1, 1, 6, 19.8);
UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_TABELA_PRECO = 1
)SQL";

class ItensTest : public editortest::EditorTest {
 protected:
  void SetUp() override {
    editortest::EditorTest::SetUp();
    session->ExecuteScript(kItens);
    order_items::InstalaEditorItemPedido();
  }
  void TearDown() override {
    order_editor::InstalaEditorItem(nullptr);
    editortest::EditorTest::TearDown();
  }

  // The order editor on order `numero`, its add button clicked, `script` run in the item editor.
  void Adiciona(int64_t numero, std::function<void(TF_DigitacaoPedidoDetalheProduto&)> script) {
    Altera(numero, [&](editortest::Editor& f) {
      ui.ExpectModal<TF_DigitacaoPedidoDetalheProduto>(script);
      editortest::Controle<ui::TSpeedButton>(f, "B_Adiciona").Click();
      ui.Answer(ui::mrNo);  // "Fechar o pedido?"
      f.B_Grava->Click();
    });
  }
  // Types into the item editor's edit, as the user does, and Enter.
  void Digita(TF_DigitacaoPedidoDetalheProduto& f, ui::TCustomEdit& campo, const std::string& texto) {
    ASSERT_TRUE(ui.Focus(campo)) << campo.Name() << " not focused: " << ui.FocusedName();
    campo.SelectAll();
    ui.Type(texto);
    ui.Enter();
    (void)f;
  }
  // A field of the item row the editor edits; -1 when it is Null.
  static double Campo(TF_DigitacaoPedidoDetalheProduto& f, const char* nome) {
    const db::TField& c = f.Editor().Q_Item_Pedido.FieldByName(nome);
    return c.IsNull() ? -1 : c.AsFloat();
  }
  Variant Item(const std::string& coluna, const std::string& onde) {
    return session->QueryValue("SELECT " + coluna + " FROM VELKA_VEN.ITEM_PEDIDO I JOIN VELKA_VEN.PRODUTO P ON "
                               "P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO WHERE " + onde);
  }
};

}  // namespace itenstest
