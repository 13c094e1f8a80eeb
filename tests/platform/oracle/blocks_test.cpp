// Anonymous blocks in the shapes the screens send.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/exceptions.h"
#include "stand_in_fixture.h"

namespace oratest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Gives the tests the fixture's session s, its database db and the helpers Exec and Rows. Rows
// returns one string: the column names, then the rows, with '|' between columns and a newline
// between lines.
class Blocks : public StandInTest {};

// Update the user's row, or insert one with a new key when there was none.
const char* kSavePreference =
    "BEGIN\n"
    "  UPDATE VELKA.PREFERENCIA SET PREFERENCIA = :TEXTO WHERE USERNAME = USER AND FORM = :FORM;\n"
    "  IF SQL%ROWCOUNT = 0 THEN\n"
    "    INSERT INTO VELKA.PREFERENCIA (ID, USERNAME, FORM, PREFERENCIA)\n"
    "    VALUES (VELKA.SQ_PREFERENCIA.NEXTVAL, USER, :FORM, :TEXTO);\n"
    "  END IF;\n"
    "END;";

TEST_F(Blocks, UpdateThenInsertWhenNoRowWithSequenceAndBlob) {
  // The explicit lengths matter: built from the literal alone, first would stop at its NUL and
  // hold 11 bytes. With 13 it takes the written \x00 and the literal's own terminator too, and
  // LENGTH has to count both.
  std::string first("[Grid]\r\nA=1\x00", 13), second("[Grid]\r\nA=2", 11);
  Exec(kSavePreference, {{"TEXTO", core::Variant::Blob(first)}, {"FORM", "F_Pedido"}});
  // This call finds the row of F_Pedido, so SQL%ROWCOUNT is 1 and the INSERT with its NEXTVAL is
  // skipped. That is why the row of F_Outro gets ID 2 and not 3.
  Exec(kSavePreference, {{"TEXTO", core::Variant::Blob(second)}, {"FORM", "F_Pedido"}});
  Exec(kSavePreference, {{"TEXTO", core::Variant::Blob(first)}, {"FORM", "F_Outro"}});
  EXPECT_EQ(Rows("SELECT ID, USERNAME, FORM, LENGTH(PREFERENCIA) L FROM VELKA.PREFERENCIA ORDER BY ID"),
            "ID|USERNAME|FORM|L\n1|SCOTT|F_Pedido|11\n2|SCOTT|F_Outro|13");
}

TEST_F(Blocks, RaiseApplicationErrorCarriesCodeAndText) {
  const char* block =
      "DECLARE\n"
      "  v_msg VARCHAR2(4000);\n"
      "BEGIN\n"
      "  v_msg := 'Pedido ' || :PEDIDO || ' sem itens';\n"
      "  IF v_msg IS NOT NULL THEN\n"
      "    RAISE_APPLICATION_ERROR(-20001, v_msg);\n"
      "  END IF;\n"
      "  UPDATE VELKA_VEN.PRODUTO SET PRECO = 0;\n"
      "END;";
  try {
    // The bind is a floating-point 42.0, yet joined to text it has to read '42', without a
    // fraction. The block raises -20001; the exception carries the code as a positive number.
    Exec(block, {{"PEDIDO", 42.0}});
    FAIL() << "no error";
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "ORA-20001: Pedido 42 sem itens");
    EXPECT_EQ(e.NativeCode(), 20001);
  }
  // The raise leaves the block before its UPDATE, so no price became 0.
  EXPECT_EQ(Rows("SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO WHERE PRECO = 0"), "N\n0");
}

TEST_F(Blocks, CommitInsideAnOpenTransactionCommitsEverythingPending) {
  s->StartTransaction();
  Exec("INSERT INTO VELKA_VEN.PRODUTO (CODIGO, NOME) VALUES (10, 'Cupim')");
  // The COMMIT stores the price together with the INSERT sent before the block. The new name comes
  // after it and stays pending.
  Exec("BEGIN UPDATE VELKA_VEN.PRODUTO SET PRECO = 1 WHERE CODIGO = 10; COMMIT; "
       "UPDATE VELKA_VEN.PRODUTO SET NOME = 'Cupim!' WHERE CODIGO = 10; END;");
  // The client's transaction goes on: what came after the COMMIT can still be undone.
  EXPECT_TRUE(s->InTransaction());
  // Joins the renaming in the pending work, so the Rollback has two changes to undo: product 1
  // comes back and 'Cupim!' returns to 'Cupim'.
  Exec("DELETE VELKA_VEN.PRODUTO WHERE CODIGO = 1");
  s->Rollback();
  EXPECT_FALSE(s->InTransaction());
  // A second session sees what was really committed, not what s may still hold as its own pending
  // work.
  auto other = db->ConnectTrusted(kUser);
  EXPECT_EQ(Rows(*other, "SELECT CODIGO, NOME, PRECO FROM VELKA_VEN.PRODUTO WHERE CODIGO IN (1, 10) ORDER BY 1"),
            "CODIGO|NOME|PRECO\n1|Picanha|59.9\n10|Cupim|1");
}

TEST_F(Blocks, CommitOutsideAClientTransactionLeavesNoneOpen) {
  // Here no client transaction is open, so the end of the block also commits what followed its
  // COMMIT: 40 and 41 are both there for the other session.
  Exec("BEGIN INSERT INTO VELKA_VEN.PRODUTO (CODIGO) VALUES (40); COMMIT; "
       "INSERT INTO VELKA_VEN.PRODUTO (CODIGO) VALUES (41); END;");
  EXPECT_FALSE(s->InTransaction());
  auto other = db->ConnectTrusted(kUser);
  EXPECT_EQ(Rows(*other, "SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO WHERE CODIGO IN (40, 41)"), "N\n2");
}

TEST_F(Blocks, CursorForLoopWrittenWithTheEscapedAssignment) {
  // Reverses the loading order: the last order loaded becomes the first delivered.
  const char* block =
      "DECLARE\n"
      "  v_ordem NUMBER ::= 0;\n"
      "BEGIN\n"
      "  FOR r IN (SELECT /*PRG# 0231*/ SEQUENCIAL_PEDIDO FROM VELKA_VEN.ROMANEIO_PEDIDO\n"
      "            ORDER BY ORDEM_CARREGAMENTO DESC) LOOP\n"
      "    v_ordem ::= v_ordem + 1;\n"
      "    UPDATE /*PRG# 0231*/ VELKA_VEN.ROMANEIO_PEDIDO SET ORDEM_CARREGAMENTO = v_ordem\n"
      "     WHERE SEQUENCIAL_PEDIDO = r.SEQUENCIAL_PEDIDO;\n"
      "  END LOOP;\n"
      "END;";
  // The loop changes the very column its cursor sorts by, so the rows have to come in the order
  // they had before the first update. Order 300 had the highest position and gets 1, then 200 gets
  // 2 and 100 gets 3.
  Exec(block);
  EXPECT_EQ(Rows("SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM VELKA_VEN.ROMANEIO_PEDIDO ORDER BY 2"),
            "SEQUENCIAL_PEDIDO|ORDEM_CARREGAMENTO\n300|1\n200|2\n100|3");
}

TEST_F(Blocks, WhenOthersThenNullKeepsTheWorkBeforeTheError) {
  const char* block =
      "DECLARE v NUMBER; BEGIN\n"
      "  INSERT INTO VELKA_VEN.PRODUTO (CODIGO, NOME) VALUES (11, 'Fraldinha');\n"
      "  SELECT PRECO INTO v FROM VELKA_VEN.PRODUTO WHERE CODIGO = 99;\n"
      "  INSERT INTO VELKA_VEN.PRODUTO (CODIGO, NOME) VALUES (12, 'nunca');\n"
      "EXCEPTION WHEN OTHERS THEN NULL;\n"
      "END;";
  // The SELECT INTO finds no product 99 and raises an error, which skips the second INSERT. The
  // handler swallows it, so Exec returns normally and the first INSERT is not undone.
  Exec(block);
  EXPECT_EQ(Rows("SELECT CODIGO FROM VELKA_VEN.PRODUTO WHERE CODIGO > 10"), "CODIGO\n11");
}

TEST_F(Blocks, NamedHandlersSqlErrmAndNestedBlocks) {
  const char* block =
      "DECLARE v NUMBER; BEGIN\n"
      "  BEGIN\n"
      "    SELECT CODIGO INTO v FROM VELKA_VEN.PRODUTO;\n"
      "  EXCEPTION WHEN NO_DATA_FOUND THEN v := -1;\n"
      "            WHEN TOO_MANY_ROWS THEN v := -2;\n"
      "  END;\n"
      "  :RESULTADO := v;\n"
      "  BEGIN\n"
      "    v := 1 / 0;\n"
      "  EXCEPTION WHEN ZERO_DIVIDE THEN :MENSAGEM := SQLERRM;\n"
      "  END;\n"
      "END;";
  // Out binds start empty; Execute writes their values back into b, where they keep the position
  // they have in this list.
  oracle::Binds b{{"RESULTADO", {}, oracle::BindDirection::Out}, {"MENSAGEM", {}, oracle::BindDirection::Out}};
  s->Execute(block, b);
  // The table holds more than one product, so the SELECT INTO ends in TOO_MANY_ROWS and v becomes
  // -2. The error is settled in the inner block, and the outer one goes on to the assignment.
  EXPECT_EQ(b[0].value.AsFloat(), -2);
  EXPECT_EQ(b[1].value.AsString(), "ORA-01476: divisor is equal to zero");
}

TEST_F(Blocks, AnInnerHandlerCleansUpAndRaisesAgain) {
  const char* block =
      "BEGIN\n"
      "  UPDATE VELKA_VEN.PRODUTO SET PRECO = 0;\n"
      "  BEGIN\n"
      "    VELKA.PKG_TESTE.GUARDA(1);\n"
      "    UPDATE VELKA_VEN.NAO_HA SET X = 1;\n"
      "    VELKA.PKG_TESTE.GUARDA(2);\n"
      "  EXCEPTION WHEN OTHERS THEN\n"
      "    VELKA.PKG_TESTE.GUARDA(0);\n"
      "    RAISE;\n"
      "  END;\n"
      "  COMMIT;\n"
      "END;";
  try {
    Exec(block);
    FAIL() << "no error";
  } catch (const core::EDatabaseError& e) {
    EXPECT_THAT(e.Message(), StartsWith("ORA-00942"));
  }
  // GUARDA puts its argument in the session's state. The failing UPDATE comes after the 1 and
  // before the 2, and then the handler stores 0. This state is no table data: it stays although
  // the block's work is undone.
  EXPECT_DOUBLE_EQ(s->State().values["GUARDA"].AsFloat(), 0);
  // RAISE sends the error on out of the outer block, so the COMMIT is not reached and the first
  // UPDATE is taken back.
  EXPECT_EQ(Rows("SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO WHERE PRECO = 0"), "N\n0");
}

TEST_F(Blocks, ProcedureCallsWithInAndOutBinds) {
  oracle::Binds b{{"A", 7.0}, {"B", 2.0}, {"Q", {}, oracle::BindDirection::Out}};
  s->Execute("BEGIN VELKA.PKG_TESTE.DIVIDE(:A, :B, :Q); END;", b);
  // 7 / 2 = 3.5, returned through the third bind.
  EXPECT_DOUBLE_EQ(b[2].value.AsFloat(), 3.5);
  // Into a variable, a procedure without arguments and one given an expression.
  s->Execute("DECLARE q NUMBER; BEGIN VELKA.PKG_TESTE.DIVIDE(:A * 2, 4, q); VELKA.PKG_TESTE.GUARDA(q + 1); END;", b);
  // :A is still 7, so q = 7 * 2 / 4 = 3.5 and GUARDA receives 4.5. The bind list is reused as it
  // is, although this block mentions neither :B nor :Q.
  EXPECT_DOUBLE_EQ(s->State().values["GUARDA"].AsFloat(), 4.5);
}

TEST_F(Blocks, LoopsAndConditions) {
  const char* block =
      "DECLARE total NUMBER := 0; i NUMBER := 0; texto VARCHAR2(100); BEGIN\n"
      "  FOR k IN 1..4 LOOP total := total + k; END LOOP;\n"
      "  WHILE i < 10 LOOP i := i + 3; EXIT WHEN i > 5; END LOOP;\n"
      "  IF total > 100 THEN texto := 'grande'; ELSIF total = 10 THEN texto := 'dez'; ELSE texto := 'outro'; END IF;\n"
      "  IF NULL = NULL THEN texto := texto || '?'; END IF;\n"
      "  :R := total || '/' || i || '/' || texto;\n"
      "  BEGIN IF total = 10 THEN RETURN; END IF; END;\n"
      "  :R := 'depois do RETURN';\n"
      "END;";
  oracle::Binds b{{"R", {}, oracle::BindDirection::Out}};
  s->Execute(block, b);
  // The total is 1 + 2 + 3 + 4 = 10, which picks 'dez'. i goes 3, 6 and leaves the loop at 6. NULL
  // = NULL is not true, so no '?' is added. RETURN inside the inner block ends the outer one too,
  // so the last assignment to :R does not run.
  EXPECT_EQ(b[0].value.AsString(), "10/6/dez");
}

// An error raised inside a loop body is handled with the loop's own variables gone, and the
// variables of the handling block are gone after it: the outer x is 1 again.
TEST_F(Blocks, AnErrorLeavingALoopTakesTheLoopsScopeWithIt) {
  // Both kinds of FOR loop are covered, over a cursor and over a range, because each brings a
  // variable of its own that has to go when the error passes through.
  const char* block =
      "DECLARE x NUMBER := 1; BEGIN\n"
      "  DECLARE x NUMBER := 2; BEGIN\n"
      "    FOR r IN (SELECT 1 N FROM DUAL) LOOP RAISE_APPLICATION_ERROR(-20001, 'cursor'); END LOOP;\n"
      "  EXCEPTION WHEN OTHERS THEN NULL; END;\n"
      "  DECLARE x NUMBER := 3; BEGIN\n"
      "    FOR k IN 1..2 LOOP RAISE_APPLICATION_ERROR(-20001, 'range'); END LOOP;\n"
      "  EXCEPTION WHEN OTHERS THEN NULL; END;\n"
      "  :R := x;\n"
      "END;";
  oracle::Binds b{{"R", {}, oracle::BindDirection::Out}};
  s->Execute(block, b);
  // A scope left behind by either handling block would make x read 2 or 3 here.
  EXPECT_EQ(b[0].value.AsFloat(), 1.0);
}

TEST_F(Blocks, AVariableNamedAsAColumnLeavesTheColumnListsAlone) {
  // In the INSERT's column list and on the left of a SET, nome and preco mean the columns; in
  // VALUES and on the right they mean the variables. So the price becomes 31.5 + 1 = 32.5.
  const char* block =
      "DECLARE nome VARCHAR2(60) := 'Maminha'; preco NUMBER := 31.5; BEGIN\n"
      "  INSERT INTO VELKA_VEN.PRODUTO (CODIGO, NOME, PRECO) VALUES (30, nome, preco);\n"
      "  UPDATE VELKA_VEN.PRODUTO P SET P.PRECO = preco + 1, NOME = nome || '!' WHERE CODIGO = 30;\n"
      "END;";
  Exec(block);
  EXPECT_EQ(Rows("SELECT NOME, PRECO FROM VELKA_VEN.PRODUTO WHERE CODIGO = 30"), "NOME|PRECO\nMaminha!|32.5");
}

TEST_F(Blocks, AFailingBlockLeavesNothingOfItsWorkUnlessItCommitted) {
  // The division by zero comes after the insert of 20 and takes it back.
  EXPECT_THROW(Exec("BEGIN INSERT INTO VELKA_VEN.PRODUTO (CODIGO) VALUES (20); "
                    "VELKA.PKG_TESTE.DIVIDE(1, 0, :Q); END;",
                    {{"Q", {}, oracle::BindDirection::Out}}),
               core::EDatabaseError);
  // 21 was committed before the error and stays; 22 goes.
  EXPECT_THROW(Exec("BEGIN INSERT INTO VELKA_VEN.PRODUTO (CODIGO) VALUES (21); COMMIT; "
                    "INSERT INTO VELKA_VEN.PRODUTO (CODIGO) VALUES (22); "
                    "RAISE_APPLICATION_ERROR(-20005, 'parou'); END;"),
               core::EDatabaseError);
  // Inside the client's transaction the failed block's work goes, the earlier statement stays.
  s->StartTransaction();
  Exec("INSERT INTO VELKA_VEN.PRODUTO (CODIGO) VALUES (23)");
  // 24 goes in first, then the second 23 breaks the unique key. The undoing reaches back to the
  // start of the block and no further, so 24 goes and the earlier 23 stays.
  EXPECT_THROW(Exec("BEGIN INSERT INTO VELKA_VEN.PRODUTO (CODIGO) VALUES (24); "
                    "INSERT INTO VELKA_VEN.PRODUTO (CODIGO) VALUES (23); END;"),
               core::EDatabaseError);
  EXPECT_TRUE(s->InTransaction());
  s->Commit();
  EXPECT_EQ(Rows("SELECT CODIGO FROM VELKA_VEN.PRODUTO WHERE CODIGO >= 20 ORDER BY 1"), "CODIGO\n21\n23");
}

TEST_F(Blocks, SessionStateOfServerPackagesAndTheNlsProcedure) {
  oracle::Binds b{{"V", 7.0}};
  s->Execute("BEGIN VELKA.PKG_TESTE.GUARDA(:V); END;", b);
  EXPECT_DOUBLE_EQ(s->State().values["GUARDA"].AsFloat(), 7);
  auto other = db->ConnectTrusted(kUser);
  // The same user in another session finds nothing stored: the state belongs to the session and
  // not to the user.
  EXPECT_TRUE(other->State().values["GUARDA"].IsNull());
}

// n blocks, IFs or loops one inside the other around a statement.
std::string Nested(int n, const std::string& open, const std::string& close, const std::string& inner) {
  std::string t;
  // Nested(2, "BEGIN", "END;", "NULL;") gives "BEGIN BEGIN NULL; END; END;".
  for (int i = 0; i < n; ++i) t += open + " ";
  t += inner;
  for (int i = 0; i < n; ++i) t += " " + close;
  return t;
}

TEST_F(Blocks, DeepNestingWithinTheLimitRuns) {
  // Each of the 50 rounds opens a block and an IF, so the call sits 100 levels deep.
  Exec(Nested(50, "BEGIN IF 1 = 1 THEN", "END IF; END;", "VELKA.PKG_TESTE.GUARDA('fundo');"));
  EXPECT_EQ(Text(s->State().values["GUARDA"]), "fundo");
}

TEST_F(Blocks, FaultsOfTheBlockItself) {
  struct Fault {
    std::string block;
    const char* message;
  };
  // Faults found in reading the block stand beside those raised while it runs. Text does not fit a
  // NUMBER variable, -1 is outside the range RAISE_APPLICATION_ERROR takes, and a user's exception
  // without a handler becomes ORA-06510. The last three nest 10000 blocks, IFs or loops and have
  // to end in an ordinary database error.
  const Fault faults[] = {
      {"BEGIN NULL END;", "PLS-00103"},
      {"BEGIN VELKA.PKG_NADA.FAZ; END;", "PLS-00201: identifier 'VELKA.PKG_NADA.FAZ' must be declared"},
      {"BEGIN VELKA.PKG_TESTE.VERSAO; END;", "PLS-00221"},
      {"BEGIN x := 1; END;", "PLS-00201: identifier 'X' must be declared"},
      {"BEGIN SELECT 1 FROM DUAL; END;", "PLS-00428"},
      {"DECLARE v NUMBER; BEGIN SELECT NOME INTO v FROM VELKA_VEN.PRODUTO WHERE CODIGO = 1; END;",
       "ORA-06502"},
      {"BEGIN RAISE_APPLICATION_ERROR(-1, 'x'); END;", "ORA-21000"},
      {"DECLARE e EXCEPTION; BEGIN RAISE e; END;", "ORA-06510"},
      {Nested(10000, "BEGIN", "END;", "NULL;"), "PLS-00123"},
      {"BEGIN " + Nested(10000, "IF 1 = 1 THEN", "END IF;", "NULL;") + " END;", "PLS-00123"},
      {"BEGIN " + Nested(10000, "LOOP", "END LOOP;", "EXIT;") + " END;", "PLS-00123"},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.block);
    try {
      Exec(f.block);
      ADD_FAILURE() << "no error";
    } catch (const core::EDatabaseError& e) {
      EXPECT_THAT(e.Message(), HasSubstr(f.message));
      // A PLS code comes inside a message that still opens with an ORA code.
      EXPECT_THAT(e.Message(), StartsWith("ORA-"));
    }
  }
}

}  // namespace
}  // namespace oratest
