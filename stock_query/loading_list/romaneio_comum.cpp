#include "stock_query/loading_list/romaneio_comum.h"

#include "platform/core/textforms.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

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
  for (double c : chaves) s += (s.empty() ? "" : separador) + core::FloatToStr(c);
  return s;
}

void GuardaChaves(int chave, const std::vector<double>& chaves) {
  spine::LimpaClausulaIn(chave);
  for (double c : chaves) spine::InsereClausulaIn(chave, core::Variant(c));
}

}  // namespace stock_query::romaneio
