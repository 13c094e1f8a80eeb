#pragma once
// The honest floor of the stock benchmarks: the physical stock figures of the product query,
// written directly for SQLite on the stand-in's own tables and run on a connection of its own (no
// translation, no server routine, no dataset), with the warehouses of one company chosen.
#include <sqlite3.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace stockbench {

// Per product code and company: the twelve physical figures, in the product query's column order.
using Figures = std::map<std::pair<long long, long long>, std::vector<double>>;

inline const char* const kFloorSql = R"SQL(
WITH almox AS (SELECT codigo_almoxarifado FROM "VELKA_MAT.ALMOXARIFADO" WHERE codigo_empresa = :empresa),
permitidas AS (SELECT codigo_empresa FROM "VELKA.EMPRESA_USUARIO" WHERE username = :usuario),
reservas AS (
  SELECT pe.codigo_empresa, er.sequencial_produto_principal sequencial_produto,
         er.quantidade_reservada_peso peso, er.quantidade_reservada qtde
    FROM "VELKA_VEN.ESTOQUE_RESERVADO" er
    JOIN "VELKA_VEN.ITEM_PEDIDO" ip ON ip.sequencial_item_pedido = er.sequencial_item_pedido
    JOIN "VELKA_VEN.PEDIDO" pe ON pe.sequencial_pedido = ip.sequencial_pedido
   WHERE COALESCE(pe.data_entrega, pe.data_emissao) <= :entrega),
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

// Reads the stand-in's database file as it stands.
class Floor {
 public:
  explicit Floor(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw std::runtime_error("floor: cannot open " + path);
    if (sqlite3_prepare_v2(db_, kFloorSql, -1, &stmt_, nullptr) != SQLITE_OK)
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
        for (int i = 2; i < 14; ++i) v.push_back(sqlite3_column_double(stmt_, i));
      }
    }
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("floor: ") + sqlite3_errmsg(db_));
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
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

// The product query's figures by product code and company.
template <class DataSet> Figures FiguresOf(DataSet& q) {
  static const char* const kCampos[] = {
      "ESTOQUE_PESO",      "ESTOQUE_CAIXA",      "PEDIDO_PESO",     "PEDIDO_CAIXA",
      "PRODUCAO_DIA_PESO", "PRODUCAO_DIA_CAIXA", "DISPONIVEL_PESO", "DISPONIVEL_CAIXA",
      "PESO_BLOQUEADO",    "QUANTIDADE_BLOQUEADA", "DISPONIVEL_PESO_PRODUCAO", "DISPONIVEL_CAIXA_PRODUCAO"};
  Figures out;
  for (int r = 0; r < q.RowCount(); ++r) {
    std::vector<double>& v = out[{q.RowValue(r, q.FieldByName("CODIGO_PRODUTO")).AsInteger(),
                                  q.RowValue(r, q.FieldByName("CODIGO_EMPRESA")).AsInteger()}];
    for (const char* c : kCampos) v.push_back(q.RowValue(r, q.FieldByName(c)).AsFloat());
  }
  return out;
}

}  // namespace stockbench
