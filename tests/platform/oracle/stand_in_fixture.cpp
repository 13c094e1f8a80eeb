/*
 * Builds the database that each test of the fixture runs against and turns query results into text
 * the tests can compare. SetUp opens a fresh database with the shared routine registry, fixes its
 * clock, creates the accounts, runs the schema script and leaves a session of kUser in s. The Rows
 * and Exec helpers send statements through that session or one handed in, and Text renders each
 * cell. The registry and the call counter live as long as the process, while the tables and their
 * rows are made anew for each test.
 */
#include "stand_in_fixture.h"

#include <cstdio>
#include <map>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"

namespace oratest {

namespace {

std::shared_ptr<const oracle::RoutineRegistry> TestRoutines() {
  // Built on the first call and shared by each later database of the process, so a body must not
  // keep per-test data in the registry. What has to last between calls goes in the call's State or
  // CursorState; the one exception is the counter of PRECO_VEZES.
  static const auto registry = [] {
    auto r = std::make_shared<oracle::RoutineRegistry>();
    r->AddFunction("VELKA.PKG_TESTE.VERSAO", [](oracle::RoutineCall&) { return core::Variant("v1"); });
    r->AddFunction("VELKA.PKG_TESTE.DOBRO",
                   [](oracle::RoutineCall& c) { return core::Variant(c.Arg(0).AsFloat() * 2); });
    r->AddFunction("VELKA.PKG_TESTE.VAZIO", [](oracle::RoutineCall&) { return core::Variant(""); });
    r->AddFunction("VELKA.F_SOMA",
                   [](oracle::RoutineCall& c) { return core::Variant(c.Arg(0).AsFloat() + c.Arg(1).AsFloat()); });
    // A product's price times a factor, also as an expression the statement may take in place of
    // the call; the body counts its calls.
    r->AddFunction(
        "VELKA.PKG_TESTE.PRECO_VEZES",
        [](oracle::RoutineCall& c) {
          // Counting here shows which form ran: the expression given below computes the price
          // without entering this body, so the counter then stays put.
          ++ChamadasPrecoVezes();
          // The expression below repeats this query, and the two must stay in step or the result
          // would depend on the form taken. A product with a null price, such as 2, gives null.
          return c.Session().QueryValue("SELECT ROUND(PRECO * :2, 2) FROM VELKA_VEN.PRODUTO WHERE CODIGO = :1",
                                        {c.Arg(0), c.Arg(1)});
        },
        "(SELECT ROUND(PV_P.PRECO * :2, 2) FROM VELKA_VEN.PRODUTO PV_P WHERE PV_P.CODIGO = :1)");
    r->AddProcedure(
        "VELKA.PKG_TESTE.DIVIDE",
        [](oracle::RoutineCall& c) {
          // Checked before the division, because a double divided by zero raises nothing by itself
          // and would hand back an infinity or NaN.
          if (c.Arg(1).AsFloat() == 0) oracle::RaiseApplicationError(-20010, "Divisão por zero");
          c.SetArg(2, c.Arg(0).AsFloat() / c.Arg(1).AsFloat());
        },
        {oracle::ArgMode::In, oracle::ArgMode::In, oracle::ArgMode::Out});
    r->AddProcedure("VELKA.PKG_TESTE.GUARDA", [](oracle::RoutineCall& c) { c.State().values["GUARDA"] = c.Arg(0); });
    r->AddTableFunction("VELKA_VEN.PKG_TESTE.PPL_FAIXA", 1,
                        {{"N", oracle::ColumnType::Float}, {"QUADRADO", oracle::ColumnType::Float}},
                        [](oracle::RoutineCall& c) {
                          oracle::Rows rows;
                          // An argument of 3 gives (1, 1), (2, 4) and (3, 9); zero or a negative
                          // one gives no rows.
                          for (int i = 1; i <= c.Arg(0).AsInteger(); ++i)
                            rows.push_back({core::Variant(double(i)), core::Variant(double(i * i))});
                          return rows;
                        },
                        {"N"});
    // Each row tells how many calls its cursor has seen, the last argument and the one before.
    r->AddTableFunction("VELKA_VEN.PKG_TESTE.PPL_CHAMADAS", 1,
                        {{"CHAMADA", oracle::ColumnType::Float}, {"ANTERIOR", oracle::ColumnType::Float}},
                        [](oracle::RoutineCall& c) {
                          struct Visto {
                            int chamadas = 0;
                            core::Variant ultimo;
                          };
                          // The state is made by the first call on a cursor and found again by the
                          // later ones. The cast below is unchecked, so nothing but a Visto may be
                          // stored here.
                          if (!c.CursorState()) c.CursorState() = std::make_shared<Visto>();
                          auto v = std::static_pointer_cast<Visto>(c.CursorState());
                          // The row takes the old ultimo before the next line replaces it. Calls
                          // with 1, 2 and 3 thus answer (1, null), (2, 1) and (3, 2).
                          oracle::Rows rows{{core::Variant(double(++v->chamadas)), v->ultimo}};
                          v->ultimo = c.Arg(0);
                          return rows;
                        });
    // The first two multiples of its argument and their halves, shared from the cursor's table of
    // them; none for 2.
    r->AddTableFunction("VELKA_VEN.PKG_TESTE.PPL_MULTIPLOS", 1,
                        {{"M", oracle::ColumnType::Integer}, {"MEIO", oracle::ColumnType::Float}},
                        [](oracle::RoutineCall& c) -> oracle::SharedNumberRows {
                          using Tabela = std::map<int64_t, oracle::SharedNumberRows>;
                          if (!c.CursorState()) {
                            auto t = std::make_shared<Tabela>();
                            for (int64_t n : {1, 3, 4})
                              (*t)[n] = oracle::NumberRowsOf(2, {double(n), n / 2.0, double(2 * n), double(n)});
                            c.CursorState() = t;
                          }
                          // The reference outlives the temporary pointer of the cast because the
                          // cursor's state still owns the table.
                          auto& t = *std::static_pointer_cast<Tabela>(c.CursorState());
                          auto it = t.find(c.Arg(0).AsInteger());
                          return it == t.end() ? nullptr : it->second;
                        });
    // A kept row shorter than the function's columns.
    r->AddTableFunction("VELKA_VEN.PKG_TESTE.PPL_CURTA", 0,
                        {{"A", oracle::ColumnType::Integer}, {"B", oracle::ColumnType::Float}},
                        [](oracle::RoutineCall&) -> oracle::SharedNumberRows {
                          // One cell for two declared columns: A reads 7 and B reads as null.
                          return oracle::NumberRowsOf(1, {7});
                        });
    // The loads of the products dearer than a price, read in a form of their own that leaves out
    // order 300, so that a result tells which form the server read.
    r->AddEquivalent({"FROM VELKA_VEN.ROMANEIO_PEDIDO :T1, VELKA_VEN.PRODUTO :T2 "
                      "WHERE :T2.CODIGO = :T1.ORDEM_CARREGAMENTO AND :T2.PRECO > :X1",
                      "FROM VELKA_VEN.ROMANEIO_PEDIDO :T1 WHERE :T1.ORDEM_CARREGAMENTO IN "
                      "(SELECT CODIGO FROM VELKA_VEN.PRODUTO WHERE PRECO > :X1) AND :T1.SEQUENCIAL_PEDIDO <> 300",
                      ""});
    return std::shared_ptr<const oracle::RoutineRegistry>(r);
  }();
  return registry;
}

// Tests count on these very rows. Product 2 has no price and product 3 no date, to cover nulls;
// two null SIGLA values fit the UNIQUE column because nulls do not collide in Oracle. Order 300
// points at product 3, priced 24.5, so with a limit of 20 the plain join finds orders 100 and 300
// while the registered equivalent finds only 100.
const char* kSchema = R"(
CREATE TABLE VELKA_VEN.PRODUTO (
  CODIGO    NUMBER PRIMARY KEY,
  NOME      VARCHAR2(60),
  PRECO     NUMBER,
  CADASTRO  DATE
);
CREATE TABLE VELKA_VEN.ROMANEIO_PEDIDO (
  SEQUENCIAL_PEDIDO   NUMBER,
  ORDEM_CARREGAMENTO  NUMBER
);
CREATE TABLE VELKA.PREFERENCIA (
  ID           NUMBER PRIMARY KEY,
  USERNAME     VARCHAR2(30),
  FORM         VARCHAR2(100),
  PREFERENCIA  BLOB
);
CREATE TABLE VELKA_VEN.EMBALAGEM (
  SIGLA  VARCHAR2(10) UNIQUE,
  PESO   NUMBER
);
CREATE GLOBAL TEMPORARY TABLE VELKA.LISTA (
  CHAVE   NUMBER,
  NUMERO  NUMBER
) ON COMMIT PRESERVE ROWS;
CREATE SEQUENCE VELKA.SQ_TESTE START WITH 10 INCREMENT BY 5;
INSERT INTO VELKA_VEN.PRODUTO VALUES (1, 'Picanha', 59.9, TO_DATE('2026-01-15 08:00:00', 'YYYY-MM-DD HH24:MI:SS'));
INSERT INTO VELKA_VEN.PRODUTO VALUES (2, 'Alcatra', NULL, TO_DATE('2026-02-01', 'YYYY-MM-DD'));
INSERT INTO VELKA_VEN.PRODUTO VALUES (3, 'Costela', 24.5, NULL);
INSERT INTO VELKA_VEN.EMBALAGEM VALUES ('CX', 1);
INSERT INTO VELKA_VEN.EMBALAGEM VALUES (NULL, 2);
INSERT INTO VELKA_VEN.EMBALAGEM VALUES (NULL, 3);
INSERT INTO VELKA_VEN.ROMANEIO_PEDIDO VALUES (100, 1);
INSERT INTO VELKA_VEN.ROMANEIO_PEDIDO VALUES (200, 2);
INSERT INTO VELKA_VEN.ROMANEIO_PEDIDO VALUES (300, 3);
)";

}  // namespace

// Nothing here sets the count back between tests, so a test should compare it with a value read
// earlier or zero it through the reference.
int& ChamadasPrecoVezes() {
  static int n = 0;
  return n;
}

std::string Text(const core::Variant& v) {
  char buf[64];
  switch (v.Type()) {
    case core::VarType::Null: return "<null>";
    case core::VarType::DateTime: {
      core::DateParts d;
      core::TimeParts t;
      // The small addition keeps a time stored a hair under a whole second from showing as the
      // second before.
      core::DecodeDateTime(v.AsFloat() + 1e-9, d, t);
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, t.hour, t.minute,
                    t.second);
      return buf;
    }
    case core::VarType::Integer:
    case core::VarType::Float:
    // Fifteen significant digits hide binary noise, so 59.9 prints as 59.9 and not
    // 59.899999999999999. From 1e15 on the exponent form appears.
    case core::VarType::Currency: std::snprintf(buf, sizeof buf, "%.15g", v.AsFloat()); return buf;
    case core::VarType::Boolean: return v.AsBoolean() ? "true" : "false";
    // Text and other bytes go out as they are; a "|" or line break inside a value is not escaped
    // and would look like a separator.
    default: return v.Bytes();
  }
}

void StandInTest::SetUp() {
  db = oracle::StandInDatabase::Open(":temp:", TestRoutines());
  db->SetClock(std::make_shared<core::FixedClock>(core::EncodeDateTime(2026, 3, 10, 14, 30, 0)));
  // The account must exist before the Connect that ends SetUp.
  db->CreateUser(kUser, kPassword);
  db->CreateRole("VELKA_USER", kRolePassword);
  auto admin = db->ConnectTrusted("SYS");
  admin->ExecuteScript(kSchema);
  s = db->Connect(kUser, kPassword);
}

std::string StandInTest::Rows(const std::string& sql, oracle::Binds binds) { return Rows(*s, sql, std::move(binds)); }

std::string StandInTest::Rows(oracle::StandInSession& session, const std::string& sql, oracle::Binds binds) {
  auto c = session.Execute(sql, binds);
  // A statement that yields no cursor gets this marker, which keeps it apart from a query without
  // rows: that one still returns its header line.
  if (!c) return "<no cursor>";
  std::string out;
  for (size_t i = 0; i < c->Columns().size(); ++i) out += (i ? "|" : "") + c->Columns()[i].name;
  while (c->Next()) {
    out += "\n";
    for (size_t i = 0; i < c->Columns().size(); ++i) out += (i ? "|" : "") + Text(c->Value(i));
  }
  return out;
}

void StandInTest::Exec(const std::string& sql, oracle::Binds binds) { s->Execute(sql, binds); }

}  // namespace oratest
