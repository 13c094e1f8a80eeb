#pragma once
// The honest floor of the stock benchmarks: the physical stock figures of the product query,
// written directly for SQLite on the stand-in's own tables and run on a connection of its own (no
// translation, no server routine, no dataset), with the warehouses of one company chosen. The
// reservations are summed from the table that keeps them with their order's company and delivery
// day, through its covering index: the cheapest plain reading of the same figures.
#include <sqlite3.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace stockbench {

// Per row key (product code, or product quota, and company): the figures, in the product query's
// column order.
using Figures = std::map<std::pair<long long, long long>, std::vector<double>>;

inline const char* const kFloorSql = R"SQL(
WITH almox AS (SELECT codigo_almoxarifado FROM "VELKA_MAT.ALMOXARIFADO" WHERE codigo_empresa = :empresa),
permitidas AS (SELECT codigo_empresa FROM "VELKA.EMPRESA_USUARIO" WHERE username = :usuario),
reservas AS MATERIALIZED (
  SELECT codigo_empresa, sequencial_produto_principal sequencial_produto,
         SUM(quantidade_reservada_peso) peso, SUM(quantidade_reservada) qtde
    FROM "VELKA_VEN.ESTOQUE_RESERVADO_ENTREGA" WHERE data_entrega <= :entrega
   GROUP BY sequencial_produto_principal, codigo_empresa),
figuras AS (
  SELECT codigo_empresa, sequencial_produto, SUM(pe) pe, SUM(qe) qe, SUM(pb) pb, SUM(qb) qb,
         SUM(pr) pr, SUM(qr) qr, SUM(pd) pd, SUM(qd) qd
    FROM (SELECT codigo_empresa, sequencial_produto, peso_estoque pe, quantidade_estoque qe, peso_bloqueado pb,
                 quantidade_bloqueada qb, 0 pr, 0 qr, 0 pd, 0 qd
            FROM "VELKA_MAT.SALDO_ESTOQUE"
          UNION ALL
          SELECT codigo_empresa, sequencial_produto, 0, 0, 0, 0, peso, qtde, 0, 0 FROM reservas
          UNION ALL
          SELECT codigo_empresa, sequencial_produto, 0, 0, 0, 0, 0, 0, peso, quantidade
            FROM "VELKA_PCP.PRODUCAO_DIA" WHERE data = :hoje)
   GROUP BY codigo_empresa, sequencial_produto)
SELECT p.codigo_produto, x.codigo_empresa,
       x.pe, x.qe, x.pr, x.qr, x.pd, x.qd, x.pe - x.pb - x.pr - x.pd, x.qe - x.qb - x.qr - x.qd,
       x.pb, x.qb, x.pe - x.pb - x.pr, x.qe - x.qb - x.qr,
       f.nome, l.descricao, p.descricao
  FROM figuras x
  JOIN "VELKA_VEN.PRODUTO" p ON p.sequencial_produto = x.sequencial_produto
  JOIN "VELKA_MAT.MATERIAL" m ON m.codigo_material = p.codigo_material
  JOIN "VELKA_MAT.FAMILIA" f ON f.codigo_familia = m.codigo_familia
  JOIN "VELKA_VEN.LINHA" l ON l.codigo_linha = p.codigo_linha
 WHERE m.tipo_material = 'P' AND COALESCE(p.principal, 1) = 1
   AND x.codigo_empresa IN permitidas AND (x.pe <> 0 OR x.pr <> 0)
   AND (p.sequencial_produto IN (SELECT sequencial_produto FROM reservas) OR m.codigo_almoxarifado IN almox)
 ORDER BY f.codigo_familia, l.codigo_linha, p.codigo_produto)SQL";

// The quota base's figures written directly for SQLite: the product quotas in force for the
// companies of the chosen warehouses (all warehouses of :empresa), without campaign, every region
// and sector, with the campaign reservations and today's orders, in the product query's column order.
inline const char* const kQuotaFloorSql = R"SQL(
WITH permitidas AS (SELECT codigo_empresa FROM "VELKA.EMPRESA_USUARIO" WHERE username = :usuario),
escolhidas AS (SELECT codigo_empresa FROM "VELKA_MAT.ALMOXARIFADO" WHERE codigo_empresa = :empresa),
ultima AS (SELECT MAX(data) data FROM "VELKA_VEN.DISPONIBILIDADE_VENDA"
            WHERE data <= :hoje AND COALESCE(id_campanha_fifo, 0) = 0 AND codigo_empresa IN escolhidas),
reservas AS (
  SELECT cf.codigo_empresa, ci.sequencial_produto, SUM(ci.quantidade_disponivel) caixas,
         SUM(ci.quantidade_disponivel * pc.peso_liquido) peso
    FROM "VELKA_VEN.CAMPANHA_FIFO" cf
    JOIN "VELKA_VEN.CAMPANHA_FIFO_ITEM" ci ON ci.id_campanha_fifo = cf.id_campanha_fifo
    JOIN "VELKA_VEN.PRODUTO" pc ON pc.sequencial_produto = ci.sequencial_produto
    JOIN "VELKA_VEN.PARAMETROS" pf ON pf.codigo_empresa = cf.codigo_empresa
   WHERE pf.fifo_descontar_qtd_reservada = 1 AND cf.codigo_empresa IN permitidas AND cf.codigo_empresa IN escolhidas
     AND CASE WHEN pf.tipo_validacao_cota = 'U'
              THEN (SELECT MAX(du.data) FROM "VELKA_VEN.DISPONIBILIDADE_VENDA" du
                     WHERE du.codigo_empresa = cf.codigo_empresa AND COALESCE(du.id_campanha_fifo, 0) = 0 AND du.data <= :hoje)
              ELSE :hoje END BETWEEN cf.data_vigencia_inicial AND cf.data_vigencia_final
   GROUP BY cf.codigo_empresa, ci.sequencial_produto
  HAVING SUM(ci.quantidade_disponivel) > 0),
cotas AS (
  SELECT dp.id_disponibilidade_produto id, dv.codigo_empresa, p.sequencial_produto, p.codigo_produto, p.descricao,
         COALESCE(p.codigo_unidade_peso, p.codigo_unidade_medida) unidade, p.codigo_linha, m.codigo_familia, m.codigo_almoxarifado, pa.cota_estoque_segmentar segmentar, dp.peso, dp.peso_venda,
         COALESCE(dp.quantidade, 0) caixa,
         COALESCE(dp.quantidade_campanha, 0) + COALESCE(rc.caixas, 0) caixa_campanha,
         COALESCE(dp.peso_campanha, 0) + COALESCE(rc.peso, 0) peso_campanha,
         SUM(CASE WHEN pa.cota_estoque_segmentar = 'P' THEN COALESCE(dp.quantidade_venda, 0)
                  ELSE COALESCE(dr.vendido, 0) + COALESCE(ds.vendido, 0) END) caixa_venda,
         COALESCE(dp.quantidade, 0) - SUM(CASE WHEN pa.cota_estoque_segmentar = 'P'
                  THEN COALESCE(dp.quantidade_venda, 0) + COALESCE(dp.quantidade_campanha, 0) + COALESCE(rc.caixas, 0)
                  ELSE COALESCE(dr.vendido, 0) + COALESCE(ds.vendido, 0) END) caixa_disponivel
    FROM "VELKA_VEN.DISPONIBILIDADE_VENDA" dv
    JOIN "VELKA_VEN.DISPONIBILIDADE_PRODUTO" dp ON dp.id_disponibilidade_venda = dv.id_disponibilidade_venda
    JOIN "VELKA_VEN.PRODUTO" p ON p.sequencial_produto = dp.sequencial_produto
    JOIN "VELKA_MAT.MATERIAL" m ON m.codigo_material = p.codigo_material
    JOIN "VELKA_VEN.PARAMETROS" pa ON pa.codigo_empresa = dv.codigo_empresa
    LEFT JOIN "VELKA_VEN.DISPONIBILIDADE_REGIAO" dr ON dr.id_disponibilidade_produto = dp.id_disponibilidade_produto
    LEFT JOIN "VELKA_VEN.DISPONIBILIDADE_SETOR" ds ON ds.id_disponibilidade_produto = dp.id_disponibilidade_produto
    LEFT JOIN reservas rc ON rc.codigo_empresa = dv.codigo_empresa AND rc.sequencial_produto = dp.sequencial_produto
   WHERE m.tipo_material = 'P' AND m.situacao = 'D' AND COALESCE(p.principal, 1) = 1
     AND dv.codigo_empresa IN permitidas AND dv.codigo_empresa IN escolhidas AND COALESCE(dv.id_campanha_fifo, 0) = 0
     AND ((pa.tipo_validacao_cota = 'D' AND dv.data = :hoje)
       OR (pa.tipo_validacao_cota = 'U' AND dv.data = (SELECT data FROM ultima)))
   GROUP BY dp.id_disponibilidade_produto),
hoje AS (
  SELECT pe.codigo_empresa, ip.sequencial_produto,
         SUM(COALESCE(ROUND(ip.valor_unitario *
             CASE WHEN ip.expedido = 1 AND ip.tipo_unidade_medida = 'U' THEN
                    CASE WHEN COALESCE(pp.codigo_unidade_peso, pp.codigo_unidade_medida) = 'KG'
                         THEN CASE WHEN COALESCE(ip.quantidade_peso, 0) = 0 THEN ip.quantidade * pp.peso_liquido ELSE ip.quantidade_peso END
                         ELSE CASE WHEN COALESCE(ip.quantidade_expedido, 0) = 0 THEN ip.quantidade ELSE ip.quantidade_expedido END END
                  WHEN ip.expedido = 1 THEN CASE WHEN COALESCE(ip.quantidade_peso, 0) = 0 THEN ip.quantidade ELSE ip.quantidade_peso END
                  WHEN ip.tipo_unidade_medida = 'U' AND COALESCE(pp.codigo_unidade_peso, pp.codigo_unidade_medida) = 'KG'
                    THEN ip.quantidade * COALESCE(ip.peso_medio_estoque, pp.peso_liquido)
                  ELSE ip.quantidade END, 2), 0)) valor,
         SUM(CASE WHEN ip.expedido = 1 THEN CASE WHEN COALESCE(ip.quantidade_peso, 0) = 0 THEN ip.quantidade ELSE ip.quantidade_peso END
                  WHEN ip.tipo_unidade_medida = 'U' THEN ip.quantidade * COALESCE(ip.peso_medio_estoque, pp.peso_liquido, 0)
                  ELSE ip.quantidade END) peso_total,
         SUM(CASE WHEN ip.expedido = 1 THEN CASE WHEN ip.tipo_unidade_medida = 'U'
                                                 THEN ip.quantidade_original * COALESCE(ip.peso_medio_estoque, pp.peso_liquido, 0)
                                                 ELSE ip.quantidade_original END
                  WHEN ip.tipo_unidade_medida = 'U' THEN ip.quantidade * COALESCE(ip.peso_medio_estoque, pp.peso_liquido, 0)
                  ELSE ip.quantidade END) peso_item
    FROM "VELKA_VEN.PEDIDO" pe
    JOIN "VELKA_VEN.ITEM_PEDIDO" ip ON ip.sequencial_pedido = pe.sequencial_pedido
    JOIN "VELKA_VEN.PRODUTO" pp ON pp.sequencial_produto = ip.sequencial_produto
   WHERE pe.data_emissao >= :hoje AND pe.data_emissao < :hoje + 1 AND pe.situacao <> 'C'
     AND pe.codigo_empresa IN permitidas AND pe.codigo_empresa IN escolhidas
   GROUP BY pe.codigo_empresa, ip.sequencial_produto),
medio AS (
  SELECT q.id, ROUND(COALESCE(
           (SELECT SUM(peso_estoque) / SUM(quantidade_estoque) FROM "VELKA_MAT.SALDO_ESTOQUE"
             WHERE sequencial_produto = q.sequencial_produto AND codigo_empresa = q.codigo_empresa
               AND codigo_almoxarifado = q.codigo_almoxarifado HAVING SUM(quantidade_estoque) > 0),
           (SELECT SUM(peso_estoque) / SUM(quantidade_estoque) FROM "VELKA_MAT.SALDO_ESTOQUE"
             WHERE sequencial_produto = q.sequencial_produto AND codigo_empresa = q.codigo_empresa
            HAVING SUM(quantidade_estoque) > 0),
           (SELECT peso_liquido FROM "VELKA_VEN.PRODUTO" WHERE sequencial_produto = q.sequencial_produto)), 3) peso
    FROM cotas q WHERE q.segmentar <> 'P')
SELECT q.id, q.codigo_empresa,
       CASE WHEN q.segmentar = 'P' THEN COALESCE(q.peso, 0) ELSE md.peso END,
       q.caixa, q.peso_campanha, q.caixa_campanha,
       CASE WHEN q.segmentar = 'P' THEN COALESCE(q.peso_venda, 0) ELSE COALESCE(h.peso_item, 0) END,
       q.caixa_venda,
       CASE WHEN q.segmentar = 'P' THEN COALESCE(q.peso, 0) - COALESCE(q.peso_venda, 0)
            ELSE COALESCE(md.peso - h.peso_item, 0) END,
       q.caixa_disponivel,
       CASE WHEN COALESCE(h.peso_total, 0) = 0 THEN 0 ELSE h.valor / h.peso_total END,
       f.nome, l.descricao, q.descricao, q.unidade
  FROM cotas q
  JOIN "VELKA_MAT.FAMILIA" f ON f.codigo_familia = q.codigo_familia
  JOIN "VELKA_VEN.LINHA" l ON l.codigo_linha = q.codigo_linha
  LEFT JOIN medio md ON md.id = q.id
  LEFT JOIN hoje h ON h.codigo_empresa = q.codigo_empresa AND h.sequencial_produto = q.sequencial_produto
 WHERE q.caixa > 0 OR q.caixa_venda > 0
 ORDER BY q.codigo_familia, q.codigo_linha, q.codigo_produto)SQL";

// Reads the stand-in's database file as it stands: one of the floor statements, whose first two
// columns are the row's key and the next `figures` columns its figures.
class Floor {
 public:
  // The physical figures.
  explicit Floor(const std::string& path) : Floor(path, kFloorSql, 12) {}
  Floor(const std::string& path, const char* sql, int figures) : figures_(figures) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw std::runtime_error("floor: cannot open " + path);
    // The page cache of the stand-in's own sessions: with SQLite's default of 2 MB the floor's sort
    // of 20,000 products spilled into a temporary file, a handicap the screen's session does not have.
    sqlite3_exec(db_, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("floor: ") + sqlite3_errmsg(db_));
  }
  ~Floor() {
    sqlite3_finalize(stmt_);
    sqlite3_close(db_);
  }
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;

  // Every row stepped and every column read, as a screen would; the figures kept when asked.
  long long Run(double hoje, double entrega, int empresa, const std::string& usuario, Figures* out = nullptr) {
    sqlite3_reset(stmt_);
    // A statement without one of the parameters ignores it (index 0 binds nothing).
    sqlite3_bind_double(stmt_, sqlite3_bind_parameter_index(stmt_, ":hoje"), hoje);
    sqlite3_bind_double(stmt_, sqlite3_bind_parameter_index(stmt_, ":entrega"), entrega);
    sqlite3_bind_int(stmt_, sqlite3_bind_parameter_index(stmt_, ":empresa"), empresa);
    sqlite3_bind_text(stmt_, sqlite3_bind_parameter_index(stmt_, ":usuario"), usuario.c_str(), -1, SQLITE_TRANSIENT);
    long long rows = 0;
    const int n = sqlite3_column_count(stmt_);
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
      ++rows;
      for (int i = 0; i < n; ++i) {
        if (sqlite3_column_type(stmt_, i) == SQLITE_TEXT) sqlite3_column_text(stmt_, i);
        else sqlite3_column_double(stmt_, i);
      }
      if (out) {
        std::vector<double>& v = (*out)[{sqlite3_column_int64(stmt_, 0), sqlite3_column_int64(stmt_, 1)}];
        for (int i = 2; i < 2 + figures_; ++i) v.push_back(sqlite3_column_double(stmt_, i));
      }
    }
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("floor: ") + sqlite3_errmsg(db_));
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  int figures_;
};

// Whether two sets of figures are the same rows with the same values (to the gram).
inline bool Same(const Figures& a, const Figures& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [key, v] : a) {
    auto it = b.find(key);
    if (it == b.end() || it->second.size() != v.size()) return false;
    for (size_t i = 0; i < v.size(); ++i)
      if (std::fabs(v[i] - it->second[i]) > 0.0005) return false;
  }
  return true;
}

// The product query's physical figures by product code and company, in the floor's order.
inline const std::vector<const char*> kCamposFisicos = {
    "ESTOQUE_PESO",      "ESTOQUE_CAIXA",      "PEDIDO_PESO",     "PEDIDO_CAIXA",
    "PRODUCAO_DIA_PESO", "PRODUCAO_DIA_CAIXA", "DISPONIVEL_PESO", "DISPONIVEL_CAIXA",
    "PESO_BLOQUEADO",    "QUANTIDADE_BLOQUEADA", "DISPONIVEL_PESO_PRODUCAO", "DISPONIVEL_CAIXA_PRODUCAO"};
// Its quota figures by product quota and company.
inline const std::vector<const char*> kCamposCota = {
    "COTA_PESO",       "COTA_CAIXA",       "COTA_PESO_CAMPANHA",   "COTA_CAIXA_CAMPANHA", "COTA_PESO_VENDA",
    "COTA_CAIXA_VENDA", "COTA_PESO_DISPONIVEL", "COTA_CAIXA_DISPONIVEL", "PRECO_MEDIO"};

template <class DataSet>
Figures FiguresOf(DataSet& q, const char* chave, const std::vector<const char*>& campos) {
  Figures out;
  for (int r = 0; r < q.RowCount(); ++r) {
    std::vector<double>& v = out[{q.RowValue(r, q.FieldByName(chave)).AsInteger(),
                                  q.RowValue(r, q.FieldByName("CODIGO_EMPRESA")).AsInteger()}];
    for (const char* c : campos) v.push_back(q.RowValue(r, q.FieldByName(c)).AsFloat());
  }
  return out;
}

}  // namespace stockbench
