#pragma once
// Names that a routine splices into a statement's text (tables, columns, sequences) cannot be bound
// as parameters, so they are checked to be plain identifiers first: letters, digits, "_", "$" and
// "#", with at most one dot between a schema and a name.
#include <string>
#include <string_view>

namespace spine {

bool IsPlainIdentifier(std::string_view name);
// A comma-separated list of plain identifiers ("DESCRICAO, TIPO"), blanks around the names allowed.
bool IsIdentifierList(std::string_view names);

// Return the trimmed name, or raise core::Exception "Nome inválido no comando SQL: <name>".
std::string CheckedIdentifier(std::string_view name);
std::string CheckedIdentifierList(std::string_view names);

}  // namespace spine
