// Demo data of the item editor, on the products and orders of the order screens' demo: units and
// how each product ships, the agents' lines and tables, and a price row for every product in
// every company's table, with candidate prices of each kind (minimum from a negotiated weight,
// promotion, release, agreement, FIFO campaign). Prices follow from the keys, so the demo prices
// the same every time. Products weighed in kilos are priced per kilo however they are sold; a
// boxed kit, not weighed, is priced per box.
#include "erpdb/erpdb.h"
#include "platform/db/transaction.h"
#include "platform/oracle/stand_in.h"

namespace {

// The table price of a product per kilo: 8.00 to 59.99.
// The demo's named products (the kit and the like) have keys from 90000 to 99999; the others any
// key around them.
#define PRODUTO_NOMEADO "P.SEQUENCIAL_PRODUTO BETWEEN 90000 AND 99999"
// The products clients negotiate: the small company's whole catalogue (keys 1 to 240).
#define PRODUTOS_NEGOCIADOS "240"
#define PRECO_KG "(8 + MOD(P.SEQUENCIAL_PRODUTO * 37, 5200) / 100)"

const char* const kItens[] = {
    "INSERT INTO VELKA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('KG', 'QUILOGRAMA')",
    "INSERT INTO VELKA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('CX', 'CAIXA')",
    "INSERT INTO VELKA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UNIDADE')",
    // A kit sold and priced by the box, not weighed by the scale (its weight is the box's net
    // weight), with no stock yet.
    "INSERT INTO VELKA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, TIPO_MATERIAL, SITUACAO, "
    "CODIGO_ALMOXARIFADO) VALUES (90001, 'Kit Churrasco', 1, 'P', 'D', 1)",
    "INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, NOME, PRINCIPAL, "
    "SEQUENCIAL_PRODUTO_PRINCIPAL, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, PESO_BRUTO, CODIGO_UNIDADE_MEDIDA, "
    "SEQUENCIAL_GRUPO_ICMS) VALUES (90001, 19001, 'Kit Churrasco Cx', 'Kit Churrasco Cx', 1, 90001, 90001, 1, 6, 6.3, "
    "'CX', 1)",
    // A product weighed by the kilo is sold by weight, a boxed one by boxes; one in three is
    // read by the scanner at shipping.
    "UPDATE VELKA_VEN.PRODUTO SET TIPO_UNIDADE_EXPEDICAO = DECODE(CODIGO_UNIDADE_MEDIDA, 'KG', 'P', 'U'), "
    "FORMA_EXPEDICAO_PADRAO = DECODE(MOD(SEQUENCIAL_PRODUTO, 3), 0, 'L', 'B'), QUANTIDADE_EMBALAGEM = 1",
    // The tables' prices are the tables': the editor proposes them and the user does not type over.
    "INSERT INTO VELKA_VEN.TIPO_TABELA (ID_TIPO_TABELA, DESCRICAO, PERMITIR_ALTERAR_PRECO) VALUES (1, 'Preço da tabela', 0)",
    "UPDATE VELKA_VEN.TABELA_PRECO SET ID_TIPO_TABELA = 1, TIPO_PRECO = 'UN'",
    "INSERT INTO VELKA_VEN.TABELA_PRECO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO) "
    "SELECT R.CODIGO_REPRESENTANTE, T.SEQUENCIAL_TABELA_PRECO FROM VELKA_FIN.REPRESENTANTE R, VELKA_VEN.TABELA_PRECO T "
    "WHERE NOT EXISTS (SELECT 1 FROM VELKA_VEN.TABELA_PRECO_REPRESENTANTE X WHERE X.CODIGO_REPRESENTANTE = "
    "R.CODIGO_REPRESENTANTE AND X.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO)",
    "INSERT INTO VELKA_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA, CODIGO_REPRESENTANTE, DESCONTO) "
    "SELECT L.CODIGO_LINHA, R.CODIGO_REPRESENTANTE, 0 FROM VELKA_VEN.LINHA L, VELKA_FIN.REPRESENTANTE R",
    // Every fourth product cheaper from 500 kg, every fifth on promotion this month; the standard
    // commission 2 to 4 %. The kit costs 89.90 a box.
    "INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, "
    "PRECO_MINIMO, PESO_MINIMO_NEGOCIADO, PRECO_MAXIMO, PRECO_PROMOCAO, DATA_INICIO_PROMOCAO, DATA_FIM_PROMOCAO, "
    "VENDA_LIBERADA, COMISSAO) "
    "SELECT T.SEQUENCIAL_TABELA_PRECO * 1000000 + P.SEQUENCIAL_PRODUTO, T.SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_PRODUTO, "
    PRECO_KG ", DECODE(MOD(P.SEQUENCIAL_PRODUTO, 4), 0, ROUND(" PRECO_KG " * 0.96, 2)), "
    "DECODE(MOD(P.SEQUENCIAL_PRODUTO, 4), 0, 500), ROUND(" PRECO_KG " * 1.3, 2), "
    "DECODE(MOD(P.SEQUENCIAL_PRODUTO, 5), 0, ROUND(" PRECO_KG " * 0.93, 2)), "
    "TRUNC(SYSDATE) - 5, TRUNC(SYSDATE) + 25, 1, 2 + MOD(P.SEQUENCIAL_PRODUTO, 3) "
    "FROM VELKA_VEN.TABELA_PRECO T, VELKA_VEN.PRODUTO P WHERE NOT " PRODUTO_NOMEADO,
    "INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, "
    "PRECO_MAXIMO, VENDA_LIBERADA, COMISSAO) "
    "SELECT T.SEQUENCIAL_TABELA_PRECO * 1000000 + P.SEQUENCIAL_PRODUTO, T.SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_PRODUTO, "
    "89.9, 110, 1, 3 FROM VELKA_VEN.TABELA_PRECO T, VELKA_VEN.PRODUTO P WHERE " PRODUTO_NOMEADO,
    // Releases for one client in seven on one product in six, agreements for one client in five
    // on one product in eight, and the FIFO campaigns' prices. A client negotiates the products
    // it buys most, the first of the catalogue, so the releases grow with the clients and not
    // with the catalogue (every client on every product made millions of releases a company at
    // size 375, read by every list of them). The agreements' "+ 0" keeps the clients the outer
    // loop, so their keys stay as they were.
    "INSERT INTO VELKA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, SEQUENCIAL_TABELA_PRECO, "
    "SEQUENCIAL_PRODUTO, PRECO_LIBERADO, DATA, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL) "
    "SELECT ROWNUM, C.CODIGO_CLIENTE, T.CODIGO_EMPRESA, T.SEQUENCIAL_TABELA_PRECO, I.SEQUENCIAL_PRODUTO, "
    "ROUND(I.PRECO * 0.9, 2), TRUNC(SYSDATE), TRUNC(SYSDATE), TRUNC(SYSDATE) + 15 "
    "FROM VELKA_FIN.CLIENTE C, VELKA_VEN.TABELA_PRECO T, VELKA_VEN.ITEM_PRECO I "
    "WHERE MOD(C.CODIGO_CLIENTE, 7) = 1 AND I.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO "
    "AND MOD(I.SEQUENCIAL_PRODUTO, 6) = 1 AND (I.SEQUENCIAL_PRODUTO <= " PRODUTOS_NEGOCIADOS " OR "
    "I.SEQUENCIAL_PRODUTO BETWEEN 90000 AND 99999)",
    "INSERT INTO VELKA_VEN.ACORDO_PRECO_CLIENTE (ID_ACORDO_PRECO_CLIENTE, CODIGO_CLIENTE, SEQUENCIAL_PRODUTO, PRECO, "
    "DATA_INICIAL, DATA_FINAL) "
    "SELECT ROWNUM, C.CODIGO_CLIENTE, P.SEQUENCIAL_PRODUTO, ROUND(" PRECO_KG " * 0.95, 2), "
    "TRUNC(SYSDATE) - 30, TRUNC(SYSDATE) + 30 FROM VELKA_FIN.CLIENTE C, VELKA_VEN.PRODUTO P "
    "WHERE MOD(C.CODIGO_CLIENTE, 5) = 2 AND MOD(P.SEQUENCIAL_PRODUTO, 8) = 3 AND NOT " PRODUTO_NOMEADO
    " AND P.SEQUENCIAL_PRODUTO + 0 <= " PRODUTOS_NEGOCIADOS,
    "UPDATE VELKA_VEN.CAMPANHA_FIFO_ITEM SET PRECO = (SELECT ROUND(" PRECO_KG " * 0.85, 2) FROM VELKA_VEN.PRODUTO P "
    "WHERE P.SEQUENCIAL_PRODUTO = CAMPANHA_FIFO_ITEM.SEQUENCIAL_PRODUTO)",
};

#undef PRECO_KG
#undef PRODUTO_NOMEADO
#undef PRODUTOS_NEGOCIADOS

}  // namespace

void Demo_stock_orders_items_demo(oracle::StandInSession& s, const erpdb::DemoOptions&) {
  db::Transaction transaction(s);
  for (const char* sql : kItens) s.Exec(sql);
  transaction.Commit();
}
