#pragma once
// The search of the order list as values: the period a choice of the period box stands for, the
// condition of the field and operator boxes with the typed value, and the list of ticked situations.
#include <array>
#include <string>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"

namespace stock_query {

// The entries of the period box, in its order.
enum PeriodoPesquisa { ppHoje, ppOntem, ppEstaSemana, ppSemanaPassada, ppEsteMes, ppMesPassado, ppPersonalizado };
struct Periodo {
  core::TDateTime data = 0, dataFinal = 0;
};
// Weeks run Monday to Sunday; both ends are cut to their day. The custom period is `data` to
// `dataFinal` as typed.
Periodo PeriodoDaPesquisa(int periodo, core::TDateTime agora, core::TDateTime data, core::TDateTime dataFinal);

// The entries of the field box and of the operator box, in their order.
enum CampoPesquisa { cpNumeroPedido, cpCategoria, cpRomaneio, cpCliente, cpCnpjCpf, cpEquipeVenda, cpRegiaoVenda };
enum OperadorPesquisa { opContendo, opIniciado, opFinalizado, opIgual, opMenor, opMenorIgual, opMaior, opMaiorIgual,
                        opDiferente };

// The name of the parameter that carries the typed value.
inline constexpr const char* kParametroPesquisa = "VALOR_PESQUISA";

// What a typed value adds to the statement: the marker it replaces, the condition (" AND column
// operator :VALOR_PESQUISA") and the value bound to it. The value is never part of the text: a
// pattern or the text for the LIKE operators and for the order number and the CNPJ/CPF, else a
// number (a text that is no number raises as the statement would). The user's "%" and "_" stay
// wildcards of the LIKE operators.
struct CondicaoPesquisa {
  std::string marcador;
  std::string condicao;
  core::Variant valor;
};
// `texto` is the trimmed search text, not empty.
CondicaoPesquisa CondicaoDaPesquisa(int campo, int operador, const std::string& texto);
// The search text as the field takes it: for the sales team only its decimal digits.
std::string ValorDaPesquisa(int campo, const std::string& texto);
// Refuses, before anything is searched, a text that names nothing of its field (a sales team
// without digits, a code that is no number), with a message that names the field.
void ValidaPesquisa(int campo, int operador, const std::string& texto);
// Whether a typed value leaves out the period and the situations (order number and loading list).
bool PesquisaSemPeriodo(int campo, const std::string& texto);

// Ticked situation boxes in the order Incompletos, Pendentes, Expedidos, Em Expedição, Aprovados,
// Cancelados, Faturados, Reprovados. Empty when none or all are ticked (no condition).
std::string FiltroSituacoes(const std::array<bool, 8>& marcadas);

}  // namespace stock_query
