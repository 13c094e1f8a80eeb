#pragma once
// Small helpers the loading-list units share: one statement on "Data_Base" with bound values, and
// lists of order keys kept in VELKA.CLAUSULA_IN (so that a list of any length reaches a statement
// through one sub-select, its values bound).
#include <string>
#include <utility>
#include <vector>

#include "platform/core/variant.h"
#include "platform/db/query.h"

namespace stock_query::romaneio {

// The keys of VELKA.CLAUSULA_IN these forms use: 2 is the order list's (the orders it shows).
inline constexpr int kChaveRemocao = 0;
inline constexpr int kChaveObjetoCusto = 3;
inline constexpr int kChavePeso = 4;
inline constexpr int kChaveClientes = 5;

using Parametros = std::vector<std::pair<std::string, core::Variant>>;

// Runs the statement; the rows it changed.
int64_t Executa(const std::string& sql, const Parametros& params);
// The first column of the first row; Null when there is none.
core::Variant Valor(const std::string& sql, const Parametros& params);

// SEQUENCIAL_PEDIDO of every row of the open query, in its order.
std::vector<double> Chaves(db::TQuery& q);
std::string Juntas(const std::vector<double>& chaves, const std::string& separador = ",");
// The keys under `chave`, which is emptied first.
void GuardaChaves(int chave, const std::vector<double>& chaves);

// Of `clientes`, those whose debts in the company make the order list's overdue-client check ask
// (its own statement, asked once for all of them).
std::vector<double> ClientesInadimplentes(const std::vector<double>& clientes, double empresa);

}  // namespace stock_query::romaneio
