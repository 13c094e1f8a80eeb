#pragma once
// The three rules every screen that writes price releases shares: the table price a release
// departs from, the authority bands of the user who releases, and the payment conditions a client
// may use with a table. Each is one short query on "Data_Base"; none writes anything.
#include <optional>
#include <string>

#include "platform/core/variant.h"

namespace order_items {

struct TPrecoTabelaLiberacao {
  double Preco = 0;
  double PrecoCusto = 0;
  core::Variant VendaLiberada;
};

// The product's price in the table for the condition (null: none) and quantity; nothing when the
// product is not in the table.
std::optional<TPrecoTabelaLiberacao> PrecoTabelaLiberacao(const core::Variant& tabela, const core::Variant& produto,
                                                          const core::Variant& condicao, double quantidade);

enum class TResultadoAlcada { NaoEhCorte, DentroDaFaixa, ForaDeAlcada, Recusado };

struct TAlcada {
  TResultadoAlcada Resultado = TResultadoAlcada::NaoEhCorte;
  std::string Mensagem;  // the warning of a refusal
};

// The cut from `anterior` to `liberado` against the bands of the session's user, each band on its
// own (a gap between two bands is not held by either).
TAlcada AlcadaLiberacao(double anterior, double liberado);
// The bands' rule as a save applies it: a refusal is shown as a warning and aborts the save;
// otherwise the release's LIBERADO_PRECO_FORA_ALCADA, 1 for a cut outside every band of a user
// who may release outside them, else 0.
double LiberadoPrecoForaAlcada(double anterior, double liberado);
// A release's date lies in the years a release is made for (1900 to 2099); otherwise an
// EConvertError that names the field by its caption `campo`.
void ConfereDataLiberacao(double data, const std::string& campo);
// PERMITE_PREC_FORA_FX_LIBERACAO of the session's user, read afresh; no row is no.
bool PermiteForaDaFaixa();

// Whether the condition is one of the client's situation and is accepted by the table's price type.
bool CondicaoValida(const core::Variant& cliente, const core::Variant& tabela, const core::Variant& condicao);
// The distinct valid conditions ("Código", "Descrição", SEQUENCIAL_CONDICAO_PAGAMENTO) for the
// binds :CLIENTE and :TABELA; with `principal`, only the situation's main condition.
std::string SqlCondicoesValidas(bool principal);

}  // namespace order_items
