#pragma once
// The order list over the small company of order_list_fixture.h with the day's sales quotas of its
// regions and teams, the stock balance dialog installed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/lookups.h"
#include "platform/ui/driver/driver.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "stock_query/order_list/digitacao_pedido_consulta_saldo.h"
#include "tests/stock_query/order_list/lista_dialogo_fixture.h"
#include "tests/stock_query/stock_screen_fixture.h"

namespace ordertest {

using stock_query::TF_DigitacaoPedido;
using stock_query::TF_DigitacaoPedidoConsultaSaldo;

// Today's quota of company 1 shared out to region 1 for four products and to region 2 for one,
// yesterday's for region 1; today's of company 2 for teams 10 and 12. 1003 has a description of
// 100 letters, all its column holds; 1004 was only reallocated to region 1, never given to it.
inline const std::string kQuotas = std::string(R"SQL(
INSERT INTO VELKA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (2, 'Interior');
INSERT INTO VELKA_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (2, '12', 'Equipe Interior');
UPDATE VELKA_VEN.PRODUTO SET DESCRICAO = 'Picanha Cx 20 kg' WHERE SEQUENCIAL_PRODUTO = 1;
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA) VALUES (2, 1002, 'Alcatra kg', 2, 1);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA) VALUES (3, 1003, 'Contra-filé )SQL") +
                           std::string(88, 'x') + R"SQL(', 3, 1);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA) VALUES (4, 1004, 'Fraldinha kg', 4, 1);
INSERT INTO VELKA_VEN.DISPONIBILIDADE_VENDA (ID_DISPONIBILIDADE_VENDA, CODIGO_EMPRESA, DATA) VALUES (1, 1, TRUNC(SYSDATE));
INSERT INTO VELKA_VEN.DISPONIBILIDADE_VENDA (ID_DISPONIBILIDADE_VENDA, CODIGO_EMPRESA, DATA) VALUES (2, 1, TRUNC(SYSDATE) - 1);
INSERT INTO VELKA_VEN.DISPONIBILIDADE_VENDA (ID_DISPONIBILIDADE_VENDA, CODIGO_EMPRESA, DATA) VALUES (3, 2, TRUNC(SYSDATE));
INSERT INTO VELKA_VEN.DISPONIBILIDADE_PRODUTO (ID_DISPONIBILIDADE_PRODUTO, ID_DISPONIBILIDADE_VENDA, SEQUENCIAL_PRODUTO) VALUES (10, 1, 1);
INSERT INTO VELKA_VEN.DISPONIBILIDADE_PRODUTO (ID_DISPONIBILIDADE_PRODUTO, ID_DISPONIBILIDADE_VENDA, SEQUENCIAL_PRODUTO) VALUES (11, 1, 2);
INSERT INTO VELKA_VEN.DISPONIBILIDADE_PRODUTO (ID_DISPONIBILIDADE_PRODUTO, ID_DISPONIBILIDADE_VENDA, SEQUENCIAL_PRODUTO) VALUES (12, 1, 3);
INSERT INTO VELKA_VEN.DISPONIBILIDADE_PRODUTO (ID_DISPONIBILIDADE_PRODUTO, ID_DISPONIBILIDADE_VENDA, SEQUENCIAL_PRODUTO) VALUES (13, 1, 4);
INSERT INTO VELKA_VEN.DISPONIBILIDADE_PRODUTO (ID_DISPONIBILIDADE_PRODUTO, ID_DISPONIBILIDADE_VENDA, SEQUENCIAL_PRODUTO) VALUES (14, 2, 2);
INSERT INTO VELKA_VEN.DISPONIBILIDADE_PRODUTO (ID_DISPONIBILIDADE_PRODUTO, ID_DISPONIBILIDADE_VENDA, SEQUENCIAL_PRODUTO) VALUES (15, 3, 1);
INSERT INTO VELKA_VEN.DISPONIBILIDADE_REGIAO (ID_DISPONIBILIDADE_REGIAO, ID_DISPONIBILIDADE_PRODUTO, SEQUENCIAL_REGIAO_VENDA, QUANTIDADE_INICIAL, QUANTIDADE_REALOCADA, VENDIDO) VALUES (1, 10, 1, 100, 20, 30);
INSERT INTO VELKA_VEN.DISPONIBILIDADE_REGIAO (ID_DISPONIBILIDADE_REGIAO, ID_DISPONIBILIDADE_PRODUTO, SEQUENCIAL_REGIAO_VENDA, QUANTIDADE_INICIAL, QUANTIDADE_REALOCADA, VENDIDO) VALUES (2, 11, 1, 1234.5, NULL, NULL);
INSERT INTO VELKA_VEN.DISPONIBILIDADE_REGIAO (ID_DISPONIBILIDADE_REGIAO, ID_DISPONIBILIDADE_PRODUTO, SEQUENCIAL_REGIAO_VENDA, QUANTIDADE_INICIAL, QUANTIDADE_REALOCADA, VENDIDO) VALUES (3, 12, 1, 10, -2, 3);
INSERT INTO VELKA_VEN.DISPONIBILIDADE_REGIAO (ID_DISPONIBILIDADE_REGIAO, ID_DISPONIBILIDADE_PRODUTO, SEQUENCIAL_REGIAO_VENDA, QUANTIDADE_INICIAL, QUANTIDADE_REALOCADA, VENDIDO) VALUES (4, 13, 1, 0, 10, 0);
INSERT INTO VELKA_VEN.DISPONIBILIDADE_REGIAO (ID_DISPONIBILIDADE_REGIAO, ID_DISPONIBILIDADE_PRODUTO, SEQUENCIAL_REGIAO_VENDA, QUANTIDADE_INICIAL, QUANTIDADE_REALOCADA, VENDIDO) VALUES (5, 10, 2, 70, 0, 0);
INSERT INTO VELKA_VEN.DISPONIBILIDADE_REGIAO (ID_DISPONIBILIDADE_REGIAO, ID_DISPONIBILIDADE_PRODUTO, SEQUENCIAL_REGIAO_VENDA, QUANTIDADE_INICIAL, QUANTIDADE_REALOCADA, VENDIDO) VALUES (6, 14, 1, 40, 0, 0);
INSERT INTO VELKA_VEN.DISPONIBILIDADE_EQUIPE_VENDA (ID_DISPONIBILIDADE_EQUIPE, ID_DISPONIBILIDADE_PRODUTO, ID_EQUIPE_VENDA, QUANTIDADE_INICIAL, QUANTIDADE_REALOCADA, VENDIDO) VALUES (1, 15, 1, 30, 5, 12);
INSERT INTO VELKA_VEN.DISPONIBILIDADE_EQUIPE_VENDA (ID_DISPONIBILIDADE_EQUIPE, ID_DISPONIBILIDADE_PRODUTO, ID_EQUIPE_VENDA, QUANTIDADE_INICIAL, QUANTIDADE_REALOCADA, VENDIDO) VALUES (2, 15, 2, 80, 0, 1)
)SQL";

inline const std::string kContraFile = "001003-Contra-filé " + std::string(88, 'x');

class ConsultaSaldoTest : public ListaComDialogo {
 protected:
  void SetUp() override { AbreLista(kQuotas, stock_query::InstalaConsultaSaldoPedido); }
  // The list on the company's row of its company box, with `texto` in the search field `campo`.
  void Filtra(int empresa, int campo, const std::string& texto) {
    ASSERT_TRUE(ui::input::Select(*lista->ComboEmpresa, empresa));
    lista->ComboCampo->SetItemIndex(campo);
    lista->Word_Search->SetText(texto);
  }
  // The balance dialog opened from the list's button, `script` run in it.
  void Consulta(std::function<void(TF_DigitacaoPedidoConsultaSaldo&)> script) {
    ui.ExpectModal<TF_DigitacaoPedidoConsultaSaldo>(std::move(script));
    ui.Click(*lista->B_Pesquisa_Principal);
  }
  // The cells of each row, and whether the balance column of each row but the selected one is shaded.
  static std::vector<std::vector<std::string>> Grade(const TF_DigitacaoPedidoConsultaSaldo& d) {
    std::vector<std::vector<std::string>> v;
    for (const ui::TGridDisplayRow& r : d.DBGrid1->DisplayRows()) {
      v.push_back(r.cells);
      EXPECT_EQ(r.background.at(3), r.selected ? ui::clDefault : 14408667);
      EXPECT_EQ(r.background.at(0), ui::clDefault);
    }
    return v;
  }

  ui::testing::TestDriver ui;
};

}  // namespace ordertest
