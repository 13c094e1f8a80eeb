#pragma once
// A floor for what a screen does on its session: every statement and transaction step the library
// takes, kept in order as it sent them, then stepped on a twin database (the same rows, the same
// clock) straight on the engine, with no dataset, form or session code between.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/strings.h"
#include "platform/oracle/session.h"
#include "platform/oracle/stand_in.h"

// The library's session with every statement and transaction step it takes kept in order.
class SessaoGravada : public oracle::Session {
 public:
  struct Passo {
    enum Tipo { Comando, Inicio, Confirma, Desfaz } tipo;
    std::string sql;
    oracle::Binds binds;
  };
  explicit SessaoGravada(oracle::Session& real) : real_(real) {}
  std::unique_ptr<oracle::Cursor> Execute(const std::string& sql, oracle::Binds& binds) override {
    if (grava) passos.push_back({Passo::Comando, sql, binds});
    return real_.Execute(sql, binds);
  }
  int64_t RowsAffected() const override { return real_.RowsAffected(); }
  bool InTransaction() const override { return real_.InTransaction(); }
  void StartTransaction() override {
    passos.push_back({Passo::Inicio, {}, {}});
    real_.StartTransaction();
  }
  void Commit() override {
    passos.push_back({Passo::Confirma, {}, {}});
    real_.Commit();
  }
  void Rollback() override {
    passos.push_back({Passo::Desfaz, {}, {}});
    real_.Rollback();
  }
  std::string UserName() const override { return real_.UserName(); }
  oracle::Driver* ServerDriver() override { return real_.ServerDriver(); }
  uint64_t DataVersion() override { return real_.DataVersion(); }

  // What was kept since the last call, handed over.
  std::vector<Passo> Leva() { return std::move(passos); }

  std::vector<Passo> passos;
  // Off while the library only reads on a floor of its own: the twin need not follow, and the
  // keeping (a copy of every text and bind) is no part of what is timed.
  bool grava = true;

 private:
  oracle::Session& real_;
};

// A statement the engine runs as it stands (the blocks go through the stand-in's own interpreter).
inline bool Direto(const std::string& sql) {
  const std::string inicio = core::UpperCase(core::Trim(sql.substr(0, 16)));
  for (const char* k : {"SELECT", "WITH", "INSERT", "UPDATE", "DELETE", "(SELECT"})
    if (inicio.rfind(k, 0) == 0) return true;
  return false;
}

// The steps replayed on the twin's session in the order the library took them; answers the rows
// stepped. A statement that failed for the library fails here too, and the replay goes on as the
// library did.
inline long long Reproduz(oracle::StandInSession& s, const std::vector<SessaoGravada::Passo>& passos) {
  long long linhas = 0;
  for (const SessaoGravada::Passo& p : passos) {
    switch (p.tipo) {
      case SessaoGravada::Passo::Inicio: s.StartTransaction(); break;
      case SessaoGravada::Passo::Confirma: s.Commit(); break;
      case SessaoGravada::Passo::Desfaz: s.Rollback(); break;
      case SessaoGravada::Passo::Comando:
        try {
          if (Direto(p.sql)) {
            linhas += s.StepDirect(p.sql, p.binds);
          } else {
            oracle::Binds binds = p.binds;
            std::unique_ptr<oracle::Cursor> c = s.Execute(p.sql, binds);
            while (c && c->Next()) ++linhas;
          }
        } catch (const std::exception&) {
        }
        break;
    }
  }
  return linhas;
}
