// The periods of the order search, with weeks from Monday and months of any length.
#include "stock_query/order_list/pesquisa_pedidos.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace stock_query;
using core::EncodeDate;

TEST(PeriodoDaPesquisa, EachEntryOnTheDaysWhereItTurns) {
  struct Caso {
    int periodo;
    core::TDateTime hoje, data, dataFinal;
  };
  const std::vector<Caso> casos = {
      {ppHoje, EncodeDate(2026, 3, 10), EncodeDate(2026, 3, 10), EncodeDate(2026, 3, 10)},
      {ppOntem, EncodeDate(2026, 3, 1), EncodeDate(2026, 2, 28), EncodeDate(2026, 2, 28)},
      {ppEstaSemana, EncodeDate(2026, 3, 15), EncodeDate(2026, 3, 9), EncodeDate(2026, 3, 15)},  // a Sunday
      {ppEstaSemana, EncodeDate(2026, 3, 9), EncodeDate(2026, 3, 9), EncodeDate(2026, 3, 9)},    // a Monday
      {ppSemanaPassada, EncodeDate(2026, 3, 9), EncodeDate(2026, 3, 2), EncodeDate(2026, 3, 8)},
      {ppSemanaPassada, EncodeDate(2026, 3, 15), EncodeDate(2026, 3, 2), EncodeDate(2026, 3, 8)},
      {ppEsteMes, EncodeDate(2026, 3, 31), EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31)},
      {ppMesPassado, EncodeDate(2026, 3, 31), EncodeDate(2026, 2, 1), EncodeDate(2026, 2, 28)},
      {ppMesPassado, EncodeDate(2028, 3, 31), EncodeDate(2028, 2, 1), EncodeDate(2028, 2, 29)},
      {ppMesPassado, EncodeDate(2026, 1, 15), EncodeDate(2025, 12, 1), EncodeDate(2025, 12, 31)},
  };
  for (const Caso& c : casos) {
    Periodo p = PeriodoDaPesquisa(c.periodo, c.hoje + 0.75, 0, 0);
    EXPECT_DOUBLE_EQ(p.data, c.data) << c.periodo << " on " << c.hoje;
    EXPECT_DOUBLE_EQ(p.dataFinal, c.dataFinal) << c.periodo << " on " << c.hoje;
  }
  Periodo p = PeriodoDaPesquisa(ppPersonalizado, EncodeDate(2026, 3, 10), EncodeDate(2026, 1, 5) + 0.5, EncodeDate(2026, 1, 9));
  EXPECT_DOUBLE_EQ(p.data, EncodeDate(2026, 1, 5));
  EXPECT_DOUBLE_EQ(p.dataFinal, EncodeDate(2026, 1, 9));
}

TEST(CondicaoDaPesquisa, TheSalesTeamKeepsItsDigitsAndSituationsListInTheirOrder) {
  EXPECT_EQ(CondicaoDaPesquisa(cpEquipeVenda, opIgual, "12-A").valor, core::Variant(12.0));
  EXPECT_EQ(FiltroSituacoes({true, false, true, false, false, false, false, true}),
            " AND (SITUACAO_PED IN (  'Incompleto' , 'Expedido' , 'Reprovado'  ) ) ");
  EXPECT_EQ(FiltroSituacoes({}), "");
  EXPECT_EQ(FiltroSituacoes({true, true, true, true, true, true, true, true}), "");
}

}  // namespace
