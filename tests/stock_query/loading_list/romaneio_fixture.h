#pragma once
// The order list's small company (order_list_fixture.h) with what the loading lists read, and the
// order list shown over it with the loading-list forms in place. Company 1 works by region with
// the plain form; company 2 by sales team with the form with loading order.
// Orders of company 1 free for a list (closed, approved, issued today), besides 503, 509 and 511:
//   601 602 client 1, freight 0   603 client 1, freight 1   604 605 marchant (agent 2 is client 3)
//   606 category 3 (cost object 7)   607 client 4, who owes a title due ten days ago
// Company 2: 701 702 703 (team 10, client 1).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/driver/driver.h"
#include "stock_query/loading_list/adiciona_pedido_romaneio.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "tests/stock_query/order_list/lista_dialogo_fixture.h"

namespace romaneiotest {

inline const char* const kRomaneios = R"SQL(
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO) VALUES (1, 11, 1, 'Tabela Um');
INSERT INTO VELKA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (1, '001', 'À Vista');
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Boleto', 'CO');
INSERT INTO VELKA_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, DESCRICAO) VALUES (1, 'Normal');
INSERT INTO VELKA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (1, 'Repasse', 'R');
INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, NECESSITA_APROVACAO, CODIGO_OBJETO_CUSTO) VALUES (3, 'Bonificação', 1, 'N', 7);
INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, TIPO_PESSOA, CGC, NOME_FANTAZIA, RAZAO_SOCIAL, UF, SEQUENCIAL_REGIAO_VENDA) VALUES (3, 'J', '33444555000166', 'Açougue do Marchant', 'Marchant Carnes Ltda', 'SP', 1);
INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, TIPO_PESSOA, CGC, NOME_FANTAZIA, RAZAO_SOCIAL, UF, SEQUENCIAL_REGIAO_VENDA) VALUES (4, 'J', '44555666000177', 'Casa Devedora', 'Casa de Carnes Devedora Ltda', 'SP', 1);
UPDATE VELKA_FIN.CLIENTE SET CODIGO_ENTIDADE = 8000 + CODIGO_CLIENTE, SEQUENCIAL_SITUACAO_CLIENTE = 1, ENDERECO = 'Rua das Flores', NUMERO = '10', CIDADE = 'São Paulo';
INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA, BAIRRO) SELECT 8000 + CODIGO_CLIENTE, 8000 + CODIGO_CLIENTE, RAZAO_SOCIAL, 1, 'Centro' FROM VELKA_FIN.CLIENTE;
INSERT INTO VELKA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA, CODIGO_ENTIDADE, ID_TIPO_COMISSAO) VALUES (2, 'Marchant Carnes Ltda', 'Marchant', 8003, 1);
INSERT INTO VELKA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, NUMERO_TITULO, CODIGO_CLIENTE, CODIGO_EMPRESA_LOCAL, ID_ESPECIE_COBRANCA, DATA_VENCIMENTO) VALUES (1, 300, 'T-1', 4, 1, 1, TRUNC(SYSDATE) - 10);
UPDATE VELKA_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 1, UTILIZA_ORDEM_ENTREGA = 0;
UPDATE VELKA_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 1, LIBERA_PEDIDO_SEM_SINTEGRA = 1, PERMITE_CLIENTE_DEV_ROMANEIO = 1 WHERE USERNAME = USER;
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, DATA_ENTREGA, SITUACAO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA, CODIGO_MODALIDADE_FRETE)
  SELECT 20 + N, 600 + N, 1, TRUNC(SYSDATE) + 9/24, TRUNC(SYSDATE) + 2, 'A', 1,
         DECODE(N, 4, 3, 5, 3, 7, 4, 1), DECODE(N, 4, 2, 5, 2, 1), DECODE(N, 6, 3, 1), 1, DECODE(N, 3, '1', '0')
    FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL UNION ALL SELECT 4 FROM DUAL
          UNION ALL SELECT 5 FROM DUAL UNION ALL SELECT 6 FROM DUAL UNION ALL SELECT 7 FROM DUAL);
INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_REGIAO_VENDA, ID_EQUIPE_VENDA, CODIGO_MODALIDADE_FRETE)
  SELECT 30 + N, 700 + N, 2, TRUNC(SYSDATE) + 9/24, 'E', 0, 1, 1, 1, 1, 1, '0'
    FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE) SELECT SEQUENCIAL_PEDIDO * 10, SEQUENCIAL_PEDIDO, 1, 'U', 10, 10, 20, 25, 0, 'L' FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO > 20;
UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_TABELA_PRECO = 1, SEQUENCIAL_CONDICAO_PAGAMENTO = 1, ID_ESPECIE_COBRANCA = 1, CODIGO_MODALIDADE_FRETE = NVL(CODIGO_MODALIDADE_FRETE, '0')
)SQL";

class RomaneioTest : public ordertest::ListaComDialogo {
 protected:
  void SetUp() override {
    AbreLista(kRomaneios, stock_query::InstalaRomaneio);
    lista->B_Localiza->Click();  // the list's period (today) reaches the forms
  }
  void TearDown() override {
    ui::TComponent::Free(form);
    ordertest::ListaComDialogo::TearDown();
  }
  // The form of the list's company shown (not modally), in region mode for company 1.
  template <class Form> Form& Abre(const std::string& filtro = "R") {
    auto* f = ui::CreateForm<Form>(lista);
    f->vFiltro_digitacao_pedido = filtro;
    form = f;
    f->Show();
    return *f;
  }
  // The rows of the grid's dataset whose ORDER NUMBER is in `numeros` selected, in that order.
  void Seleciona(ui::TDBGrid& grade, const std::vector<int>& numeros) {
    db::TDataSet& d = *grade.DataSet();
    grade.SelectedRows().Clear();
    for (int n : numeros) {
      ASSERT_TRUE(d.Locate("NUMERO_PEDIDO", core::Variant(n))) << n;
      grade.SelectedRows().SetCurrentRowSelected(true);
    }
  }
  // "number list order" of every order on a list, by number; "-" for none.
  std::vector<std::string> Pedidos(const std::string& onde = "SEQUENCIAL_PEDIDO > 20") {
    std::vector<std::string> v;
    auto c = session->Query("SELECT NUMERO_PEDIDO || ' ' || NVL(TO_CHAR(SEQUENCIAL_ROMANEIO), '-') || ' ' || "
                            "NVL(TO_CHAR(ORDEM_CARREGAMENTO), '-') FROM VELKA_VEN.PEDIDO WHERE " + onde +
                            " ORDER BY NUMERO_PEDIDO");
    while (c->Next()) v.push_back(c->Value(0).AsString());
    return v;
  }
  int64_t Conta(const std::string& sql) { return session->QueryValue(sql).AsInteger(); }
  // What the click raised (empty when nothing): a silent stop is "abort".
  std::string Clica(ui::TControl& c) {
    try {
      if (auto* b = dynamic_cast<ui::TButton*>(&c)) b->Click();
      else if (auto* s = dynamic_cast<ui::TSpeedButton*>(&c)) s->Click();
    } catch (const core::EAbort&) {
      return "abort";
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }

  ui::testing::TestDriver ui;
  ui::TComponent* form = nullptr;
};

}  // namespace romaneiotest
