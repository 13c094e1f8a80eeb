// Runs after the order screens' demo files (file-name order), whose order 700102 it copies.
// Demo data of product cuts: the open order 700420 of the client of order 700102, a copy of that
// order's header delivered 60 days later (so the stock query's figures stay those of the other
// orders), whose items were cut yesterday: three boxes of product 10001, the whole 30 kg of
// product 10002, one box of product 10003, which has no stock today, all
// pending; and 8.4 kg of product 10005, discarded this morning.
#include <string>

#include "erpdb/demo/stock_orders_demo.h"
#include "erpdb/erpdb.h"
#include "platform/core/variant.h"
#include "platform/db/transaction.h"
#include "platform/oracle/stand_in.h"

void Demo_stock_query_cortes_demo(oracle::StandInSession& s, const erpdb::DemoOptions& options) {
  const int64_t modelo = 800102, pedido = 800420;
  if (s.QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1", {modelo}).AsInteger() == 0) return;
  db::Transaction transaction(s);
  s.Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, DATA_CRIACAO, "
         "DATA_ENTREGA, SITUACAO, EXPEDIDO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, "
         "USUARIO_DIGITACAO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, "
         "SEQUENCIAL_REGIAO_VENDA, ID_SECAO_COMERCIAL, SITUACAO_SINTEGRA, MERCADO, PEDIDO_CLIENTE, CODIGO_MODALIDADE_FRETE, "
         "VALOR_FRETE) "
         "SELECT :1, 700420, CODIGO_EMPRESA, TRUNC(SYSDATE) - 1 + 8/24, TRUNC(SYSDATE) - 1 + 8/24, TRUNC(SYSDATE) + 60, "
         "'E', 0, 0, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, USUARIO_DIGITACAO, "
         "SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, SEQUENCIAL_REGIAO_VENDA, "
         "ID_SECAO_COMERCIAL, SITUACAO_SINTEGRA, MERCADO, 'CORTES', CODIGO_MODALIDADE_FRETE, VALOR_FRETE "
         "FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :2",
         {pedido, modelo});
  struct Corte {
    int64_t produto;
    const char* tipo;
    double quantidade, original, corte, valor;
    const char* justificativa;
    bool descartado;
  };
  // Each item's average weight is 2 % over its product's net weight, as the scale finds a box.
  const Corte cortes[] = {{10001, "U", 7, 10, 3, 25, "Falta de produto na câmara", false},
                          {10002, "P", 0, 30, 30, 32.9, "Cliente reduziu o pedido", false},
                          {10003, "U", 4, 5, 1, 21.5, "Produto sem estoque", false},
                          {10005, "P", 11.6, 20, 8.4, 41.75, "Peso abaixo do mínimo", true}};
  const std::string usuario = options.settings.user.empty() ? s.UserName() : options.settings.user;
  int64_t item = pedido * 10;
  for (const Corte& c : cortes) {
    s.Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
           "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, "
           "VALOR_UNITARIO_TABELA, EXPEDIDO, MODO_EMBARQUE, GERA_SAIDA_ESTOQUE, DATA_CORTE, USUARIO_CORTE, "
           "JUSTIFICATIVA_CORTE, QUANTIDADE_RESGATADA, DATA_DESCARTE, USUARIO_DESCARTE) "
           "SELECT :1, :2, SEQUENCIAL_PRODUTO, :3, :4, :5, :6, NVL(:7, ROUND(PESO_LIQUIDO * 1.02, 3)), :8, :8, "
           "CASE WHEN :4 = 0 THEN 1 ELSE 0 END, 'B', 1, "
           "TRUNC(SYSDATE) - 1 + 15/24, :12, :9, 0, CASE WHEN :10 = 1 THEN TRUNC(SYSDATE) + 8/24 END, "
           "CASE WHEN :10 = 1 THEN :12 END FROM VELKA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :11",
           {++item, pedido, c.tipo, c.quantidade, c.original, c.corte, core::Variant::Null(), c.valor, c.justificativa,
            c.descartado ? 1 : 0, c.produto, usuario});
  }
  erpdb::CompletaPesoBruto(s, pedido, pedido);
  transaction.Commit();
}
