/*
 * Small helpers over queries and typed codes. Queries funnel through Abre, which Valor runs on a
 * query of its own and ContaLinhas reaches through Valor; both number readers turn bad input into
 * 0 instead of an error.
 */
#include "order_editor/pedido_detalhe_comum.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "framework/lookups.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "spine/shared_query.h"

namespace order_editor::detalhe {

void Recusa(const std::string& texto, ui::TMsgDlgType tipo) {
  ui::MessageDlg(texto, tipo, ui::mbOK);
  core::Abort();
}

core::Variant Pesquisa(const std::string& sql, const Parametros& parametros, int resultado, int campo, int operador) {
  return framework::F_PesquisaGlobal5->Open(sql, parametros, resultado, campo, operador, framework::pgWordSearch);
}

void Abre(db::TQuery& q, const Parametros& parametros) {
  // A parameter of the statement that the list does not name keeps the value it had.
  for (const auto& [nome, valor] : parametros)
    if (db::TParam* p = q.Params().FindParam(nome)) p->SetValue(valor);
  q.Open();
}

core::Variant Valor(const std::string& sql, const Parametros& parametros) {
  spine::SharedQuery q(sql);
  Abre(q, parametros);
  return q.IsEmpty() ? core::Variant() : q.Fields(0).Value();
}

// Rows are not counted here: the statement must itself select the count as its first column.
int ContaLinhas(const std::string& sql, const Parametros& parametros) {
  const core::Variant v = Valor(sql, parametros);
  return v.IsNull() ? 0 : static_cast<int>(v.AsInteger());
}

double Numero(const std::string& texto) {
  const std::string t = core::Trim(texto);
  if (t.empty() || t.size() > 30) return 0;
  char* fim = nullptr;
  // strtod sets errno on overflow but does not clear it, so an older error would turn a good
  // number into 0.
  errno = 0;
  const double v = std::strtod(t.c_str(), &fim);
  // "12a" stops at the "a" and gives 0; "inf" parses whole, hence the finite test.
  if (errno != 0 || fim != t.c_str() + t.size() || !std::isfinite(v)) return 0;
  return v;
}

double Numero(const db::TField& campo) {
  if (campo.IsNull()) return 0;
  try {
    return campo.AsFloat();
  } catch (const std::exception&) {
    return 0;  // a text that is no number
  }
}

bool AnaliseCreditoExterna(const db::TDataSet& credito) {
  return credito.Active() && !credito.IsEmpty() && credito.FieldByName("FORMA_ANALISE_CREDITO").AsInteger() == 2;
}

}  // namespace order_editor::detalhe
