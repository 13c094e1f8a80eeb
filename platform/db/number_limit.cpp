/*
 * Installs an OnValidate handler that throws EConvertError for a number the column cannot hold. It
 * replaces a handler the field already had and reads the value under test through the field
 * itself.
 */
#include "platform/db/number_limit.h"

#include <cmath>

#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"

namespace db {

void LimitToColumn(TField& field, std::string label, int precision, int scale, bool negative) {
  field.SetDisplayLabel(std::move(label));
  field.OnValidate = [precision, scale, negative](TField& f) {
    if (f.IsNull()) return;
    const double v = f.AsFloat();
    if (!negative && v < 0)
      throw core::EConvertError("O valor " + core::FloatToStr(v) + " não serve para o campo " + f.DisplayLabel() +
                                ": o valor não pode ser negativo.");
    // Rounding comes first because it can add a digit: with precision 5 and scale 2, 999.996
    // becomes 1000 and fails the test against 10^3.
    const double fitted = std::isfinite(v) ? core::RoundHalfAwayFromZero(v, scale) : v;
    const std::string digits = "até " + std::to_string(precision - scale) + " algarismos antes da vírgula e " +
                               std::to_string(scale) + " depois";
    // Negated so that NaN, which compares false, is refused too.
    if (!(std::fabs(fitted) < std::pow(10.0, precision - scale)))
      throw core::EConvertError("O valor " + core::FloatToStr(v) + " não cabe no campo " + f.DisplayLabel() + ": " +
                                digits + ".");
    // At scale 2, 0.004 would silently become zero.
    if (fitted == 0 && v != 0)
      throw core::EConvertError("O valor " + core::FloatToStr(v) + " é pequeno demais para o campo " + f.DisplayLabel() +
                                ": " + digits + ".");
  };
}

}  // namespace db
