// Titles read from key=value text, as cobranca-tool takes them.
#include <gtest/gtest.h>

#include <sstream>

#include "bank_slips/leitor_titulo.h"
#include "platform/core/exceptions.h"

using namespace cobranca;

namespace {

TEST(LeitorTitulo, AmountsInEitherNotationWithOrWithoutThousands) {
  const struct {
    const char* texto;
    int64_t decimosMilesimos;
  } aceitos[] = {
      {"1234,56", 12345600},      {"1234.56", 12345600},     {"1.234,56", 12345600},
      {"1.234.567,89", 12345678900}, {"-1.234,5", -12345000}, {"1.234.567", 12345670000},
      {"1.5", 15000},             {" 12,00 ", 120000},       {"0,01", 100},
  };
  for (const auto& c : aceitos) {
    TTitulo t;
    AtribuirPropriedade(t, "ValorDocumento", c.texto);
    EXPECT_EQ(t.ValorDocumento.Units(), c.decimosMilesimos) << c.texto;
  }
  // A dot in the wrong place would read as another amount.
  for (const char* texto : {"1.23,45", "12.3456,00", "1,234.56", ".123,00", "1..234,00", "1.2.3", "abc"}) {
    TTitulo t;
    EXPECT_THROW(AtribuirPropriedade(t, "ValorDocumento", texto), core::Exception) << texto;
  }
}

}  // namespace
