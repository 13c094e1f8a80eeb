#pragma once
// Small helpers shared by the files of the order's save handlers.
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/core/variant.h"
#include "platform/db/dataset.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/digitacao_pedido_grava.h"

namespace stock_query::grava {

using Parametros = std::initializer_list<std::pair<const char*, core::Variant>>;

// A query of its own for the statement with the parameters bound by name, opened.
void Abre(spine::SharedQuery& q, Parametros parametros);
// Whether the statement finds a row.
bool Existe(const std::string& sql, Parametros parametros);
// The first column of the first row; Null when there is none.
core::Variant Valor(const std::string& sql, Parametros parametros);
// Runs a statement that writes.
void Executa(const std::string& sql, Parametros parametros);

// The refusals: the message, then the silent abort.
[[noreturn]] void Pare();
void Aviso(const std::string& texto);
void Erro(const std::string& texto);
void Informacao(const std::string& texto);
// The application's message box with the warning icon.
void Caixa(const std::string& texto, const std::string& caption);

// The editor's control of that name takes the focus when it can; returns whether it did.
bool Foca(const char* nome);

// The column is being edited (not inserted) and its value differs from the one read.
bool Alterou(const db::TDataSet& d, const char* campo);
bool Inserindo(const db::TDataSet& d);
bool Editando(const db::TDataSet& d);

}  // namespace stock_query::grava
