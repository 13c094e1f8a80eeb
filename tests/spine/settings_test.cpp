// The returned-goods bulletin the host names in the settings: the environment's value read as a
// whole number, none as 0, anything else refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/exceptions.h"
#include "spine/settings.h"

namespace {

TEST(BoletimRefaturamentoTest, TheEnvironmentNamesTheBulletinOrNoneAndABadValueIsRefused) {
  ::setenv("ESTOQUEVENDAS_SETTINGS", "/nonexistent/library.ini", 1);
  struct Caso {
    const char* valor;  // nullptr: not set
    int64_t boletim;    // -1: refused
  };
  const Caso casos[] = {{nullptr, 0}, {"", 0}, {"950401", 950401}, {"0", -1}, {"-3", -1}, {"12a", -1}, {"1;DROP", -1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor ? c.valor : "(unset)");
    if (c.valor) ::setenv("ESTOQUEVENDAS_BOLETIM_REFATURAMENTO", c.valor, 1);
    else ::unsetenv("ESTOQUEVENDAS_BOLETIM_REFATURAMENTO");
    if (c.boletim < 0) EXPECT_THROW(spine::LoadBoletimRefaturamento(), core::Exception);
    else EXPECT_EQ(spine::LoadBoletimRefaturamento(), c.boletim);
  }
  ::unsetenv("ESTOQUEVENDAS_BOLETIM_REFATURAMENTO");
  ::unsetenv("ESTOQUEVENDAS_SETTINGS");
}

}  // namespace
