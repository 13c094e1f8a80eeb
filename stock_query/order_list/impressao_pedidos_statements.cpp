#include "stock_query/order_list/impressao_pedidos_statements.h"

namespace stock_query {

namespace {

// Select list, FROM and joins, used by both halves of the union, so the two keep the same columns.
// It stops before WHERE because the second half adds another join first. QUANTIA_ITENS,
// COUNT_EXPEDIDO and QUANTIDADE_EXPEDIDA feed kSituacao by alias and cannot be renamed alone. The
// plain joins drop an order without its representative, client or company, and return nothing for
// a user without a FUNCIONARIO row; the left joins leave a missing category, price table, payment
// condition or charge type null.
const char* const kColunas = R"SQL(PEDIDO.SEQUENCIAL_PEDIDO,
               PEDIDO.NUMERO_PEDIDO,
               PEDIDO.CODIGO_EMPRESA,
               PEDIDO.DATA_EMISSAO,
               PEDIDO.DATA_ENTREGA,
               PEDIDO.DATA_FATURAMENTO,
               PEDIDO.SITUACAO,
               NVL(PEDIDO.FECHADO, 0) FECHADO,
               NVL(PEDIDO.IMPRESSO, 0) IMPRESSO,
               PEDIDO.CODIGO_CLIENTE,
               SUBSTR(VELKA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(PEDIDO.CODIGO_CLIENTE, PEDIDO.CODIGO_EMPRESA), 1, 60) NOME_CLIENTE,
               CLI.CGC CGC_CLIENTE,
               CLI.ENDERECO ENDERECO_CLIENTE,
               CLI.NUMERO CLIENTE_ENDERECO_NUMERO,
               CLI.ENDERECO || NVL2(CLI.NUMERO, ', ' || CLI.NUMERO, '') ENDERECO_NUMERO_CLIENTE,
               CLI.BAIRRO CLIENTE_BAIRRO,
               CLI.CIDADE CLIENTE_CIDADE,
               CLI.UF CLIENTE_UF,
               CLI.CEP CLIENTE_CEP,
               CLI.FONE FONE_CLIENTE,
               EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
               EMP.CGC CNPJ_EMPRESA,
               REP.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,
               REP.NOME_FANTASIA NOME_FANTASIA_REPRESENTANTE,
               PEDIDO.ORDEM_CARREGAMENTO,
               PEDIDO.SEQUENCIAL_ROMANEIO,
               CAT.DESCRICAO DESCRICAO_CATEGORIA,
               TP.DESCRICAO DESCRICAO_TABELA_PRECO,
               CP.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,
               EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,
               EC.TIPO ESPECIE_COBRANCA,
               PEDIDO.OBSERVACAO,
               PEDIDO.OBSERVACAO_PEDIDO,
               PEDIDO.USUARIO_DIGITACAO,
               (SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO IT WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) QUANTIA_ITENS,
               (SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO IT WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO AND IT.EXPEDIDO = 1) COUNT_EXPEDIDO,
               NVL((SELECT SUM(NVL(IT.QUANTIDADE_EXPEDIDO, 0) + NVL(IT.QUANTIDADE_PESO, 0)) FROM VELKA_VEN.ITEM_PEDIDO IT
                     WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO), 0) QUANTIDADE_EXPEDIDA
          FROM VELKA_VEN.PEDIDO PEDIDO
          JOIN VELKA_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE
          JOIN VELKA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE
          JOIN VELKA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA
          JOIN VELKA_RH.FUNCIONARIO FUN ON FUN.USERNAME = USER
          LEFT JOIN VELKA_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO
          LEFT JOIN VELKA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO
          LEFT JOIN VELKA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO
          LEFT JOIN VELKA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA)SQL";

// The situation the list shows, first rule that holds.
const char* const kSituacao = R"SQL(CASE WHEN X.FECHADO = 1 AND X.SITUACAO = 'E' AND X.QUANTIA_ITENS > 0 THEN 'Pendente'
            WHEN NVL(X.SITUACAO, 'X') NOT IN ('C', 'F', 'R') AND (X.FECHADO = 0 OR X.QUANTIA_ITENS = 0) THEN 'Incompleto'
            WHEN X.SITUACAO = 'A' AND X.QUANTIA_ITENS > 0 AND X.COUNT_EXPEDIDO = X.QUANTIA_ITENS THEN 'Expedido'
            WHEN X.SITUACAO = 'A' AND X.QUANTIDADE_EXPEDIDA <> 0 THEN 'Em Expedição'
            WHEN X.SITUACAO = 'A' THEN 'Aprovado'
            WHEN X.SITUACAO = 'C' THEN 'Cancelado'
            WHEN X.SITUACAO = 'F' THEN 'Faturado'
            WHEN X.SITUACAO = 'R' THEN 'Reprovado'
            ELSE '' END SITUACAO_PED)SQL";

}  // namespace

// The halves split on ID_EQUIPE_VENDA: orders without a team are shown by region, those with a
// team by membership, so no order falls in both and UNION ALL needs no duplicate removal. In the
// first half a user needs VISUALIZAR_PEDIDOS = 1 or the order's region and, unless
// VISUALIZA_PEDIDOS_USUARIO is 0 or null, must also have typed the order or share the
// representative's entity. In the second, a team member without VISUALIZA_PEDIDO_EQUIPE = 1 gets
// only the orders that user typed.
const std::string& SqlPedidosImpressao() {
  // kSituacao works on X, outside the union, because it needs the counts computed inside. For a
  // closed order with SITUACAO 'A' and three items, all three shipped gives 'Expedido', one
  // shipped with a non-zero quantity 'Em Expedição', and none with quantity zero 'Aprovado'. A
  // closed order in 'E' with no items is 'Incompleto', not 'Pendente'. The order of the rules
  // matters: 'Aprovado' tested earlier would hide both shipping states.
  static const std::string sql =
      std::string("SELECT /*PRG# 0263*/ X.*,\n       ") + kSituacao +
      "\n  FROM (SELECT " + kColunas +
      "\n         WHERE PEDIDO.ID_EQUIPE_VENDA IS NULL\n"
      "           AND (NVL(FUN.VISUALIZAR_PEDIDOS, 0) = 1\n"
      "                OR EXISTS (SELECT 1 FROM VELKA_FIN.REGIAO_USUARIO RU\n"
      "                            WHERE RU.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA AND RU.USUARIO = USER))\n"
      "           AND (NVL(FUN.VISUALIZA_PEDIDOS_USUARIO, 0) = 0 OR PEDIDO.USUARIO_DIGITACAO = USER\n"
      "                OR REP.CODIGO_ENTIDADE = FUN.CODIGO_ENTIDADE)\n"
      "           /*FILTRO*/\n"
      "        UNION ALL\n"
      "        SELECT " +
      kColunas +
      "\n          JOIN VELKA_VEN.EQUIPE_VENDA_USUARIO EQU ON EQU.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA AND EQU.USERNAME = USER\n"
      "         WHERE (EQU.VISUALIZA_PEDIDO_EQUIPE = 1 OR PEDIDO.USUARIO_DIGITACAO = USER)\n"
      "           /*FILTRO*/) X\n"
      " ORDER BY X.SEQUENCIAL_PEDIDO";
  // The marker stands twice, and the same condition has to replace both, or one half would return
  // every order the user may see. It lands inside X, so it can name PEDIDO, CLI or REP columns but
  // not SITUACAO_PED, which exists only outside.
  return sql;
}

// Built in three layers: the item's own figures, its value v and the order's tax row, then what
// follows from v over the whole order (the sum, the freight share, the taxes).
const std::string& SqlItensImpressao() {
  // VALOR_ITEM takes the shipped weight or quantity of a shipped item and falls back to the
  // ordered quantity when that is zero or null; the product is rounded to 2 places and a null
  // price gives 0. Freight type 'C' is shared by value: for items of 300.00 and 100.00 with a
  // freight of 50.00 the shares are 37.50 and 12.50. With 10 % IPI the first has 30.00 + 3.75 =
  // 33.75 of tax and a TOTAL_ITEM of 371.25. QTDE_DECIMAL follows the longest price: 12.5 and
  // 3.125 give 3.
  static const std::string sql = R"SQL(SELECT /*PRG# 0263*/ Z.*,
       Z.VALOR_ITEM + Z.VALOR_IPI + Z.RATEIO_FRETE TOTAL_ITEM
  FROM (SELECT W.*,
               ROUND(W.FRETE, 2) RATEIO_FRETE,
               W.VALOR_ITEM * W.ALIQ_IPI / 100 + ROUND(W.FRETE * W.ALIQ_IPI / 100, 2) VALOR_IPI
          FROM (SELECT V.*,
                       SUM(V.VALOR_ITEM) OVER () TOTAL_ITEM_GERAL,
                       MAX(V.CASAS_PRECO) OVER () QTDE_DECIMAL,
                       -- An order whose items are all worth nothing shares no freight (no division by zero).
                       CASE WHEN V.TIPO_FRETE = 'C' AND SUM(V.VALOR_ITEM) OVER () <> 0
                            THEN V.VALOR_TOTAL / SUM(V.VALOR_ITEM) OVER () * NVL(V.VALOR_FRETE, 0)
                            ELSE 0 END FRETE
                  FROM (SELECT U.*,
                               -- The product of weight and price rounded once, not the price first.
                               CASE WHEN U.EXPEDIDO = 0 AND U.CODIGO_UNIDADE_PESO = 'KG' THEN ROUND(U.PESO_LIQUIDO * U.VALOR_UNITARIO, 2)
                                    ELSE U.VALOR_ITEM END VALOR_TOTAL
                          FROM (SELECT IT.SEQUENCIAL_ITEM_PEDIDO,
                                       IT.SEQUENCIAL_PEDIDO,
                                       PR.CODIGO_PRODUTO,
                                       PR.NOME,
                                       PR.CODIGO_PRODUTO || ' ' || PR.NOME COD_NOME_PRODUTO,
                                       PR.CODIGO_UNIDADE_PESO,
                                       DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'Und', 'Peso') TIPO_UNIDADE,
                                       CASE WHEN IT.TIPO_UNIDADE_MEDIDA <> 'U' THEN PR.CODIGO_UNIDADE_PESO
                                            WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN 'PC'
                                            ELSE 'CX' END TIPO_UNIDADE_MEDIDA_PRODUTO,
                                       IT.QUANTIDADE,
                                       IT.VALOR_UNITARIO,
                                       NVL(IT.EXPEDIDO, 0) EXPEDIDO,
                                       CASE WHEN IT.TIPO_UNIDADE_MEDIDA <> 'U' THEN IT.QUANTIDADE
                                            ELSE IT.QUANTIDADE * PR.PESO_LIQUIDO END PESO_LIQUIDO,
                                       CASE WHEN IT.TIPO_UNIDADE_MEDIDA <> 'U' THEN IT.QUANTIDADE_PESO_BRUTO
                                            ELSE PR.PESO_BRUTO * IT.QUANTIDADE END PESO_BRUTO,
                                       CASE WHEN IT.VALOR_UNITARIO = ROUND(IT.VALOR_UNITARIO, 0) THEN 0
                                            WHEN IT.VALOR_UNITARIO = ROUND(IT.VALOR_UNITARIO, 1) THEN 1
                                            WHEN IT.VALOR_UNITARIO = ROUND(IT.VALOR_UNITARIO, 2) THEN 2
                                            WHEN IT.VALOR_UNITARIO = ROUND(IT.VALOR_UNITARIO, 3) THEN 3
                                            ELSE 4 END CASAS_PRECO,
                                       NVL(ROUND(CASE
                                         WHEN IT.EXPEDIDO = 1 AND IT.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                                           THEN CASE WHEN NVL(IT.QUANTIDADE_PESO, 0) = 0
                                                     THEN IT.QUANTIDADE * NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))
                                                     ELSE IT.QUANTIDADE_PESO END * IT.VALOR_UNITARIO
                                         WHEN IT.EXPEDIDO = 1 AND IT.TIPO_UNIDADE_MEDIDA = 'U'
                                           THEN CASE WHEN NVL(IT.QUANTIDADE_EXPEDIDO, 0) = 0 THEN IT.QUANTIDADE ELSE IT.QUANTIDADE_EXPEDIDO END * IT.VALOR_UNITARIO
                                         WHEN IT.EXPEDIDO = 1
                                           THEN CASE WHEN NVL(IT.QUANTIDADE_PESO, 0) = 0 THEN IT.QUANTIDADE ELSE IT.QUANTIDADE_PESO END * IT.VALOR_UNITARIO
                                         WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                                           THEN IT.QUANTIDADE * NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0)) * IT.VALOR_UNITARIO
                                         ELSE IT.QUANTIDADE * IT.VALOR_UNITARIO END, 2), 0) VALOR_ITEM,
                                       PED.TIPO_FRETE,
                                       PED.VALOR_FRETE,
                                       NVL(IG.ALIQUOTA, 0) ALIQ_ICMS,
                                       CASE WHEN IG.SEQUENCIAL_GRUPO_ICMS IS NOT NULL AND NVL(CFG.RECUPERA_IPI, 0) = 1 AND NVL(EMP.INCIDE_IPI, 0) = 1
                                            THEN NVL(CF.ALIQUOTA_IPI, 0) ELSE 0 END ALIQ_IPI,
                                       CASE WHEN IG.SEQUENCIAL_GRUPO_ICMS IS NULL THEN '*' ELSE '' END PROBLEMA_CADASTRAL
                                  FROM VELKA_VEN.ITEM_PEDIDO IT
                                  JOIN VELKA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
                                  JOIN VELKA_VEN.PEDIDO PED ON PED.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO
                                  JOIN VELKA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = PED.CODIGO_CLIENTE
                                  LEFT JOIN VELKA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = PED.CODIGO_EMPRESA
                                  LEFT JOIN VELKA.CONFIG_VELKA CFG ON 1 = 1
                                  LEFT JOIN VELKA_MAT.ESTADO EST ON EST.UF = CLI.UF
                                  LEFT JOIN VELKA_FIS.CLASSIFICACAO_FISCAL CF ON CF.CODIGO_CLASSIFICACAO_FISCAL = PR.CODIGO_CLASSIFICACAO_FISCAL
                                  LEFT JOIN VELKA_VEN.ITEM_GRUPO_ICMS IG ON IG.SEQUENCIAL_CATEGORIA_PEDIDO = PED.SEQUENCIAL_CATEGORIA_PEDIDO
                                                                        AND IG.SEQUENCIAL_GRUPO_ICMS = PR.SEQUENCIAL_GRUPO_ICMS
                                                                        AND IG.DESTINO = EST.CODIGO_REGIAO_UF
                                                                        AND CLI.SEQUENCIAL_REGIAO_VENDA = PED.SEQUENCIAL_REGIAO_VENDA
                                                                        AND CF.CODIGO_CLASSIFICACAO_FISCAL IS NOT NULL
                                 WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) U) V) W) Z
 ORDER BY Z.SEQUENCIAL_ITEM_PEDIDO)SQL";
  // Bind one order at a time: the OVER () totals run over all rows returned, so two orders
  // together would mix their freight shares. The tax row must match category, ICMS group and
  // destination region, and client and order must share the sales region; when none matches, the
  // item is still returned, with both rates 0 and '*' in PROBLEMA_CADASTRAL. CONFIG_VELKA is
  // joined on 1 = 1 and so must hold at most one row, as a second would repeat each item and
  // inflate the totals.
  return sql;
}

// Marks one order per run. It sets a fixed value, so marking an order again changes nothing, and
// the flag comes back as IMPRESSO in SqlPedidosImpressao, where a null counts as 0.
const char* const kSqlPedidoImpresso =
    "UPDATE /*PRG# 0263*/ VELKA_VEN.PEDIDO SET IMPRESSO = 1 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

}  // namespace stock_query
