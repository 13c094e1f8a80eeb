// Demo data of an order split over a chain's stores: four clients of one head office (one of
// them blocked) and the open order 700190 of the first, distributed to two of its stores. Its
// delivery lies past the stock query's dates, so the stock figures stay those of the other orders.
#include <string>

#include "erpdb/demo/stock_orders_demo.h"
#include "erpdb/erpdb.h"
#include "platform/db/transaction.h"
#include "platform/oracle/stand_in.h"

// Adds four clients that share one head-office number, then one open order for the first of them,
// with each item's quantity split between the first two. The clients take consecutive codes, and
// later steps reach a store by its offset from the first code. It builds on rows of the earlier
// demos: a client to copy, products 1 and 2, agent 1, charge kind 1 and price table 1. Clients go
// in before the order, the order before its items, and the weights come last, worked out from the
// product rows.
void Demo_stock_orders_editor_rede_demo(oracle::StandInSession& s, const erpdb::DemoOptions&) {
  using core::Variant;
  db::Transaction transaction(s);
  const int64_t modelo = s.QueryValue("SELECT MIN(CODIGO_CLIENTE) FROM VELKA_FIN.CLIENTE").AsInteger();
  // Read once, before the loop, because each insert raises the maximum; the four stores then take
  // primeira to primeira + 3.
  const int64_t primeira = s.QueryValue("SELECT MAX(CODIGO_CLIENTE) + 1 FROM VELKA_FIN.CLIENTE").AsInteger();
  const char* lojas[][2] = {{"Bom Preço Centro", "Supermercado Bom Preço Centro Ltda"},
                            {"Bom Preço Norte", "Supermercado Bom Preço Norte Ltda"},
                            {"Bom Preço Sul", "Supermercado Bom Preço Sul Ltda"},
                            {"Bom Preço Praia", "Supermercado Bom Preço Praia Ltda"}};
  for (int i = 0; i < 4; ++i) {
    const int64_t codigo = primeira + i;
    // The stores live where the first client does, under the demo's registry and rules.
    s.Exec("INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, TIPO_PESSOA, CGC, CGC_MATRIZ, RAZAO_SOCIAL, "
           "NOME_FANTAZIA, ENDERECO, NUMERO, BAIRRO, CIDADE, CODIGO_CIDADE, CEP, UF, SEQUENCIAL_REGIAO_VENDA, "
           "SEQUENCIAL_SITUACAO_CLIENTE, ATIVO) "
           "SELECT :1, :1, 'J', :2, '55666777000100', :3, :4, ENDERECO, NUMERO, BAIRRO, CIDADE, CODIGO_CIDADE, CEP, UF, "
           "SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_SITUACAO_CLIENTE, 1 FROM VELKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :5",
           {codigo, "556667770001" + std::to_string(10 + i), lojas[i][1], lojas[i][0], modelo});
    // Reads the postcode from the client row inserted just above, so it has to follow it.
    s.Exec("INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA, CEP) "
           "SELECT :1, :1, :2, 1, CEP FROM VELKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :1",
           {codigo, lojas[i][0]});
    // The earlier demos linked only the clients that existed when they ran, so each store needs
    // its own rows for agent 1 and charge kind 1, which the order below uses.
    s.Exec("INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (:1, 1)", {codigo});
    s.Exec("INSERT INTO VELKA_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (:1, 1)", {codigo});
  }
  // The blocked store is the fourth, which has no share in the order's split.
  s.Exec("INSERT INTO VELKA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, MOTIVO, TIPO) "
         "VALUES (VELKA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, :1, TRUNC(SYSDATE) - 3, 'Títulos vencidos', 'B')",
         {primeira + 3});

  // Company 1's orders of today use keys 800101 to 800110, so 800190 is free in the same block,
  // and its number 700190 keeps their distance of 100000.
  const int64_t pedido = 800190;
  s.Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, DATA_CRIACAO, "
         "DATA_ENTREGA, SITUACAO, EXPEDIDO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, "
         "USUARIO_DIGITACAO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, "
         "SEQUENCIAL_REGIAO_VENDA, ID_SECAO_COMERCIAL, SITUACAO_SINTEGRA, MERCADO, PEDIDO_CLIENTE, CODIGO_MODALIDADE_FRETE, "
         "VALOR_FRETE, DISTRIBUICAO_REDE) "
         "SELECT :1, 700190, 1, TRUNC(SYSDATE) + 9/24, TRUNC(SYSDATE) + 9/24, TRUNC(SYSDATE) + 60, 'E', 0, 0, :2, 1, 1, "
         "USER, 1, 1, 1, C.SEQUENCIAL_REGIAO_VENDA, 1, 'H', 'I', 'S/N', '0', 0, 1 FROM VELKA_FIN.CLIENTE C "
         "WHERE C.CODIGO_CLIENTE = :2",
         {pedido, primeira});
  // 10 boxes of the first product (each 2 % over the product's net weight), 25.5 kg of the second;
  // the first two stores share them.
  struct Item {
    int produto;
    const char* unidade;
    // centro and norte must add up to quantidade: 4 + 6 = 10 boxes, 10.5 + 15 = 25.5 kg. A peso of
    // 0 is stored as null.
    double quantidade, peso, preco, centro, norte;
  };
  const Item itens[] = {{1, "U", 10, 0, 25, 4, 6}, {2, "P", 25.5, 0, 32.9, 10.5, 15}};
  int n = 0;
  for (const Item& i : itens) {
    const int64_t item = pedido * 10 + ++n;
    s.Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
           "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, "
           "VALOR_UNITARIO_TABELA, EXPEDIDO, MODO_EMBARQUE, GERA_SAIDA_ESTOQUE) "
           "VALUES (:1, :2, :3, :4, :5, :5, 0, :6, :7, :7, 0, 'B', 1)",
           {item, pedido, i.produto, i.unidade, i.quantidade, i.peso > 0 ? Variant(i.peso) : Variant::Null(), i.preco});
    s.Exec("INSERT INTO VELKA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO, "
           "CODIGO_CLIENTE_1, CODIGO_CLIENTE_2, QUANTIDADE_1, QUANTIDADE_2) "
           "VALUES (VELKA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, :1, :2, :3, :4, :5)",
           {item, primeira, primeira + 1, i.centro, i.norte});
  }
  // Only the boxed item gets an average weight: a box of 20 kg net would get 20.4.
  s.Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET PESO_MEDIO_ESTOQUE = (SELECT ROUND(P.PESO_LIQUIDO * 1.02, 3) FROM "
         "VELKA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = ITEM_PEDIDO.SEQUENCIAL_PRODUTO) "
         "WHERE SEQUENCIAL_PEDIDO = :1 AND TIPO_UNIDADE_MEDIDA = 'U'",
         {pedido});
  // Fills only kilo items whose gross weight is still null, which holds here because the item
  // insert leaves that column out.
  erpdb::CompletaPesoBruto(s, pedido, pedido);
  transaction.Commit();
}
