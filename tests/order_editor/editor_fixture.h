#pragma once
// The order editor opened from the order list's change action, driven as a user would, on the
// small company of the order list's tests (orders 501 to 512, one item each worth 5,000.00), as
// the tests of other folders see it: through its public face, its other controls by name. The
// editor's own tests reach its whole form through pedido_detalhe_fixture.h.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "order_editor/digitacao_pedido_detalhe.h"
#include "platform/core/exceptions.h"
#include "platform/ui/driver/driver.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "tests/stock_query/order_list/grava_fixture.h"
#include "tests/stock_query/order_list/lista_dialogo_fixture.h"

namespace editortest {

using core::Variant;
using stock_query::TF_DigitacaoPedido;
using Editor = order_editor::DigitacaoPedidoDetalhe;

// What the editor needs besides the list's company: entity codes equal to the client and agent
// codes (client 4's entity inactive), the agent's clients and region, conditions the clients'
// credit situation allows with their instalments, a price table of one price for every order,
// an address registry behind every client's CEP, the agent's categories, charge kinds and the
// reopen right.
inline const char* const kEditor = R"SQL(
UPDATE VELKA_FIN.CLIENTE SET CODIGO_ENTIDADE = CODIGO_CLIENTE;
INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, TIPO_PESSOA, NOME_FANTAZIA, RAZAO_SOCIAL, UF, SEQUENCIAL_REGIAO_VENDA) VALUES (3, 3, 'J', 'Açougue Sul', 'Açougue Sul Ltda', 'RS', 1);
INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, TIPO_PESSOA, NOME_FANTAZIA, RAZAO_SOCIAL, UF, SEQUENCIAL_REGIAO_VENDA, ATIVO) VALUES (4, 4, 'J', 'Inativo', 'Inativo Ltda', 'SP', 1, 0);
INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, TIPO_PESSOA, NOME_FANTAZIA, RAZAO_SOCIAL, UF, SEQUENCIAL_REGIAO_VENDA) VALUES (5, 5, 'J', 'Sem Vínculo', 'Sem Vínculo Ltda', 'SP', 1);
UPDATE VELKA_FIN.REPRESENTANTE SET CODIGO_ENTIDADE = CODIGO_REPRESENTANTE;
INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (1, 1);
INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (2, 1);
INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (3, 1);
INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (4, 1);
INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE, DATA_EXCLUSAO, USUARIO_EXCLUSAO) VALUES (5, 1, SYSDATE, USER);
INSERT INTO VELKA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (1, '001', 'À Vista');
INSERT INTO VELKA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (2, '028', '28 Dias');
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Boleto Bancário', 'CO');
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (3, 'Cartão de Crédito', 'CT');
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, PEDIDO_MINIMO) VALUES (1, 1, 100);
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, PEDIDO_MINIMO) VALUES (1, 3, 0);
UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 1, ID_ESPECIE_COBRANCA = 1;
UPDATE VELKA_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = 1, ALTERAR_PEDIDOS = 1, ALTERA_PEDIDO_APROVADO = 1 WHERE USERNAME = USER;
INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) SELECT CODIGO_ENTIDADE, CODIGO_ENTIDADE, NOME_FANTAZIA, NVL(ATIVO, 1) FROM VELKA_FIN.CLIENTE;
INSERT INTO VELKA_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA) VALUES (1, 1);
INSERT INTO VELKA_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) SELECT 1, USER FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM VELKA_FIN.REGIAO_USUARIO WHERE SEQUENCIAL_REGIAO_VENDA = 1 AND USUARIO = USER);
UPDATE VELKA_FIN.CLIENTE SET SEQUENCIAL_SITUACAO_CLIENTE = 1;
INSERT INTO VELKA_FIN.CONDICAO_SITUACAO (SEQUENCIAL_SITUACAO_CLIENTE, SEQUENCIAL_CONDICAO_PAGAMENTO, PRINCIPAL) VALUES (1, 1, 1);
INSERT INTO VELKA_FIN.CONDICAO_SITUACAO (SEQUENCIAL_SITUACAO_CLIENTE, SEQUENCIAL_CONDICAO_PAGAMENTO, PRINCIPAL) VALUES (1, 2, 0);
INSERT INTO VELKA_VEN.PARCELA_CONDICAO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, NUMERO_PARCELA, DIAS) VALUES (1, '001', 1, 0);
INSERT INTO VELKA_VEN.PARCELA_CONDICAO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, NUMERO_PARCELA, DIAS) VALUES (2, '028', 1, 28);
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO) VALUES (10, 100, 1, 'Tabela Geral');
UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_TABELA_PRECO = 10;
INSERT INTO VELKA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (10, 'São Paulo', 'SP', 3550308);
INSERT INTO VELKA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('01001-000', 10);
UPDATE VELKA_VEN.ENTIDADE SET CEP = '01001-000';
UPDATE VELKA_FIN.CLIENTE SET CEP = '01001-000';
INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE, "DEFAULT") VALUES (1, 1, 0);
INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE, "DEFAULT") VALUES (2, 1, 0)
)SQL";

// A control of the editor by its name, which must be of class T.
template <class T>
T& Controle(const Editor& editor, const std::string& nome) {
  T* c = editor.Find<T>(nome);
  if (!c) throw core::Exception("the order editor has no " + nome);
  return *c;
}
// Runs `script` in the next order editor shown modally.
inline void EsperaEditor(ui::testing::TestDriver& ui, std::function<void(Editor&)> script) {
  ui.ExpectModal("TF_DigitacaoPedidoDetalhe", [script](ui::TCustomForm& f) { script(dynamic_cast<Editor&>(f)); });
}

class EditorTest : public ordertest::ListaComDialogo {
 protected:
  using Form = Editor;

  void SetUp() override {
    AbreListaPreparada(std::string(kEditor) + ";\n" + ordertest::kCadastroGravacao, order_editor::InstalaEditorPedido);
  }

  // The connected user's right to ask for credit in company 1 (no row: no right).
  void DireitoSolicitaCredito(int direito) {
    session->Exec("DELETE FROM VELKA_VEN.PERMISSAO_ANALISE_CREDITO WHERE CODIGO_EMPRESA = 1 AND USUARIO = USER");
    session->Exec("INSERT INTO VELKA_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) "
                  "VALUES (1, USER, :1)",
                  {Variant(int64_t{direito})});
  }

  // The list searched by the order's number, the order focused.
  void Foca(int64_t numero) {
    BuscaPedido(std::to_string(numero));
    db::TQuery& q = lista->MainTable;
    ASSERT_TRUE(q.Locate("NUMERO_PEDIDO", Variant(numero))) << "order " << numero << " not listed";
  }
  // The list's change action on the order, with `script` run in the editor while it is shown.
  void Altera(int64_t numero, std::function<void(Editor&)> script) {
    Foca(numero);
    EsperaEditor(ui, std::move(script));
    lista->B_Altera->Click();
  }
  // Types into a header field and leaves it, as the user does.
  void Digita(ui::TCustomEdit& campo, const std::string& texto, ui::TWinControl& proximo) {
    ASSERT_TRUE(ui.Focus(campo)) << campo.Name() << " focused: " << ui.FocusedName();
    campo.SelectAll();
    ui.Type(texto);
    ui.Focus(proximo);
  }
  Variant Coluna(const std::string& coluna, int64_t numero) {
    return session->QueryValue("SELECT " + coluna + " FROM VELKA_VEN.PEDIDO WHERE NUMERO_PEDIDO = :1", {numero});
  }

  ui::testing::TestDriver ui;
};

}  // namespace editortest
