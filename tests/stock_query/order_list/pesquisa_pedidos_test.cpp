// The periods of the order search, with weeks from Monday and months of any length.
#include "stock_query/order_list/pesquisa_pedidos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/exceptions.h"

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
  // A text that names nothing of its field is refused, saying which field and why.
  struct Recusa {
    int campo, operador;
    const char* texto;
    const char* mensagem;
  };
  for (const Recusa& r : {Recusa{cpEquipeVenda, opContendo, "abc", "Equipe de Venda: 'abc' não tem o código da equipe"},
                          Recusa{cpEquipeVenda, opIgual, "norte", "Equipe de Venda: 'norte'"},
                          Recusa{cpCliente, opIgual, "12x", "Cliente: '12x' não é um número"},
                          Recusa{cpRomaneio, opMaior, "x", "Romaneio: 'x' não é um número"}}) {
    try {
      ValidaPesquisa(r.campo, r.operador, r.texto);
      ADD_FAILURE() << r.texto << " was taken";
    } catch (const core::Exception& e) {
      EXPECT_EQ(std::string(e.what()).rfind(r.mensagem, 0), 0u) << e.what();
      EXPECT_EQ(std::string(e.what()).find("ORA-"), std::string::npos);
    }
  }
  for (const Recusa& ok : {Recusa{cpEquipeVenda, opIgual, "12-A", ""}, Recusa{cpCliente, opContendo, "ab", ""},
                           Recusa{cpNumeroPedido, opIgual, "50x", ""}, Recusa{cpCliente, opIgual, "", ""}})
    EXPECT_NO_THROW(ValidaPesquisa(ok.campo, ok.operador, ok.texto)) << ok.texto;
  EXPECT_EQ(FiltroSituacoes({true, true, true, true, true, true, true, true}), "");
}

}  // namespace
