// VELKA_VEN.PKG_CONDICAO_DESCONTO: the discounts an order may carry for its company, agent, client,
// charge kind and payment condition, and their maxima (0 = no maximum), from the discount rows of
// VELKA_VEN.DESCONTO_PEDIDO. A null key column of a row matches any value; the most specific row
// (most key columns set) wins, and with none the figure is 0.
#include <string>

#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

oracle::FunctionBody Desconto(const std::string& coluna) {
  const std::string sql =
      "SELECT NVL(" + coluna + ", 0) FROM (SELECT " + coluna +
      ", (CASE WHEN CODIGO_EMPRESA IS NULL THEN 0 ELSE 1 END + CASE WHEN CODIGO_REPRESENTANTE IS NULL THEN 0 ELSE 1 END"
      " + CASE WHEN CODIGO_CLIENTE IS NULL THEN 0 ELSE 1 END + CASE WHEN ID_ESPECIE_COBRANCA IS NULL THEN 0 ELSE 1 END"
      " + CASE WHEN SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL THEN 0 ELSE 1 END) PESO"
      " FROM VELKA_VEN.DESCONTO_PEDIDO WHERE NVL(CODIGO_EMPRESA, :1) = :1 AND NVL(CODIGO_REPRESENTANTE, :2) = :2"
      " AND NVL(CODIGO_CLIENTE, :3) = :3 AND NVL(ID_ESPECIE_COBRANCA, :4) = :4"
      " AND NVL(SEQUENCIAL_CONDICAO_PAGAMENTO, :5) = :5) ORDER BY PESO DESC";
  return [sql](oracle::RoutineCall& c) -> core::Variant {
    core::Variant v = c.Session().QueryValue(sql, {c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3), c.Arg(4)});
    return v.IsNull() ? 0.0 : v.AsFloat();
  };
}

}  // namespace

void Register_velka_ven_pkg_condicao_desconto(oracle::RoutineRegistry& r) {
  for (const char* f : {"DESCONTO_PROMOCIONAL", "DESCONTO_PROMOCIONAL_ATE", "DESCONTO_ESPECIAL", "DESCONTO_ESPECIAL_ATE",
                        "DESCONTO_FINANCEIRO", "DESCONTO_FINANCEIRO_ATE"})
    r.AddFunction(std::string("VELKA_VEN.PKG_CONDICAO_DESCONTO.") + f, Desconto(f));
}
