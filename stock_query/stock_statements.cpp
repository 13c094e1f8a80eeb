/*
 * Keeps the Oracle SQL of the stock screen and turns the screen's filter into named parameters for
 * three grid queries: the listing, its order detail and the refresh of one row. The listing and
 * the detail each join a physical and a quota part with UNION ALL, and a base letter sent as a
 * parameter empties the part not wanted. The builders share one conversion for that letter and one
 * for the delivery date, so the queries agree on both. Before the listing or the detail runs,
 * VELKA.CLAUSULA_IN must hold the chosen warehouses under key 1 and VELKA.EMPRESAS_PERMITIDAS the
 * permitted companies.
 */
#include "stock_query/stock_statements.h"

namespace stock_query {

// Both parts return the same columns in the same order; the physical part lists stock for base
// "F", the quota part the quota in force for base "C". Each candidate product is joined with the
// stock function's rows of its material that are its own, so the candidate rules run once.
const char* const kSqlConsulta = R"SQL(SELECT 0 id_disponibilidade_produto,
       f.codigo_familia,
       f.nome descricao_familia,
       l.codigo_linha,
       l.descricao descricao_linha,
       s.codigo_produto,
       s.descricao_produto,
       s.unidade_medida,
       s.sequencial_produto,
       s.codigo_material,
       s.codigo_empresa,
       s.estoque_peso,
       s.estoque_caixa,
       s.pedido_peso,
       s.pedido_caixa,
       s.producao_dia_peso,
       s.producao_dia_caixa,
       s.disponivel_peso,
       s.disponivel_caixa,
       s.peso_bloqueado,
       s.quantidade_bloqueada,
       s.disponivel_peso_producao,
       s.disponivel_caixa_producao,
       0 cota_peso,
       0 cota_caixa,
       0 cota_peso_campanha,
       0 cota_caixa_campanha,
       0 cota_peso_venda,
       0 cota_caixa_venda,
       0 cota_peso_disponivel,
       0 cota_caixa_disponivel,
       0 preco_medio
  FROM (SELECT t.codigo_empresa,
               t.sequencial_produto,
               c.codigo_produto,
               c.descricao_produto,
               c.unidade_medida,
               c.codigo_material,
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
                       NVL(cp.codigo_unidade_peso, cp.codigo_unidade_medida) unidade_medida,
                       cp.codigo_linha,
                       cm.codigo_familia
                  FROM VELKA_VEN.PRODUTO cp,
                       VELKA_MAT.MATERIAL cm
                 WHERE :base_estoque_comercial = 'F'
                   AND cm.codigo_material = cp.codigo_material
                   AND cm.tipo_material = 'P'
                   AND NVL(cp.principal, 1) = 1
                   AND (cm.codigo_almoxarifado IN (SELECT ca.numero FROM VELKA.CLAUSULA_IN ca WHERE ca.chave = 1)
                        OR EXISTS (SELECT 1
                                     FROM VELKA_VEN.ESTOQUE_RESERVADO er,
                                          VELKA_VEN.ITEM_PEDIDO ir,
                                          VELKA_VEN.PEDIDO pr
                                    WHERE er.sequencial_produto_principal = cp.sequencial_produto
                                      AND ir.sequencial_item_pedido = er.sequencial_item_pedido
                                      AND pr.sequencial_pedido = ir.sequencial_pedido
                                      AND NVL(pr.data_entrega, pr.data_emissao) <= NVL(:data_entrega, TRUNC(SYSDATE))))) c,
               TABLE(VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL_VENDAS(c.codigo_material, TRUNC(SYSDATE), NVL(:data_entrega, TRUNC(SYSDATE)))) t
         WHERE t.sequencial_produto = c.sequencial_produto
           AND t.codigo_empresa IN (SELECT ep.codigo_empresa FROM VELKA.EMPRESAS_PERMITIDAS ep)
           AND (t.peso_estoque <> 0 OR t.peso_reservado_produto <> 0)
         GROUP BY t.codigo_empresa, t.sequencial_produto, c.codigo_produto, c.descricao_produto, c.unidade_medida,
                  c.codigo_material, c.codigo_familia, c.codigo_linha) s,
       VELKA_MAT.FAMILIA f,
       VELKA_VEN.LINHA l
 WHERE f.codigo_familia = s.codigo_familia
   AND l.codigo_linha = s.codigo_linha
UNION ALL
SELECT q.id_disponibilidade_produto,
       q.codigo_familia,
       q.descricao_familia,
       q.codigo_linha,
       q.descricao_linha,
       q.codigo_produto,
       q.descricao_produto,
       q.unidade_medida,
       q.sequencial_produto,
       q.codigo_material,
       q.codigo_empresa,
       0 estoque_peso,
       0 estoque_caixa,
       0 pedido_peso,
       0 pedido_caixa,
       0 producao_dia_peso,
       0 producao_dia_caixa,
       0 disponivel_peso,
       0 disponivel_caixa,
       0 peso_bloqueado,
       0 quantidade_bloqueada,
       0 disponivel_peso_producao,
       0 disponivel_caixa_producao,
       CASE WHEN q.cota_estoque_segmentar = 'P' THEN NVL(q.peso, 0)
            ELSE VELKA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO(q.sequencial_produto, q.codigo_empresa, :data_entrega, q.codigo_almoxarifado)
       END cota_peso,
       q.cota_caixa,
       q.cota_peso_campanha,
       q.cota_caixa_campanha,
       CASE WHEN q.cota_estoque_segmentar = 'P' THEN NVL(q.peso_venda, 0)
            ELSE NVL(h.peso_item, 0)
       END cota_peso_venda,
       q.cota_caixa_venda,
       CASE WHEN q.cota_estoque_segmentar = 'P' THEN NVL(q.peso, 0) - NVL(q.peso_venda, 0)
            ELSE NVL(VELKA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO(q.sequencial_produto, q.codigo_empresa, :data_entrega, q.codigo_almoxarifado) - h.peso_item, 0)
       END cota_peso_disponivel,
       q.cota_caixa_disponivel,
       CASE WHEN NVL(h.peso_total, 0) = 0 THEN 0 ELSE h.valor / h.peso_total END preco_medio
  FROM (SELECT dp.id_disponibilidade_produto,
               f.codigo_familia,
               f.nome descricao_familia,
               l.codigo_linha,
               l.descricao descricao_linha,
               p.codigo_produto,
               p.descricao descricao_produto,
               NVL(p.codigo_unidade_peso, p.codigo_unidade_medida) unidade_medida,
               p.sequencial_produto,
               m.codigo_material,
               dv.codigo_empresa,
               m.codigo_almoxarifado,
               pa.cota_estoque_segmentar,
               dp.peso,
               dp.peso_venda,
               NVL(dp.quantidade, 0) cota_caixa,
               NVL(dp.quantidade_campanha, 0) + NVL(rc.quantidade_reservada, 0) cota_caixa_campanha,
               NVL(dp.peso_campanha, 0) + NVL(rc.peso_reservado, 0) cota_peso_campanha,
               SUM(CASE WHEN pa.cota_estoque_segmentar = 'P' THEN NVL(dp.quantidade_venda, 0)
                        ELSE NVL(dr.vendido, 0) + NVL(ds.vendido, 0)
                   END) cota_caixa_venda,
               NVL(dp.quantidade, 0)
                 - SUM(CASE WHEN pa.cota_estoque_segmentar = 'P'
                            THEN NVL(dp.quantidade_venda, 0) + NVL(dp.quantidade_campanha, 0) + NVL(rc.quantidade_reservada, 0)
                            ELSE NVL(dr.vendido, 0) + NVL(ds.vendido, 0)
                       END) cota_caixa_disponivel
          FROM VELKA_VEN.DISPONIBILIDADE_VENDA dv
          JOIN VELKA_VEN.DISPONIBILIDADE_PRODUTO dp ON dp.id_disponibilidade_venda = dv.id_disponibilidade_venda
          JOIN VELKA_VEN.PRODUTO p ON p.sequencial_produto = dp.sequencial_produto
          JOIN VELKA_MAT.MATERIAL m ON m.codigo_material = p.codigo_material
          JOIN VELKA_MAT.FAMILIA f ON f.codigo_familia = m.codigo_familia
          JOIN VELKA_VEN.LINHA l ON l.codigo_linha = p.codigo_linha
          JOIN VELKA_VEN.PARAMETROS pa ON pa.codigo_empresa = dv.codigo_empresa
          LEFT JOIN VELKA_VEN.DISPONIBILIDADE_REGIAO dr ON dr.id_disponibilidade_produto = dp.id_disponibilidade_produto
          LEFT JOIN VELKA_VEN.DISPONIBILIDADE_SETOR ds ON ds.id_disponibilidade_produto = dp.id_disponibilidade_produto
          LEFT JOIN (SELECT cf.codigo_empresa,
                            ci.sequencial_produto,
                            SUM(ci.quantidade_disponivel) quantidade_reservada,
                            SUM(ci.quantidade_disponivel * pc.peso_liquido) peso_reservado
                       FROM VELKA_VEN.CAMPANHA_FIFO cf
                       JOIN VELKA_VEN.CAMPANHA_FIFO_ITEM ci ON ci.id_campanha_fifo = cf.id_campanha_fifo
                       JOIN VELKA_VEN.PRODUTO pc ON pc.sequencial_produto = ci.sequencial_produto
                       JOIN VELKA_VEN.PARAMETROS pf ON pf.codigo_empresa = cf.codigo_empresa
                      WHERE :id_campanha_fifo = 0
                        AND pf.fifo_descontar_qtd_reservada = 1
                        AND cf.codigo_empresa IN (SELECT ep.codigo_empresa FROM VELKA.EMPRESAS_PERMITIDAS ep)
                        AND cf.codigo_empresa IN (SELECT al.codigo_empresa
                                                    FROM VELKA_MAT.ALMOXARIFADO al
                                                   WHERE al.codigo_almoxarifado IN (SELECT ca.numero FROM VELKA.CLAUSULA_IN ca WHERE ca.chave = 1))
                        AND CASE WHEN pf.tipo_validacao_cota = 'U'
                                 THEN (SELECT MAX(du.data)
                                         FROM VELKA_VEN.DISPONIBILIDADE_VENDA du
                                        WHERE du.codigo_empresa = cf.codigo_empresa
                                          AND NVL(du.id_campanha_fifo, 0) = 0
                                          AND du.data <= TRUNC(SYSDATE))
                                 ELSE TRUNC(SYSDATE)
                            END BETWEEN cf.data_vigencia_inicial AND cf.data_vigencia_final
                      GROUP BY cf.codigo_empresa, ci.sequencial_produto
                     HAVING SUM(ci.quantidade_disponivel) > 0) rc
                 ON rc.codigo_empresa = dv.codigo_empresa
                AND rc.sequencial_produto = dp.sequencial_produto
         WHERE :base_estoque_comercial = 'C'
           AND m.tipo_material = 'P'
           AND m.situacao = 'D'
           AND NVL(p.principal, 1) = 1
           AND dv.codigo_empresa IN (SELECT ep.codigo_empresa FROM VELKA.EMPRESAS_PERMITIDAS ep)
           AND dv.codigo_empresa IN (SELECT al.codigo_empresa
                                       FROM VELKA_MAT.ALMOXARIFADO al
                                      WHERE al.codigo_almoxarifado IN (SELECT ca.numero FROM VELKA.CLAUSULA_IN ca WHERE ca.chave = 1))
           AND NVL(dv.id_campanha_fifo, 0) = :id_campanha_fifo
           AND (:sequencial_regiao_venda = 0 OR dr.sequencial_regiao_venda = :sequencial_regiao_venda)
           AND (:sequencial_setor_venda = 0 OR ds.sequencial_setor_venda = :sequencial_setor_venda)
           AND ((pa.tipo_validacao_cota = 'D' AND dv.data = TRUNC(SYSDATE))
             OR (pa.tipo_validacao_cota = 'U'
                 AND dv.data = (SELECT MAX(du.data)
                                  FROM VELKA_VEN.DISPONIBILIDADE_VENDA du
                                 WHERE du.data <= TRUNC(SYSDATE)
                                   AND NVL(du.id_campanha_fifo, 0) = :id_campanha_fifo
                                   AND du.codigo_empresa IN (SELECT al.codigo_empresa
                                                               FROM VELKA_MAT.ALMOXARIFADO al
                                                              WHERE al.codigo_almoxarifado IN (SELECT ca.numero FROM VELKA.CLAUSULA_IN ca WHERE ca.chave = 1)))))
         GROUP BY dp.id_disponibilidade_produto, f.codigo_familia, f.nome, l.codigo_linha, l.descricao,
                  p.codigo_produto, p.descricao, p.codigo_unidade_peso, p.codigo_unidade_medida,
                  p.sequencial_produto, m.codigo_material, dv.codigo_empresa, m.codigo_almoxarifado,
                  pa.cota_estoque_segmentar, dp.quantidade, dp.peso, dp.peso_venda, dp.quantidade_campanha,
                  dp.peso_campanha, rc.quantidade_reservada, rc.peso_reservado) q
  LEFT JOIN (SELECT pe.codigo_empresa,
                    ip.sequencial_produto,
                    SUM(NVL(ROUND(ip.valor_unitario *
                          CASE WHEN ip.expedido = 1 AND ip.tipo_unidade_medida = 'U' THEN
                                 CASE WHEN NVL(pp.codigo_unidade_peso, pp.codigo_unidade_medida) = 'KG' THEN
                                        CASE WHEN NVL(ip.quantidade_peso, 0) = 0 THEN ip.quantidade * pp.peso_liquido ELSE ip.quantidade_peso END
                                      ELSE
                                        CASE WHEN NVL(ip.quantidade_expedido, 0) = 0 THEN ip.quantidade ELSE ip.quantidade_expedido END
                                 END
                               WHEN ip.expedido = 1 THEN
                                 CASE WHEN NVL(ip.quantidade_peso, 0) = 0 THEN ip.quantidade ELSE ip.quantidade_peso END
                               WHEN ip.tipo_unidade_medida = 'U' THEN
                                 CASE WHEN NVL(pp.codigo_unidade_peso, pp.codigo_unidade_medida) = 'KG' THEN ip.quantidade * NVL(ip.peso_medio_estoque, pp.peso_liquido)
                                      ELSE ip.quantidade
                                 END
                               ELSE ip.quantidade
                          END, 2), 0)) valor,
                    SUM(CASE WHEN ip.expedido = 1 THEN
                               CASE WHEN NVL(ip.quantidade_peso, 0) = 0 THEN ip.quantidade ELSE ip.quantidade_peso END
                             WHEN ip.tipo_unidade_medida = 'U' THEN ip.quantidade * NVL(ip.peso_medio_estoque, NVL(pp.peso_liquido, 0))
                             ELSE ip.quantidade
                        END) peso_total,
                    SUM(CASE WHEN ip.expedido = 1 THEN
                               CASE WHEN ip.tipo_unidade_medida = 'U' THEN ip.quantidade_original * NVL(ip.peso_medio_estoque, NVL(pp.peso_liquido, 0))
                                    ELSE ip.quantidade_original
                               END
                             WHEN ip.tipo_unidade_medida = 'U' THEN ip.quantidade * NVL(ip.peso_medio_estoque, NVL(pp.peso_liquido, 0))
                             ELSE ip.quantidade
                        END) peso_item
               FROM VELKA_VEN.PEDIDO pe
               JOIN VELKA_VEN.ITEM_PEDIDO ip ON ip.sequencial_pedido = pe.sequencial_pedido
               JOIN VELKA_VEN.PRODUTO pp ON pp.sequencial_produto = ip.sequencial_produto
              WHERE :base_estoque_comercial = 'C'
                AND pe.data_emissao >= TRUNC(SYSDATE)
                AND pe.data_emissao < TRUNC(SYSDATE) + 1
                AND pe.situacao <> 'C'
                AND pe.codigo_empresa IN (SELECT ep.codigo_empresa FROM VELKA.EMPRESAS_PERMITIDAS ep)
                AND pe.codigo_empresa IN (SELECT al.codigo_empresa
                                            FROM VELKA_MAT.ALMOXARIFADO al
                                           WHERE al.codigo_almoxarifado IN (SELECT ca.numero FROM VELKA.CLAUSULA_IN ca WHERE ca.chave = 1))
              GROUP BY pe.codigo_empresa, ip.sequencial_produto) h
         ON h.codigo_empresa = q.codigo_empresa
        AND h.sequencial_produto = q.sequencial_produto
 WHERE q.cota_caixa > 0
    OR q.cota_caixa_venda > 0
 ORDER BY codigo_familia, codigo_linha, codigo_produto)SQL";

// The inner parts give the raw figures of each item; the outer level derives the box, weight and
// cut columns that both bases share and the two totals over every row listed.
const char* const kSqlConsultaDetalhe = R"SQL(SELECT /*PRG #7654*/ d.*,
       CASE WHEN NVL(d.caixa_vendida, 0) = 0 AND d.quantidade_pedido_peso > 0 THEN 1
            ELSE d.caixa_vendida
       END quantidade_pedido_caixa,
       SUM(ROUND(CASE WHEN d.tipo_unidade = 'U' THEN d.quantidade_pendente
                      ELSE d.quantidade_pendente / CASE WHEN NVL(d.peso_medio, 0) = 0 THEN 1 ELSE d.peso_medio END
                 END, 0)) OVER () quantidade_pedido_caixa_total,
       SUM(ROUND(CASE WHEN d.tipo_unidade = 'U' THEN d.quantidade_pendente * CASE WHEN NVL(d.peso_medio, 0) = 0 THEN 1 ELSE d.peso_medio END
                      ELSE d.quantidade_pendente
                 END, 3)) OVER () quantidade_pedido_peso_total,
       CASE WHEN CASE WHEN d.tipo_unidade = 'P' THEN d.quantidade_corte
                      ELSE ROUND(d.quantidade_corte * d.peso_medio_estoque, 3)
                 END > 0
            THEN CASE WHEN d.tipo_unidade = 'P' THEN d.quantidade_corte
                      ELSE ROUND(d.quantidade_corte * d.peso_medio_estoque, 3)
                 END
       END peso_corte_nulo,
       CASE WHEN CASE WHEN d.tipo_unidade = 'U' THEN d.quantidade_corte
                      ELSE ROUND(d.quantidade_corte / CASE WHEN NVL(d.peso_medio_estoque, 0) = 0 THEN 1 ELSE d.peso_medio_estoque END + 0.499, 0)
                 END > 0
            THEN CASE WHEN d.tipo_unidade = 'U' THEN d.quantidade_corte
                      ELSE ROUND(d.quantidade_corte / CASE WHEN NVL(d.peso_medio_estoque, 0) = 0 THEN 1 ELSE d.peso_medio_estoque END + 0.499, 0)
                 END
       END qtde_corte_nulo
  FROM (SELECT x.*,
               CASE WHEN :base_estoque_comercial = 'C' THEN x.quantidade
                    WHEN x.tipo_unidade = 'U' THEN x.quantidade
                    WHEN x.tipo_unidade = 'P' THEN TRUNC(ROUND(x.quantidade / CASE WHEN NVL(x.peso_medio, 0) = 0 THEN 1 ELSE x.peso_medio END, 1))
                    ELSE x.quantidade
               END caixa_vendida,
               CASE WHEN :base_estoque_comercial = 'C' THEN x.peso_item
                    WHEN x.tipo_unidade = 'P' THEN x.quantidade
                    WHEN x.tipo_unidade = 'U' THEN ROUND(x.quantidade * CASE WHEN NVL(x.peso_medio, 0) = 0 THEN 1 ELSE x.peso_medio END, 3)
               END quantidade_pedido_peso
          FROM (SELECT pe.codigo_empresa,
                       pe.sequencial_pedido,
                       pe.numero_pedido,
                       pe.data_emissao,
                       NVL(pe.data_entrega, pe.data_emissao) data_entrega,
                       pe.codigo_cliente,
                       cl.nome_fantazia razao_social_cliente,
                       cl.cidade,
                       cl.codigo_cidade,
                       pe.codigo_representante,
                       re.razao_social razao_social_representante,
                       ip.sequencial_item_pedido,
                       NVL(er.sequencial_produto_principal, ip.sequencial_produto) sequencial_produto,
                       ip.tipo_unidade_medida tipo_unidade,
                       ip.quantidade,
                       ip.quantidade_corte,
                       ip.valor_unitario,
                       ip.valor_unitario_tabela,
                       ip.valor_unitario * ip.quantidade
                         * CASE WHEN ip.tipo_unidade_medida = 'U'
                                THEN CASE WHEN NVL(pr.peso_liquido, 0) = 0 THEN 1 ELSE pr.peso_liquido END
                                ELSE 1
                           END valor_total,
                       pe.id_equipe_venda,
                       pe.sequencial_romaneio,
                       pe.usuario_digitacao,
                       fu.verifica_estoque valida_cota_estoque,
                       NVL(pr.codigo_unidade_peso, pr.codigo_unidade_medida) unidade_medida,
                       ip.quantidade - VELKA_VEN.PKG_ITEM_PEDIDO.VOLUMETOTALEXPEDIDO(ip.sequencial_item_pedido, ip.tipo_unidade_medida) quantidade_pendente,
                       pe.sequencial_pedido || '|' || ip.sequencial_item_pedido || '|' || er.sequencial_produto_principal chave,
                       VELKA_VEN.PKG_ITEM_PEDIDO.VOLUMETOTALEXPEDIDO(ip.sequencial_item_pedido, 'U') quantidade_expedido_caixa,
                       VELKA_VEN.PKG_ITEM_PEDIDO.VOLUMETOTALEXPEDIDO(ip.sequencial_item_pedido, 'P') quantidade_expedido_peso,
                       DECODE(pe.situacao, 'E', 'Aguardando Aprovação', 'A', 'Aprovado', '') situacao,
                       NVL(ip.peso_medio_estoque,
                           ROUND(er.quantidade_reservada_peso / NULLIF(er.quantidade_reservada, 0), 3)) peso_medio,
                       0 peso_item,
                       ip.peso_medio_estoque,
                       NVL(ip.id_campanha_fifo, 0) id_campanha_fifo
                  FROM VELKA_VEN.ITEM_PEDIDO ip
                  JOIN VELKA_VEN.PEDIDO pe ON pe.sequencial_pedido = ip.sequencial_pedido
                  JOIN VELKA_FIN.CLIENTE cl ON cl.codigo_cliente = pe.codigo_cliente
                  JOIN VELKA_FIN.REPRESENTANTE re ON re.codigo_representante = pe.codigo_representante
                  JOIN VELKA_VEN.PRODUTO pr ON pr.sequencial_produto = ip.sequencial_produto
                  JOIN VELKA_MAT.MATERIAL m ON m.codigo_material = pr.codigo_material
                  JOIN VELKA_MAT.FAMILIA f ON f.codigo_familia = m.codigo_familia
                  JOIN VELKA_VEN.LINHA l ON l.codigo_linha = pr.codigo_linha
                  JOIN VELKA_MAT.ESTADO es ON es.uf = cl.uf
                  JOIN VELKA_VEN.ITEM_GRUPO_ICMS ig ON ig.sequencial_categoria_pedido = pe.sequencial_categoria_pedido
                                                   AND ig.sequencial_grupo_icms = pr.sequencial_grupo_icms
                                                   AND ig.destino = es.codigo_regiao_uf
                  LEFT JOIN VELKA_VEN.ESTOQUE_RESERVADO er ON er.sequencial_item_pedido = ip.sequencial_item_pedido
                  LEFT JOIN VELKA_RH.FUNCIONARIO fu ON fu.username = pe.usuario_digitacao
                 WHERE :base_estoque_comercial = 'F'
                   AND pr.codigo_produto = :codigo_produto
                   AND NVL(ip.id_campanha_fifo, 0) = :id_campanha_fifo
                   AND (:sequencial_pedido = 0 OR pe.sequencial_pedido = :sequencial_pedido)
                   AND pe.codigo_empresa IN (SELECT al.codigo_empresa
                                               FROM VELKA_MAT.ALMOXARIFADO al
                                              WHERE al.codigo_almoxarifado IN (SELECT ca.numero FROM VELKA.CLAUSULA_IN ca WHERE ca.chave = 1))
                   AND (ip.quantidade > 0 OR ip.quantidade_corte > 0)
                   AND ((ip.modo_embarque = 'B' AND ip.gera_saida_estoque = 1)
                     OR (ip.modo_embarque = 'L' AND pe.expedido = 0))
                   AND NVL(pe.data_entrega, pe.data_emissao) <= NVL(:data_entrega, TRUNC(SYSDATE))
                   AND pe.situacao NOT IN ('C', 'F', 'R')
                UNION ALL
                SELECT pe.codigo_empresa,
                       pe.sequencial_pedido,
                       pe.numero_pedido,
                       pe.data_emissao,
                       NVL(pe.data_entrega, pe.data_emissao) data_entrega,
                       pe.codigo_cliente,
                       cl.nome_fantazia razao_social_cliente,
                       cl.cidade,
                       cl.codigo_cidade,
                       pe.codigo_representante,
                       re.razao_social razao_social_representante,
                       ip.sequencial_item_pedido,
                       ip.sequencial_produto,
                       ip.tipo_unidade_medida tipo_unidade,
                       ip.quantidade,
                       ip.quantidade_corte,
                       ip.valor_unitario,
                       ip.valor_unitario_tabela,
                       ip.valor_unitario * ip.quantidade
                         * CASE WHEN ip.tipo_unidade_medida = 'U'
                                THEN CASE WHEN NVL(pr.peso_liquido, 0) = 0 THEN 1 ELSE pr.peso_liquido END
                                ELSE 1
                           END valor_total,
                       pe.id_equipe_venda,
                       pe.sequencial_romaneio,
                       pe.usuario_digitacao,
                       fu.verifica_estoque valida_cota_estoque,
                       NVL(pr.codigo_unidade_peso, pr.codigo_unidade_medida) unidade_medida,
                       ip.quantidade - VELKA_VEN.PKG_ITEM_PEDIDO.VOLUMETOTALEXPEDIDO(ip.sequencial_item_pedido, ip.tipo_unidade_medida) quantidade_pendente,
                       pe.sequencial_pedido || '|' || ip.sequencial_item_pedido chave,
                       CASE WHEN ip.modo_embarque = 'L' THEN VELKA_VEN.PKG_ITEM_PEDIDO.VOLUMETOTALEXPEDIDO(ip.sequencial_item_pedido, 'U')
                            ELSE ip.quantidade_expedido
                       END quantidade_expedido_caixa,
                       CASE WHEN ip.modo_embarque = 'L' THEN VELKA_VEN.PKG_ITEM_PEDIDO.VOLUMETOTALEXPEDIDO(ip.sequencial_item_pedido, 'P')
                            ELSE ip.quantidade_peso
                       END quantidade_expedido_peso,
                       DECODE(pe.situacao, 'E', 'Aguardando Aprovação', 'A', 'Aprovado', 'F', 'Faturado', '') situacao,
                       pr.peso_liquido peso_medio,
                       CASE WHEN ip.expedido = 1 THEN ip.quantidade_original ELSE ip.quantidade END
                         * CASE WHEN ip.tipo_unidade_medida = 'U' THEN NVL(ip.peso_medio_estoque, NVL(pr.peso_liquido, 0))
                                ELSE 1
                           END peso_item,
                       ip.peso_medio_estoque,
                       NVL(ip.id_campanha_fifo, 0) id_campanha_fifo
                  FROM VELKA_VEN.DISPONIBILIDADE_VENDIDA dv
                  JOIN VELKA_VEN.ITEM_PEDIDO ip ON ip.sequencial_item_pedido = dv.sequencial_item_pedido
                  JOIN VELKA_VEN.PEDIDO pe ON pe.sequencial_pedido = ip.sequencial_pedido
                  JOIN VELKA_FIN.CLIENTE cl ON cl.codigo_cliente = pe.codigo_cliente
                  JOIN VELKA_FIN.REPRESENTANTE re ON re.codigo_representante = pe.codigo_representante
                  JOIN VELKA_VEN.PRODUTO pr ON pr.sequencial_produto = ip.sequencial_produto
                  LEFT JOIN VELKA_RH.FUNCIONARIO fu ON fu.username = pe.usuario_digitacao
                 WHERE :base_estoque_comercial = 'C'
                   AND dv.id_disponibilidade_produto = :id_disponibilidade_produto
                   AND pr.codigo_produto = :codigo_produto
                   AND NVL(ip.id_campanha_fifo, 0) = :id_campanha_fifo
                   AND (:sequencial_pedido = 0 OR pe.sequencial_pedido = :sequencial_pedido)
                   AND pe.codigo_empresa IN (SELECT ep.codigo_empresa FROM VELKA.EMPRESAS_PERMITIDAS ep)
                   AND pe.codigo_empresa IN (SELECT al.codigo_empresa
                                               FROM VELKA_MAT.ALMOXARIFADO al
                                              WHERE al.codigo_almoxarifado IN (SELECT ca.numero FROM VELKA.CLAUSULA_IN ca WHERE ca.chave = 1))) x) d
 ORDER BY d.sequencial_produto, d.data_entrega, d.numero_pedido)SQL";

// Limited to the one product and company of the row it refreshes, with the physical part's
// conditions, so that the row gets its own figures.
const char* const kSqlAtualizaGrid = R"SQL(SELECT SUM(s.peso_estoque) estoque_peso,
       SUM(s.quantidade_estoque) estoque_caixa,
       SUM(s.peso_reservado_produto) pedido_peso,
       SUM(s.quantidade_reservada_produto) pedido_caixa,
       SUM(s.peso_dia) producao_dia_peso,
       SUM(s.quantidade_dia) producao_dia_caixa,
       SUM(s.peso_disponivel) disponivel_peso,
       SUM(s.quantidade_disponivel) disponivel_caixa,
       SUM(s.peso_bloqueado) peso_bloqueado,
       SUM(s.quantidade_bloqueada) quantidade_bloqueada,
       SUM(s.peso_disponivel_producao) disponivel_peso_producao,
       SUM(s.qtde_disponivel_producao) disponivel_caixa_producao
  FROM TABLE(VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL_VENDAS(:codigo_material, TRUNC(SYSDATE), NVL(:data_entrega, TRUNC(SYSDATE)))) s
 WHERE s.sequencial_produto = :sequencial_produto
   AND s.codigo_empresa = :codigo_empresa
   AND s.codigo_empresa IN (SELECT ep.codigo_empresa FROM VELKA.EMPRESAS_PERMITIDAS ep)
   AND (s.peso_estoque <> 0 OR s.peso_reservado_produto <> 0))SQL";

// The constant row with id 0 keeps the list from being empty when no campaign is in force, and 0
// is the value the listing and the detail match against orders and quotas without a campaign. A
// campaign is in force on both its first and its last day, because the day at midnight is compared
// with BETWEEN. Sorting puts the constant row first as long as the campaigns' id_faixa_fifo is
// above 0; on a tie at 0 its null date sorts last, as Oracle does in ascending order.
const char* const kSqlCampanhaFIFO = R"SQL(SELECT 0 id_faixa_fifo,
       0 id_campanha_fifo,
       'Nenhuma' descricao,
       NULL data_vigencia_inicial
  FROM DUAL
UNION ALL
SELECT cf.id_faixa_fifo,
       cf.id_campanha_fifo,
       '(' || cf.id_campanha_fifo || ') ' || cf.descricao descricao,
       cf.data_vigencia_inicial
  FROM VELKA_VEN.CAMPANHA_FIFO cf
 WHERE cf.codigo_empresa = :codigo_empresa
   AND TRUNC(SYSDATE) BETWEEN cf.data_vigencia_inicial AND cf.data_vigencia_final
 ORDER BY id_faixa_fifo, data_vigencia_inicial)SQL";

// Finds the job by the procedure name inside its text, so the job number need not be known. The
// job text is upper-cased before the comparison, so the pattern has to stay in capitals to match
// at all. No row means that no job calls the procedure, while a row with a null date means that
// the job has not yet completed a run. If several jobs match, the lowest job number comes first.
// The session needs read access to the dictionary view DBA_JOBS.
const char* const kSqlUltimaAtualizacaoEstoque = R"SQL(SELECT j.last_date
  FROM DBA_JOBS j
 WHERE UPPER(j.what) LIKE '%VELKA_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO%'
 ORDER BY j.job)SQL";

// Reads back the base letter that kSqlAtualizaBaseEstoque stores for the user. An unknown user
// gives no row, whereas a user with nothing stored gives a row with a null, so a caller has to
// handle the two cases apart. The name is compared exactly, including upper and lower case.
const char* const kSqlFuncionario =
    "SELECT BASE_ESTOQUE_COMERCIAL FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = :usuario";

// Stores the user's base letter, in the form BaseEstoque returns it, since the listing compares it
// with 'F' and 'C' and would show nothing for another letter. An unknown user updates zero rows
// and raises no error, so the affected row count is the one sign of it. The text has no commit;
// other sessions see the new value once the surrounding transaction is committed.
const char* const kSqlAtualizaBaseEstoque =
    "UPDATE VELKA_RH.FUNCIONARIO SET BASE_ESTOQUE_COMERCIAL = :base_estoque_comercial WHERE USERNAME = :usuario";

// Gives the company's own settings, with no row when the company has no parameters. The listing
// also reads COTA_ESTOQUE_SEGMENTAR for itself, company by company: with 'P' it takes the sold
// figures stored on the quota's product row, and otherwise it takes boxes from the region and
// sector rows and weight from today's orders. The letters 'R' and 'S' matter to
// ParametrosConsulta, which looks for them in the filter's field of the same name.
const char* const kSqlParametroVenda =
    "SELECT CORTE_AUTOMATICO_PEDIDO, COTA_ESTOQUE_SEGMENTAR FROM VELKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa";

// Reads the same parameter row as kSqlParametroVenda. A missing company gives no row and an unset
// default gives a null, so neither case can be taken for a warehouse code. The code is not joined
// to the warehouse table here; kSqlAlmoxarifadoExiste can tell whether it is still registered.
const char* const kSqlAlmoxarifadoPadrao =
    "SELECT ALMOXARIFADO_PADRAO FROM VELKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa";

// Lists all the company's warehouses, whatever their ATIVO value, in code order. The two literals
// are joined by the compiler, so the space that ends the first one is needed: without it the
// parameter name would run into ORDER and the statement would no longer parse as meant.
const char* const kSqlAlmoxarifadosEmpresa =
    "SELECT CODIGO_ALMOXARIFADO FROM VELKA_MAT.ALMOXARIFADO WHERE CODIGO_EMPRESA = :codigo_empresa "
    "ORDER BY CODIGO_ALMOXARIFADO";

// ROWNUM caps the result at one row, so the caller can read the settings without a key. The table
// is thus treated as holding a single row: there is no ORDER BY, and with more rows Oracle would
// be free to return whichever it meets first. An empty table gives no row.
const char* const kSqlConfigEstoque =
    "SELECT ESTOQUE_AUTOMATICO, ESTOQUE_ON_LINE FROM VELKA.CONFIG_VELKA WHERE ROWNUM <= 1";

// Answers by the presence of a row, and ROWNUM lets Oracle stop at the first campaign it finds.
// Company and dates play no part, so this can return a row while kSqlCampanhaFIFO, which asks for
// campaigns of one company in force today, still lists nothing but its 'Nenhuma' row.
const char* const kSqlExisteCampanha = "SELECT 1 FROM VELKA_VEN.CAMPANHA_FIFO WHERE ROWNUM <= 1";

// The answer is whether a row comes back, as the selected 1 carries no data. The code alone is
// tested, without company or ATIVO, so a positive answer does not mean that
// kSqlPesquisaAlmoxarifado would offer the same warehouse.
const char* const kSqlAlmoxarifadoExiste =
    "SELECT 1 FROM VELKA_MAT.ALMOXARIFADO WHERE CODIGO_ALMOXARIFADO = :codigo_almoxarifado";

// Offers the warehouses of the session's current company, provided that it is also a permitted
// one, minus the codes listed under key 3 of VELKA.CLAUSULA_IN. That list must be filled or
// cleared before the search: leftover codes would hide warehouses, an empty list hides none, and a
// single null in it would make NOT IN reject every row. ATIVO is returned but not filtered on. The
// quoted aliases keep their case and accents, so ORDER BY and any code reading the columns by name
// must spell them in exactly the same way.
const char* const kSqlPesquisaAlmoxarifado = R"SQL(SELECT 0 SEL,
       A.CODIGO_ALMOXARIFADO "Código",
       A.NOME "Descrição",
       A.ATIVO
  FROM VELKA_MAT.ALMOXARIFADO A
 WHERE A.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM VELKA.EMPRESAS_PERMITIDAS E)
   AND A.CODIGO_ALMOXARIFADO NOT IN (SELECT C.NUMERO FROM VELKA.CLAUSULA_IN C WHERE C.CHAVE = 3)
   AND A.CODIGO_EMPRESA = VELKA.PKG_VELKA.GET_EMPRESA
 ORDER BY "Código")SQL";

// The added row with id 0 stands for no restriction: the listing tests whether the region
// parameter is 0 before it compares regions, so choosing this row switches the comparison off. The
// id is the value to hand on in the filter's regiao_setor when the quota is split by region.
// Without an ORDER BY, Oracle promises no row order, so code must recognise the row by its id 0
// and not by its position.
const char* const kSqlPesquisaRegiao = R"SQL(SELECT /*PRG# 7654*/ 0 SEQUENCIAL_REGIAO_VENDA, '< Todas >' NOME FROM DUAL
UNION
SELECT DISTINCT R.SEQUENCIAL_REGIAO_VENDA, R.NOME FROM VELKA_FIN.REGIAO_VENDA R)SQL";

// Works as the region search does, with sector ids. Id 0 has a further effect in the listing: the
// sector table is outer-joined, so with 0 the quota products that have no sector row stay in,
// while with a real sector id their null fails the comparison and they drop out.
const char* const kSqlPesquisaSetor = R"SQL(SELECT /*PRG# 7654*/ 0 SEQUENCIAL_SETOR_VENDA, '< TODAS >' NOME FROM DUAL
UNION
SELECT S.SEQUENCIAL_SETOR_VENDA, S.NOME FROM VELKA_FIN.SETOR_VENDA S)SQL";

namespace {

// Decides by the flag alone whether a delivery date was given, and the three parameter builders go
// through it so that listing, detail and row refresh work to the same date. In the physical parts
// the SQL replaces a null with today, so an order counts when its delivery date, or its issue date
// if it has none, is not after that day. The listing's quota part hands the parameter to
// PESO_MEDIO without that replacement, so there the null itself reaches the function.
core::Variant DataEntrega(const FiltroConsulta& filtro) {
  // The null is sent as a value because the parameter name stands in the SQL text and has to be
  // bound even when the user gave no date. Leaving the choice of today to the SQL means that the
  // database clock decides it, the same clock as in the other SYSDATE conditions, and not the
  // clock of the user's machine. When the flag is set, data_entrega is not read, so an old date
  // left in it does no harm.
  return filtro.data_entrega_nula ? core::Variant::Null() : core::Variant::DateTime(filtro.data_entrega);
}

}  // namespace

// The letters are fixed by the SQL, which compares the parameter with 'F' in the physical parts
// and 'C' in the quota parts; changing one here means changing the literals there too. Because the
// comparison stands in the WHERE of each part, the other part yields no rows and the UNION ALL
// returns one base at a time. The result points to a string literal, so it stays valid for the
// whole run and must not be freed.
const char* BaseEstoque(const FiltroConsulta& filtro) { return filtro.base_cota ? "C" : "F"; }

// Builds the parameters of kSqlConsulta. Both parts of the UNION ALL are in the text whichever
// base is chosen, so the region, sector and campaign values are sent for the physical base too,
// although its part does not use them. The names must match those in the SQL, and they have to be
// bound by name: data_entrega and base_estoque_comercial, for example, occur several times in the
// text but are sent once.
Parametros ParametrosConsulta(const FiltroConsulta& filtro) {
  // Zero means all regions, because the listing accepts a row when the parameter is 0 or equals
  // the row's region. It therefore has to remain 0 unless the quota is split by region.
  int64_t regiao = 0;
  // Zero means all sectors in the same way. The listing joins the region and the sector condition
  // with AND, so if both were set, a quota product would need a matching row in each table; the
  // letter tests below let at most one of them leave 0.
  int64_t setor = 0;
  // Guards the read of the first character. With no setting both ids stay 0, so the quota listing
  // is not narrowed and a value left in regiao_setor is ignored.
  if (!filtro.cota_estoque_segmentar.empty()) {
    // For a quota split by region, regiao_setor is a region id. Take a quota of 100 boxes of which
    // region 12 sold 30 and region 13 sold 20, with no sector rows. With id 12 the join keeps that
    // region's row alone, giving 30 sold and 70 available; with id 0 both rows are summed, giving
    // 50 sold and 50 available. The quota itself stays at 100 in both cases, since it comes from
    // the product row and not from the region.
    if (filtro.cota_estoque_segmentar[0] == 'R') regiao = filtro.regiao_setor;
    // The same field is a sector id under 'S', so its meaning depends on the letter, and the two
    // must be changed together: a region id kept after a switch to 'S' would be looked up as a
    // sector. Just the first character counts, and it must be a capital. With another letter, such
    // as 'P', both ids stay 0.
    if (filtro.cota_estoque_segmentar[0] == 'S') setor = filtro.regiao_setor;
  }
  // A campaign id of 0 does more than select quotas without a campaign: for companies with
  // fifo_descontar_qtd_reservada at 1 it also brings in what running campaigns hold in reserve.
  // Under 'P', a product with a quota of 100 boxes, 30 sold, no campaign quantity of its own and
  // 40 reserved by campaigns shows 40 as campaign quota and 100 - (30 + 0 + 40) = 30 as available,
  // given one joined row. With another id the reserve is left out.
  return {{"data_entrega", DataEntrega(filtro)},
          {"base_estoque_comercial", BaseEstoque(filtro)},
          {"id_campanha_fifo", filtro.id_campanha_fifo},
          {"sequencial_regiao_venda", regiao},
          {"sequencial_setor_venda", setor}};
}

// Builds the parameters of kSqlConsultaDetalhe, which lists the order items behind one row of the
// listing. A sequencial_pedido of 0 means all orders; another value narrows the rows, and with
// them the two total columns, which are summed over whatever is listed. A null codigo_produto
// matches nothing, as SQL equality with null is not true. For items sold by weight, the physical
// base turns weight into whole boxes: 25 at an average of 10 gives 2, and 4 gives 0, which the
// outer level shows as 1 because some weight was ordered.
Parametros ParametrosConsultaDetalhe(const FiltroConsulta& filtro, const core::Variant& codigo_produto,
                                     const core::Variant& id_disponibilidade_produto, int64_t sequencial_pedido) {
  // The values must come from the same filter as the listing, or the detail would not explain the
  // figures of the row it was opened from. The quota part alone reads id_disponibilidade_produto,
  // so the 0 that physical rows carry there has no effect; the physical part alone reads
  // data_entrega. Both are still sent for either base, because both names are in the text.
  return {{"base_estoque_comercial", BaseEstoque(filtro)},
          {"data_entrega", DataEntrega(filtro)},
          {"sequencial_pedido", sequencial_pedido},
          {"id_campanha_fifo", filtro.id_campanha_fifo},
          {"codigo_produto", codigo_produto},
          {"id_disponibilidade_produto", id_disponibilidade_produto}};
}

// Builds the parameters of kSqlAtualizaGrid from the keys of the listing row to refresh. The
// material is the argument of the stock function, and the product and company then pick this row's
// share of what it returns. That query sums without GROUP BY, so it returns exactly one row even
// when nothing qualifies: a product whose stock and reserved weight have both dropped to zero
// comes back as nulls, not as an empty result, and the caller has to be ready for them.
Parametros ParametrosAtualizaGrid(const core::Variant& codigo_material, const core::Variant& sequencial_produto,
                                  const core::Variant& codigo_empresa, const FiltroConsulta& filtro) {
  // The delivery date must be the one the listing was run with, otherwise the refreshed row would
  // show figures for another day than the rows around it. No base letter is sent, since the query
  // reads physical stock and none of the quota columns. The company must still be among the
  // permitted ones, or the sums come back null.
  return {{"codigo_material", codigo_material},
          {"sequencial_produto", sequencial_produto},
          {"codigo_empresa", codigo_empresa},
          {"data_entrega", DataEntrega(filtro)}};
}

}  // namespace stock_query
