/*
 * Builds one in-memory fixture on first use and runs fuzzed statements against it. Session creates
 * the database, its routines, tables and rows once per process, and later calls share them.
 * RunAndDiscard wraps a statement in a transaction and rolls it back, so that one input's row
 * changes do not carry over to the next.
 */
#include "fuzz_database.h"

#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"

namespace fuzz {

namespace {

std::shared_ptr<const oracle::RoutineRegistry> Routines() {
  auto r = std::make_shared<oracle::RoutineRegistry>();
  r->AddFunction("VELKA.PKG_FUZZ.DOBRO", [](oracle::RoutineCall& c) { return core::Variant(c.Arg(0).AsFloat() * 2); });
  r->AddFunction("VELKA.PKG_FUZZ.TEXTO", [](oracle::RoutineCall& c) { return c.Arg(0); });
  r->AddProcedure(
      "VELKA.PKG_FUZZ.COPIA", [](oracle::RoutineCall& c) { c.SetArg(1, c.Arg(0)); },
      {oracle::ArgMode::In, oracle::ArgMode::Out});
  r->AddTableFunction("VELKA_VEN.PKG_FUZZ.PPL_FAIXA", 1, {{"N", oracle::ColumnType::Float}},
                      [](oracle::RoutineCall& c) {
                        oracle::Rows rows;
                        // NULL counts as 0 and gives no rows; 3 gives 1, 2, 3, and 9 stops at 5,
                        // so a huge argument cannot make a huge result.
                        double n = c.Arg(0).IsNull() ? 0 : c.Arg(0).AsFloat();
                        for (int i = 1; i <= 5 && i <= n; ++i) rows.push_back({core::Variant(double(i))});
                        return rows;
                      });
  return r;
}

// The rows include NULLs in several columns, and product 2 has no order, so an outer join from
// PRODUTO meets an unmatched row.
const char* kSchema = R"(
CREATE TABLE VELKA_VEN.PRODUTO (CODIGO NUMBER PRIMARY KEY, NOME VARCHAR2(60), PRECO NUMBER(15,4), CADASTRO DATE, FOTO BLOB);
CREATE TABLE VELKA_VEN.PEDIDO (NUMERO_PEDIDO NUMBER(10), CODIGO NUMBER(6), DATA_EMISSAO DATE, OBS CLOB);
CREATE GLOBAL TEMPORARY TABLE VELKA.LISTA (CHAVE NUMBER, NUMERO NUMBER) ON COMMIT PRESERVE ROWS;
CREATE SEQUENCE VELKA.SQ_FUZZ START WITH 10 INCREMENT BY 5;
INSERT INTO VELKA_VEN.PRODUTO VALUES (1, 'Picanha', 59.9, TO_DATE('2026-01-15 08:00:00', 'YYYY-MM-DD HH24:MI:SS'), NULL);
INSERT INTO VELKA_VEN.PRODUTO VALUES (2, 'Alcatra', NULL, TO_DATE('2026-02-01', 'YYYY-MM-DD'), NULL);
INSERT INTO VELKA_VEN.PRODUTO VALUES (3, 'Costela', 24.5, NULL, NULL);
INSERT INTO VELKA_VEN.PEDIDO VALUES (100, 1, TO_DATE('2026-03-01', 'YYYY-MM-DD'), 'entrega cedo');
INSERT INTO VELKA_VEN.PEDIDO VALUES (101, 3, NULL, NULL);
)";

struct Database {
  std::shared_ptr<oracle::StandInDatabase> db;
  std::unique_ptr<oracle::StandInSession> session;
  Database() {
    db = oracle::StandInDatabase::Open(":temp:", Routines());
    // The time stands still, so an input that reads the clock gives the same result when it is
    // replayed.
    db->SetClock(std::make_shared<core::FixedClock>(core::EncodeDateTime(2026, 3, 10, 14, 30, 0)));
    db->ConnectTrusted("SYS")->ExecuteScript(kSchema);
    session = db->ConnectTrusted("FUZZ");
  }
};

}  // namespace

oracle::StandInSession& Session() {
  static Database d;
  return *d.session;
}

void RunAndDiscard(const std::string& statement, oracle::Binds& binds) {
  auto& s = Session();
  s.StartTransaction();
  try {
    if (auto c = s.Execute(statement, binds)) {
      // The cap of 1000 rows keeps a statement with a huge result, such as a repeated cross join,
      // from being read to its end.
      for (int rows = 0; rows < 1000 && c->Next(); ++rows)
        for (size_t i = 0; i < c->Columns().size(); ++i) c->Value(i);
    }
  } catch (const core::EDatabaseError&) {
  }
  // The rollback has its own try, so it also runs after the statement failed with a database
  // error.
  try {
    s.Rollback();
  } catch (const core::EDatabaseError&) {
  }
}

}  // namespace fuzz
