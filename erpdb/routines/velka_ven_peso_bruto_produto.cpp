// VELKA_VEN.PESO_BRUTO_PRODUTO(product, weight, tare, quantity): the gross weight of goods of a
// product. With a gross weight per unit registered on the product it is that times the quantity
// plus the tare; otherwise the net weight given plus the tare. 0 for an unknown product.
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

double Numero(const core::Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }

core::Variant PesoBrutoProduto(oracle::RoutineCall& c) {
  core::Variant bruto =
      c.Session().QueryValue("SELECT NVL(PESO_BRUTO, 0) FROM VELKA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :1", {c.Arg(0)});
  if (bruto.IsNull()) return 0.0;
  const double tara = Numero(c.Arg(2));
  if (bruto.AsFloat() > 0) return bruto.AsFloat() * Numero(c.Arg(3)) + tara;
  return Numero(c.Arg(1)) + tara;
}

}  // namespace

void Register_velka_ven_peso_bruto_produto(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_VEN.PESO_BRUTO_PRODUTO", PesoBrutoProduto);
}
