/*
 * Holds the SQL of the stock screen's actions as constant texts; nothing is run here. Callers bind
 * values by the parameter names and read columns by their names or aliases, so renaming either
 * also means changing the caller. The report query takes its products from the VELKA.CLAUSULA_IN
 * rows with key 99, which have to be in place before it is opened. It leaves out rows with neither
 * stock nor reserved weight, takes a null :data_entrega as today, and lets
 * :desconsidera_producao_dia choose which pair of available figures comes back.
 */
#include "stock_query/stock_action_statements.h"

namespace stock_query {

// The user's row by equality: a user name holding "_" must not read another user's rights.
const char* const kSqlDireitosPedido =
    "SELECT /*PRG# 7654*/ NVL(ALTERAR_PEDIDOS, 0) ALTERAR_PEDIDOS, NVL(VISUALIZAR_PEDIDOS, 0) VISUALIZAR_PEDIDOS "
    "FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = :usuario";

// Gives the code and name of one sales team from its internal id; an id that is not in the table
// gives no row, not a row of nulls.
const char* const kSqlEquipeVenda =
    "SELECT CODIGO_EQUIPE_VENDA, DESCRICAO FROM VELKA_VEN.EQUIPE_VENDA WHERE ID_EQUIPE_VENDA = :id_equipe_venda";

// Selects a constant because only the presence of a row matters: an empty result means there is no
// order with that number.
const char* const kSqlPedidoExiste =
    "SELECT 1 FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido";

// A routine of the schema runs the job with its owner's rights: the screen needs no grant on the
// job queue, and a missing or failed job reaches it as an error.
const char* const kSqlAtualizaEstoque = "BEGIN VELKA_PCP.PKG_CONTA_CORRENTE_LOTE.EXECUTA_ATUALIZACAO_ESTOQUE; END;";

// The product query's physical part without its warehouse and principal-product conditions, for
// the listed products only, ordered as the report groups them.
const char* const kSqlConsultaRel = R"SQL(SELECT f.codigo_familia,
       f.nome nome_familia,
       f.codigo_familia || ' - ' || f.nome descricao_familia,
       l.codigo_linha,
       l.descricao nome_linha,
       l.codigo_linha || ' - ' || l.descricao descricao_linha,
       s.codigo_produto,
       s.descricao_produto,
       s.codigo_empresa,
       s.estoque_peso,
       s.estoque_caixa,
       s.pedido_peso,
       s.pedido_caixa,
       s.producao_dia_peso,
       s.producao_dia_caixa,
       s.peso_bloqueado,
       s.quantidade_bloqueada,
       CASE WHEN :desconsidera_producao_dia = 1 THEN s.disponivel_peso ELSE s.disponivel_peso_producao END disponivel_peso,
       CASE WHEN :desconsidera_producao_dia = 1 THEN s.disponivel_caixa ELSE s.disponivel_caixa_producao END disponivel_caixa
  FROM (SELECT t.codigo_empresa,
               t.sequencial_produto,
               c.codigo_produto,
               c.descricao_produto,
               c.codigo_familia,
               c.codigo_linha,
               SUM(t.peso_estoque) estoque_peso,
               SUM(t.quantidade_estoque) estoque_caixa,
               SUM(t.peso_reservado_produto) pedido_peso,
               SUM(t.quantidade_reservada_produto) pedido_caixa,
               SUM(t.peso_dia) producao_dia_peso,
               SUM(t.quantidade_dia) producao_dia_caixa,
               SUM(t.peso_disponivel) disponivel_peso,
               SUM(t.quantidade_disponivel) disponivel_caixa,
               SUM(t.peso_bloqueado) peso_bloqueado,
               SUM(t.quantidade_bloqueada) quantidade_bloqueada,
               SUM(t.peso_disponivel_producao) disponivel_peso_producao,
               SUM(t.qtde_disponivel_producao) disponivel_caixa_producao
          FROM (SELECT cp.sequencial_produto,
                       cp.codigo_material,
                       cp.codigo_produto,
                       cp.descricao descricao_produto,
                       cp.codigo_linha,
                       cm.codigo_familia
                  FROM VELKA_VEN.PRODUTO cp,
                       VELKA_MAT.MATERIAL cm
                 WHERE cm.codigo_material = cp.codigo_material
                   AND cm.tipo_material = 'P'
                   AND cp.codigo_produto IN (SELECT ca.numero FROM VELKA.CLAUSULA_IN ca WHERE ca.chave = 99)) c,
               TABLE(VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL_VENDAS(c.codigo_material, TRUNC(SYSDATE), NVL(:data_entrega, TRUNC(SYSDATE)))) t
         WHERE t.sequencial_produto = c.sequencial_produto
           AND t.codigo_empresa IN (SELECT ep.codigo_empresa FROM VELKA.EMPRESAS_PERMITIDAS ep)
           AND (t.peso_estoque <> 0 OR t.peso_reservado_produto <> 0)
         GROUP BY t.codigo_empresa, t.sequencial_produto, c.codigo_produto, c.descricao_produto,
                  c.codigo_familia, c.codigo_linha) s,
       VELKA_MAT.FAMILIA f,
       VELKA_VEN.LINHA l
 WHERE f.codigo_familia = s.codigo_familia
   AND l.codigo_linha = s.codigo_linha
 ORDER BY f.nome, l.descricao, s.descricao_produto, s.codigo_empresa)SQL";

// Street and number are joined under the alias ENDERECO, so the caller reads one address field.
// Oracle treats a null in a concatenation as empty text, so a client without a number still gets
// the street, followed by a blank.
const char* const kSqlCliente =
    "SELECT /*PRG #7662*/ CONTATO, E_MAIL, FONE, FAX, ENDERECO || ' ' || NUMERO ENDERECO, BAIRRO, CIDADE, CEP, UF "
    "FROM VELKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :codigo_cliente";

}  // namespace stock_query
