/*
 * Builds the registry of server routines and answers lookups by name. Each public Add overload
 * fills a Routine with the body for its kind and passes it to the private Add, which normalises
 * the name, assigns the id and updates the list, the name index and the package set together. Find
 * and IsPackage then read those indexes, folding case the same way.
 */
#include "platform/oracle/routines.h"

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

namespace oracle {

Routine& RoutineRegistry::Add(Routine r) {
  r.name = core::UpperCase(core::Trim(r.name));
  auto it = byName_.find(r.name);
  if (it != byName_.end()) {  // a later registration replaces the earlier one
    // The incoming routine carries the default id 0, so the old id is saved and put back.
    // Overwriting in place also keeps pointers from Find valid.
    int id = it->second->id;
    *it->second = std::move(r);
    it->second->id = id;
    return *it->second;
  }
  r.id = static_cast<int>(routines_.size());
  auto dot = r.name.rfind('.');
  // Only names with two or more dots add a package: "VELKA.PKG_VELKA.GET_EMPRESA" gives
  // "VELKA.PKG_VELKA", while "SCHEMA.NAME" gives none.
  if (dot != std::string::npos && r.name.find('.') != dot) packages_.insert(r.name.substr(0, dot));
  routines_.push_back(std::make_unique<Routine>(std::move(r)));
  // The index holds raw pointers; they survive growth of the vector because each Routine is its
  // own heap object.
  byName_[routines_.back()->name] = routines_.back().get();
  return *routines_.back();
}

void RoutineRegistry::AddFunction(std::string name, FunctionBody body) { AddFunction(std::move(name), std::move(body), {}); }

void RoutineRegistry::AddFunction(std::string name, FunctionBody body, std::string inlineSql) {
  Routine r;
  r.kind = Routine::Kind::Function;
  r.name = std::move(name);
  r.function = std::move(body);
  r.inlineSql = std::move(inlineSql);
  Add(std::move(r));
}

void RoutineRegistry::AddProcedure(std::string name, ProcedureBody body, std::vector<ArgMode> modes) {
  Routine r;
  r.kind = Routine::Kind::Procedure;
  r.name = std::move(name);
  r.procedure = std::move(body);
  r.modes = std::move(modes);
  Add(std::move(r));
}

namespace {

// Fills what both table function overloads share; the caller then sets either table or
// sharedTable.
Routine TableFunction(std::string name, size_t arity, std::vector<ColumnInfo> columns,
                      const std::vector<std::string>& key) {
  Routine r;
  r.kind = Routine::Kind::TableFunction;
  r.name = std::move(name);
  r.arity = arity;
  r.columns = std::move(columns);
  for (const std::string& c : key) r.key.push_back(core::UpperCase(c));
  return r;
}

}  // namespace

void RoutineRegistry::AddTableFunction(std::string name, size_t arity, std::vector<ColumnInfo> columns,
                                       TableFunctionBody body, std::vector<std::string> key) {
  Routine r = TableFunction(std::move(name), arity, std::move(columns), key);
  r.table = std::move(body);
  Add(std::move(r));
}

void RoutineRegistry::AddTableFunction(std::string name, size_t arity, std::vector<ColumnInfo> columns,
                                       SharedTableFunctionBody body, std::vector<std::string> key) {
  Routine r = TableFunction(std::move(name), arity, std::move(columns), key);
  r.sharedTable = std::move(body);
  Add(std::move(r));
}

const Routine* RoutineRegistry::Find(std::string_view name) const {
  auto it = byName_.find(core::UpperCase(name));
  return it == byName_.end() ? nullptr : it->second;
}

bool RoutineRegistry::IsPackage(std::string_view schemaDotPackage) const {
  return packages_.count(core::UpperCase(schemaDotPackage)) > 0;
}

}  // namespace oracle
