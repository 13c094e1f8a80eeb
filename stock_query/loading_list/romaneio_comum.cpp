/*
 * Binds named values to one-off statements and hands number lists to SQL through
 * VELKA.CLAUSULA_IN. GuardaChaves stores a list under a key number, and a statement then reads it
 * back with a sub-select on that key. A key holds one list at a time, so storing must come before
 * the statement that reads it. ClientesInadimplentes follows this whole path itself, clearing its
 * key included.
 */
#include "stock_query/loading_list/romaneio_comum.h"

#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/afterwards.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/pedido_statements.h"

namespace stock_query::romaneio {

int64_t Executa(const std::string& sql, const Parametros& params) {
  spine::SharedQuery q(sql);
  for (const auto& [nome, valor] : params) q.ParamByName(nome).SetValue(valor);
  q.ExecSQL();
  return q.RowsAffected();
}

core::Variant Valor(const std::string& sql, const Parametros& params) {
  spine::SharedQuery q(sql);
  for (const auto& [nome, valor] : params) q.ParamByName(nome).SetValue(valor);
  q.Open();
  return q.IsEmpty() ? core::Variant() : q.Fields(0).Value();
}

std::vector<double> Chaves(db::TQuery& q) {
  std::vector<double> v;
  if (!q.Active()) return v;
  const db::TField& chave = q.FieldByName("SEQUENCIAL_PEDIDO");
  for (int r = 0; r < q.RecordCount(); ++r) v.push_back(q.RowValue(r, chave).AsFloat());
  return v;
}

std::string Juntas(const std::vector<double>& chaves, const std::string& separador) {
  std::string s;
  // The separator goes in front of each key but the first: 5 and 7 give "5,7", and no keys give an
  // empty text.
  for (double c : chaves) s += (s.empty() ? "" : separador) + core::FloatToStr(c);
  return s;
}

void GuardaChaves(int chave, const std::vector<double>& chaves) {
  // Without this, keys of an earlier list would still match the sub-select.
  spine::LimpaClausulaIn(chave);
  spine::InsereClausulaIn(chave, std::vector<core::Variant>(chaves.begin(), chaves.end()));
}

std::vector<double> ClientesInadimplentes(const std::vector<double>& clientes, double empresa) {
  std::vector<double> v;
  if (clientes.empty()) return v;
  GuardaChaves(kChaveClientes, clientes);
  // Declared before q, so on leaving the function q is destroyed before this object is.
  ui::Afterwards limpa([] { spine::LimpaClausulaIn(kChaveClientes); });
  // The one-client test becomes a test against the stored list. The search text must match the
  // statement's spelling exactly, spaces included, or :CODIGO_CLIENTE stays in it without a value.
  const std::string todos = core::StringReplace(
      kSqlClienteInadimplente, " = :CODIGO_CLIENTE",
      " IN (SELECT NUMERO FROM VELKA.CLAUSULA_IN WHERE CHAVE = " + std::to_string(kChaveClientes) + ")", core::rfReplaceAll);
  db::TQuery q;
  q.SetDatabaseName(spine::kDatabaseName);
  q.SQL().SetText("SELECT DISTINCT CODIGO_CLIENTE FROM (" + todos + ")");
  q.ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
  q.Open();
  for (; !q.Eof(); q.Next()) v.push_back(q.FieldByName("CODIGO_CLIENTE").AsFloat());
  return v;
}

}  // namespace stock_query::romaneio
