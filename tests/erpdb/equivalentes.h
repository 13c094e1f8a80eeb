#pragma once
// The server's text equivalents as the tests of the screens check them: a statement of the
// library translated the way the stand-in translates it, and whether the translation reads the
// kept table of an equivalent (its pattern matched the statement) or the tables as written.
#include <memory>
#include <string>
#include <vector>

#include "erpdb/erpdb.h"
#include "platform/oracle/routines.h"
#include "platform/oracle/translator.h"

namespace erpdbtest {

// The translator's view of the stand-in: its schemas, its routines and, unless left out, its
// text equivalents.
class CatalogoDoServidor : public oracle::sql::Catalog {
 public:
  explicit CatalogoDoServidor(bool comEquivalentes = true) : comEquivalentes_(comEquivalentes) {}
  bool IsSchema(const std::string& u) const override { return u == "VELKA" || u.rfind("VELKA_", 0) == 0; }
  const oracle::Routine* FindRoutine(const std::string& u) const override { return rotinas_->Find(u); }
  bool IsPackage(const std::string& u) const override { return rotinas_->IsPackage(u); }
  bool IsDateColumn(const std::string&) const override { return false; }
  const std::vector<oracle::TextEquivalent>* Equivalents() const override {
    return comEquivalentes_ ? &rotinas_->Equivalents() : nullptr;
  }

 private:
  std::shared_ptr<const oracle::RoutineRegistry> rotinas_ = erpdb::Routines();
  bool comEquivalentes_;
};

// Whether the statement, as the stand-in translates it, reads `tabela` ("VELKA_VEN.X").
inline bool Le(const std::string& oracle, const std::string& tabela, bool comEquivalentes = true) {
  const CatalogoDoServidor catalogo(comEquivalentes);
  return oracle::sql::Translate(oracle, catalogo).sql.find("\"" + tabela + "\"") != std::string::npos;
}

// The kept tables of the equivalents the stand-in registers, one entry per equivalent.
inline std::vector<std::string> TabelasMantidas() {
  std::vector<std::string> out;
  for (const oracle::TextEquivalent& e : erpdb::Routines()->Equivalents()) out.push_back(e.table);
  return out;
}

}  // namespace erpdbtest
