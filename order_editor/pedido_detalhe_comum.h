#pragma once
// What the order editor's units share: a refusal with its message, the header lookups with their
// typed values bound, and typed codes read as numbers.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/variant.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/services.h"

namespace order_editor::detalhe {

using Parametros = std::vector<std::pair<std::string, core::Variant>>;

// Shows the message (OK) and aborts silently.
[[noreturn]] void Recusa(const std::string& texto, ui::TMsgDlgType tipo = ui::TMsgDlgType::mtWarning);

// The shared single-choice lookup over `sql` with its parameters bound, word search on.
core::Variant Pesquisa(const std::string& sql, const Parametros& parametros, int resultado, int campo, int operador);

// Binds the parameters the statement has (the others are left out) and opens it.
void Abre(db::TQuery& q, const Parametros& parametros);

// The first column of the first row (Null without a row).
core::Variant Valor(const std::string& sql, const Parametros& parametros);
int ContaLinhas(const std::string& sql, const Parametros& parametros);

// False, with a message, when the item is being shipped (batches picked): it can then not be cut.
bool VerificaItemEmExpedicao(double sequencial_item_pedido);

// A typed code as a number, 0 when it is empty or not a number.
double Numero(const std::string& texto);
double Numero(const db::TField& campo);

// Whether the client's credit (a row of the editor's credit query) is analysed by the outside
// service (FORMA_ANALISE_CREDITO 2): the editor then neither asks for credit nor refreshes limits.
bool AnaliseCreditoExterna(const db::TDataSet& credito);

}  // namespace order_editor::detalhe
