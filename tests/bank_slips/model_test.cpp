#include <gtest/gtest.h>

#include "bank_slips/cobranca.h"

using namespace cobranca;

TEST(TituloModel, NewTitleHasItsDefaults) {
  TTitulo t;
  EXPECT_EQ(t.LocalPagamento, "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
  EXPECT_EQ(t.EspecieDocumento, edRecibo);
}
