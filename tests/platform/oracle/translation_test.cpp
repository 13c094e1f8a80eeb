// Oracle statements through the stand-in: each case gives the result Oracle gives.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/textforms.h"
#include "platform/oracle/translator.h"
#include "stand_in_fixture.h"

namespace oratest {
namespace {

// A day and hour of 2026.
core::Variant Dia(int y, int m, int d, int h) {
  // Minutes and seconds are zero, so a test picks an hour purely to show whether the filter looks
  // at it. Dia(2026, 1, 15, 23) as lower bound and Dia(2026, 1, 15, 1) as upper bound would be an
  // empty range as they stand; truncated, they are the whole of 15 January, which is what the
  // BETWEEN case in the table expects.
  return core::Variant::DateTime(core::EncodeDateTime(y, m, d, h, 0, 0));
}

// One row of the table that StatementsGiveOraclesResults walks. A row is self-contained: whatever
// its first statement writes is rolled back before the next row runs, so rows can be added, moved
// or dropped without touching the others.
struct Case {
  // Goes to SCOPED_TRACE, so it is the text that tells one failing row from another in a loop
  // where they share the same source line. Keep it distinct.
  const char* what;
  // Tested through its first character, so a row with nothing to run first needs an empty string;
  // a null pointer here would be dereferenced.
  const char* before;  // a statement run first ("" for none)
  // Passed together with the binds to Rows, whose text is compared whole: a changed alias, an
  // extra row or another order fails the case as surely as a wrong value does.
  const char* query;
  // The column names joined by |, then one line per row with its values joined the same way. A
  // null value reads <null>, numbers take a decimal point and dates the form 2026-03-10 14:30:00.
  // A result without rows is the heading alone, as in the case of totals over no rows.
  const char* expected;
  // Empty by default, so rows without bind variables leave it out. A name that the query uses
  // twice is given once: the BETWEEN case with NOT uses :A and :B in both halves and supplies one
  // value for each.
  oracle::Binds binds = {};
};

// More products for the sorted cases: a duplicate, NULL names and prices, and names apart only by
// case or accent.
const char* const kMaisProdutos =
    "INSERT INTO VELKA_VEN.PRODUTO (CODIGO, NOME, PRECO) SELECT 4, 'Picanha', 59.9 FROM DUAL UNION ALL "
    "SELECT 5, NULL, 10 FROM DUAL UNION ALL SELECT 6, NULL, NULL FROM DUAL UNION ALL SELECT 7, 'ácem', 10 FROM DUAL "
    "UNION ALL SELECT 8, 'Acem', 10 FROM DUAL UNION ALL SELECT 9, 'picanha', NULL FROM DUAL";

// Unless a row changes them first, the queries read three products: 1 Picanha at 59.9, 2 Alcatra
// with no price and 3 Costela at 24.5, the last with no CADASTRO. That is where 84.4 comes from as
// a total (59.9 + 24.5, the null skipped) and why COUNT(PRECO) is 2 where COUNT(*) is 3. Rows that
// begin with kMaisProdutos see six more, nine in all, with two unnamed products and a second
// Picanha, so that ties, nulls and duplicates have something to act on.
const Case kCases[] = {
    // NULL semantics
    {"'' is NULL", "", "SELECT NVL('', 'vazio') V FROM DUAL", "V\nvazio"},
    {"comparing with '' finds nothing", "", "SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO WHERE NOME <> ''", "N\n0"},
    {"a bound '' is NULL", "", "SELECT COUNT(*) N FROM DUAL WHERE :V IS NULL", "N\n1", {{"V", core::Variant("")}}},
    {"|| skips NULL", "", "SELECT 'a' || NULL || 'b' X FROM DUAL", "X\nab"},
    {"|| with a NULL column and a number in pt-BR form", "",
     "SELECT NOME || ' ' || PRECO X, 'R$ ' || 2.5 Y FROM VELKA_VEN.PRODUTO WHERE CODIGO = 2", "X|Y\nAlcatra |R$ 2,5"},
    {"ascending puts NULLs last", "", "SELECT NOME FROM VELKA_VEN.PRODUTO ORDER BY PRECO",
     "NOME\nCostela\nPicanha\nAlcatra"},
    {"descending puts NULLs first", "", "SELECT NOME FROM VELKA_VEN.PRODUTO ORDER BY PRECO DESC, NOME",
     "NOME\nAlcatra\nPicanha\nCostela"},
    {"an explicit NULLS FIRST holds", "", "SELECT NOME FROM VELKA_VEN.PRODUTO ORDER BY PRECO NULLS FIRST",
     "NOME\nAlcatra\nCostela\nPicanha"},
    // text
    {"LIKE is case-sensitive", "",
     "SELECT (SELECT COUNT(*) FROM VELKA_VEN.PRODUTO WHERE NOME LIKE 'pic%') A, "
     "(SELECT COUNT(*) FROM VELKA_VEN.PRODUTO WHERE NOME LIKE 'Pic%') B FROM DUAL",
     "A|B\n0|1"},
    {"UPPER and LOWER of accented letters", "", "SELECT UPPER('ação') U, LOWER('ÁGUA É') L FROM DUAL",
     "U|L\nAÇÃO|água é"},
    {"SUBSTR counts characters", "", "SELECT SUBSTR('ação', 2, 2) A, SUBSTR('ação', -1) B FROM DUAL", "A|B\nçã|o"},
    {"INSTR, LPAD, RPAD, REPLACE", "",
     "SELECT INSTR('a,b,c', ',', 1, 2) I, LPAD('7', 3, '0') L, RPAD('ab', 4, '*') R, REPLACE('a-b-c', '-') X "
     "FROM DUAL",
     "I|L|R|X\n4|007|ab**|abc"},
    {"GREATEST and LEAST", "", "SELECT GREATEST(1, 5, 3) G, LEAST('b', 'a') L FROM DUAL", "G|L\n5|a"},
    // Raw bytes: continuation bytes with no character start count as no character, never as a fault.
    {"a pad of no whole character pads as NULL does", "",
     "SELECT NVL(LPAD('7', 3, '\x8c'), 'nulo') L, NVL(RPAD('ab', 4, '\xbf\xbf'), 'nulo') R, "
     "NVL(RPAD('abcd', 2, '\x80'), 'nulo') S FROM DUAL",
     "L|R|S\nnulo|nulo|nulo"},
    {"a text of no whole character is padded, searched, cut and translated", "",
     "SELECT LENGTH(LPAD('\x8c', 3, '0')) L, LENGTH(RPAD('\xbf\xbf', 2)) R, INSTR('\xbf\xbf', 'a') I, "
     "INSTR('\xbf\xbf', 'a', -1) J, NVL(SUBSTR('\x8c', 1), 'nulo') S, NVL(SUBSTR('\x8c\x8c', -1, 1), 'nulo') T, "
     "NVL(TRANSLATE('\x8c', '\x8c', 'a'), 'nulo') X, TRANSLATE('ab', '\xbf', 'c') Y, "
     "REPLACE('a\x8c" "b', '\x8c') Z, LENGTH(TRIM('\x8c')) W FROM DUAL",
     "L|R|I|J|S|T|X|Y|Z|W\n4|4|0|0|nulo|nulo|nulo|ab|ab|1"},
    {"WM_CONCAT joins with commas", "",
     "SELECT WM_CONCAT(NOME) FROM (SELECT NOME FROM VELKA_VEN.PRODUTO ORDER BY CODIGO)",
     "WM_CONCAT(NOME)\nPicanha,Alcatra,Costela"},
    // numbers
    {"ROUND and TRUNC to more places than a number has keep it, to fewer than it has give 0", "",
     "SELECT ROUND(123.456, 2147483647) A, TRUNC(1e308, 2147483647) B, ROUND(123.456, -2147483647) C, "
     "TRUNC(2.5, 1e20) D, ROUND(-7.25, 1) E FROM DUAL",
     "A|B|C|D|E\n123.456|1e+308|0|2.5|-7.3"},
    {"positions far past the text", "",
     "SELECT NVL(SUBSTR('abc', 1e300), 'nada') A, SUBSTR('abc', -1e300) B, SUBSTR('abc', 2, 1e300) C, "
     "INSTR('abc', 'c', 1e300) D, INSTR('abc', 'a', -1e300) E FROM DUAL",
     "A|B|C|D|E\nnada|<null>|bc|0|0"},
    {"LPAD and RPAD stop at 4000 bytes, never inside a character", "",
     "SELECT LENGTH(RPAD('x', 200000000, 'y')) A, LENGTH(LPAD('ç', 5000, 'ã')) B, LENGTH(RPAD('ab', 1e300)) C "
     "FROM DUAL",
     "A|B|C\n4000|2000|4000"},
    {"division is exact", "", "SELECT 7 / 2 D FROM DUAL", "D\n3.5"},
    {"TRUNC of a number", "", "SELECT TRUNC(12.3456, 2) A, TRUNC(-7.9) B FROM DUAL", "A|B\n12.34|-7"},
    {"TRUNC to a whole number as the decimal form reads, next to the whole numbers too", "",
     "SELECT TRUNC(46091.99999999999) A, TRUNC(46091.0000000001) B, TRUNC(46091.75) C, TRUNC(-2.99999999999999999) D, "
     "TRUNC(12345678.9) E, TRUNC(46092) F FROM DUAL",
     "A|B|C|D|E|F\n46092|46091|46091|-3|12345678|46092"},
    {"ROUND is decimal, half away from zero", "",
     "SELECT ROUND(2.675, 2) A, ROUND(-2.5) B, ROUND(1234.5678, -2) C FROM DUAL", "A|B|C\n2.68|-3|1200"},
    {"TO_CHAR with a number mask", "",
     "SELECT TO_CHAR(1234.5, 'FM999G990D00') A, TO_CHAR(0.5, 'FM990D00') B, "
     "TO_CHAR(1234567.891, 'FM999G999G990D000') C FROM DUAL",
     "A|B|C\n1.234,50|0,50|1.234.567,891"},
    {"TO_CHAR of a number follows each row's value and mask", "",
     "SELECT TO_CHAR(P.PRECO, 'FM990D00') A, TO_CHAR(2, 'FM0D0') B, "
     "TO_CHAR(1, CASE WHEN P.CODIGO = 2 THEN 'FM0D0' ELSE 'FM0' END) C FROM VELKA_VEN.PRODUTO P ORDER BY P.CODIGO",
     "A|B|C\n59,90|2,0|1\n<null>|2,0|1,0\n24,50|2,0|1"},
    {"TO_CHAR with 0 digits keeps the sign's place", "",
     "SELECT '(' || TO_CHAR(1, '09') || ')' A, TO_CHAR(-5, '09') B FROM DUAL", "A|B\n( 01)|-05"},
    {"TO_CHAR without a mask and TO_NUMBER under pt-BR NLS", "",
     "SELECT TO_CHAR(2.5) A, TO_NUMBER('1234,5') B FROM DUAL", "A|B\n2,5|1234.5"},
    {"DECODE", "",
     "SELECT DECODE(2, 1, 'um', 2, 'dois', 'outro') A, DECODE(9, 1, 'um', 'outro') B, "
     "DECODE(NULL, NULL, 'nulo', 'x') C FROM DUAL",
     "A|B|C\ndois|outro|nulo"},
    {"NVL2", "", "SELECT NVL2(NULL, 'a', 'b') A, NVL2(1, 'a', 'b') B FROM DUAL", "A|B\nb|a"},
    {"SUM OVER ()", "", "SELECT CODIGO, SUM(PRECO) OVER () TOTAL FROM VELKA_VEN.PRODUTO ORDER BY CODIGO",
     "CODIGO|TOTAL\n1|84.4\n2|84.4\n3|84.4"},
    {"COUNT OVER (PARTITION BY)", "",
     "SELECT CODIGO, COUNT(*) OVER (PARTITION BY NVL2(PRECO, 1, 0)) N FROM VELKA_VEN.PRODUTO ORDER BY CODIGO",
     "CODIGO|N\n1|2\n2|1\n3|2"},
    {"COUNT(DISTINCT) OVER ()", "",
     "SELECT CODIGO, COUNT(DISTINCT NVL2(PRECO, 'com', 'sem')) OVER () N, "
     "COUNT(DISTINCT CODIGO) OVER (ORDER BY CODIGO ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) M "
     "FROM VELKA_VEN.PRODUTO ORDER BY CODIGO",
     "CODIGO|N|M\n1|2|1\n2|2|2\n3|2|2"},
    // dates
    {"SYSDATE is the server clock", "", "SELECT SYSDATE FROM DUAL", "SYSDATE\n2026-03-10 14:30:00"},
    {"date arithmetic", "",
     "SELECT SYSDATE - 1 ONTEM, SYSDATE - 6/24 CEDO, CADASTRO + 30 VENCE FROM VELKA_VEN.PRODUTO WHERE CODIGO = 1",
     "ONTEM|CEDO|VENCE\n2026-03-09 14:30:00|2026-03-10 08:30:00|2026-02-14 08:00:00"},
    {"difference of dates is a number of days", "",
     "SELECT TRUNC(SYSDATE) - TO_DATE('01/03/2026', 'DD/MM/YYYY') D FROM DUAL", "D\n9"},
    {"TRUNC of a date", "", "SELECT TRUNC(SYSDATE) D, TRUNC(SYSDATE, 'MM') M FROM DUAL",
     "D|M\n2026-03-10 00:00:00|2026-03-01 00:00:00"},
    {"TO_CHAR with a date mask", "", "SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS') T FROM DUAL",
     "T\n10/03/2026 14:30:00"},
    {"a date as text takes the session's date format", "",
     "SELECT TO_CHAR(SYSDATE) A, 'Cadastro: ' || VELKA_VEN.PRODUTO.CADASTRO B, CADASTRO || '!' C, "
     "TO_CHAR(PRECO) D, 'Hoje ' || SYSDATE || ' - ' || TRUNC(SYSDATE - 1) || '.' E "
     "FROM VELKA_VEN.PRODUTO WHERE CODIGO = 1",
     "A|B|C|D|E\n10/03/2026|Cadastro: 15/01/2026|15/01/2026!|59,9|Hoje 10/03/2026 - 09/03/2026."},
    {"TO_DATE accepts other separators than its mask", "",
     "SELECT TO_DATE('01/02/2026', 'DD-MM-YYYY') D FROM DUAL", "D\n2026-02-01 00:00:00"},
    {"DATE columns, MAX and NVL of them stay dates", "",
     "SELECT MAX(CADASTRO) M, NVL(MIN(CASE WHEN CODIGO = 3 THEN CADASTRO END), SYSDATE) N FROM VELKA_VEN.PRODUTO",
     "M|N\n2026-02-01 00:00:00|2026-03-10 14:30:00"},
    {"text written into NUMBER and DATE columns converts under NLS",
     "INSERT INTO VELKA_VEN.PRODUTO (CODIGO, NOME, PRECO, CADASTRO) VALUES ('4', 'Maminha', '12,5', '15/03/2026')",
     "SELECT CODIGO, PRECO, CADASTRO FROM VELKA_VEN.PRODUTO WHERE CODIGO = 4",
     "CODIGO|PRECO|CADASTRO\n4|12.5|2026-03-15 00:00:00"},
    // names
    {"quoted accented aliases kept, unquoted names upper-cased", "",
     "select codigo \"Código\", nome as \"Cod. Produto\", preco valor, cadastro from velka_ven.produto "
     "where codigo = 1",
     "Código|Cod. Produto|VALOR|CADASTRO\n1|Picanha|59.9|2026-01-15 08:00:00"},
    {"an expression is named after its text", "", "select 1 + 1, nvl(null, 2) from dual", "1+1|NVL(NULL,2)\n2|2"},
    {"a schema table answers to its bare name", "",
     "SELECT VELKA_VEN.PRODUTO.NOME FROM VELKA_VEN.PRODUTO WHERE PRODUTO.CODIGO = 3", "NOME\nCostela"},
    {"a schema column, quoted or not, may end the statement", "",
     "SELECT VELKA_VEN.PRODUTO.\"NOME\" FROM VELKA_VEN.PRODUTO WHERE CODIGO < 3 ORDER BY VELKA_VEN.PRODUTO.CODIGO",
     "NOME\nPicanha\nAlcatra"},
    {"DELETE without FROM, with an alias", "DELETE VELKA_VEN.PRODUTO P WHERE P.CODIGO = 2",
     "SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO", "N\n2"},
    {"UPDATE with the table's bare name in WHERE",
     "UPDATE VELKA_VEN.PRODUTO SET PRECO = PRECO * 2 WHERE PRODUTO.CODIGO = 3",
     "SELECT PRECO FROM VELKA_VEN.PRODUTO WHERE CODIGO = 3", "PRECO\n49"},
    {"UPDATE with qualified SET targets", "UPDATE VELKA_VEN.PRODUTO P SET P.PRECO = P.PRECO + 1, P.NOME = 'X' WHERE P.CODIGO = 1",
     "SELECT NOME, PRECO FROM VELKA_VEN.PRODUTO WHERE CODIGO = 1", "NOME|PRECO\nX|60.9"},
    {"DELETE without FROM", "DELETE VELKA_VEN.PRODUTO WHERE CODIGO = 2",
     "SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO", "N\n2"},
    {"DELETE with an alias", "DELETE FROM VELKA_VEN.PRODUTO P WHERE P.CODIGO = 2",
     "SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO", "N\n2"},
    {"MERGE updates the matched rows and inserts the others",
     "MERGE INTO VELKA_VEN.PRODUTO P USING (SELECT 1 CODIGO, 'Picanha nobre' NOME FROM DUAL UNION ALL "
     "SELECT 5, 'Cupim' FROM DUAL) S ON (P.CODIGO = S.CODIGO) "
     "WHEN MATCHED THEN UPDATE SET P.NOME = S.NOME "
     "WHEN NOT MATCHED THEN INSERT (P.CODIGO, P.NOME) VALUES (S.CODIGO, S.NOME)",
     "SELECT CODIGO, NOME FROM VELKA_VEN.PRODUTO ORDER BY CODIGO",
     "CODIGO|NOME\n1|Picanha nobre\n2|Alcatra\n3|Costela\n5|Cupim"},
    {"MERGE with only an insert and a sequence per row",
     "MERGE INTO VELKA_VEN.ROMANEIO_PEDIDO R USING VELKA_VEN.PRODUTO P ON (R.SEQUENCIAL_PEDIDO = P.CODIGO * 100 AND P.CODIGO < 2) "
     "WHEN NOT MATCHED THEN INSERT (SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO) VALUES (P.CODIGO, VELKA.SQ_TESTE.NEXTVAL)",
     "SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM VELKA_VEN.ROMANEIO_PEDIDO WHERE SEQUENCIAL_PEDIDO < 100 "
     "ORDER BY 1",
     "SEQUENCIAL_PEDIDO|ORDEM_CARREGAMENTO\n2|10\n3|15"},
    {"USER and UID", "", "SELECT USER, UID FROM DUAL", "USER|UID\nSCOTT|101"},
    {"MINUS", "", "SELECT CODIGO FROM VELKA_VEN.PRODUTO MINUS SELECT 2 FROM DUAL ORDER BY 1", "CODIGO\n1\n3"},
    // sequences, routines, ROWNUM
    {"NEXTVAL referenced twice in a row gives that row one value", "",
     "SELECT VELKA.SQ_TESTE.NEXTVAL A, VELKA.SQ_TESTE.NEXTVAL B, VELKA_VEN.SQ_PRODUTO.NEXTVAL C FROM DUAL",
     "A|B|C\n10|10|1"},
    {"the same statement again takes the next value", "SELECT VELKA.SQ_TESTE.NEXTVAL A, VELKA.SQ_TESTE.NEXTVAL B FROM DUAL",
     "SELECT VELKA.SQ_TESTE.NEXTVAL A, VELKA.SQ_TESTE.NEXTVAL B FROM DUAL", "A|B\n15|15"},
    {"NEXTVAL referenced twice gives each inserted row its own value",
     "INSERT INTO VELKA_VEN.ROMANEIO_PEDIDO SELECT VELKA.SQ_TESTE.NEXTVAL, VELKA.SQ_TESTE.NEXTVAL + 1000 "
     "FROM VELKA_VEN.PRODUTO",
     "SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM VELKA_VEN.ROMANEIO_PEDIDO WHERE SEQUENCIAL_PEDIDO < 100 "
     "ORDER BY 1",
     "SEQUENCIAL_PEDIDO|ORDEM_CARREGAMENTO\n10|1010\n15|1015\n20|1020"},
    {"NEXTVAL twice gives the next values", "SELECT VELKA.SQ_TESTE.NEXTVAL FROM DUAL",
     "SELECT VELKA.SQ_TESTE.NEXTVAL FROM DUAL", "NEXTVAL\n15"},
    {"CURRVAL after NEXTVAL", "SELECT VELKA.SQ_TESTE.NEXTVAL FROM DUAL",
     "SELECT VELKA.SQ_TESTE.CURRVAL C FROM DUAL", "C\n10"},
    {"every table has its SQ_ sequence", "", "SELECT VELKA_VEN.SQ_PRODUTO.NEXTVAL N FROM DUAL", "N\n1"},
    {"package function without parentheses", "", "SELECT VELKA.PKG_TESTE.VERSAO FROM DUAL",
     "VELKA.PKG_TESTE.VERSAO\nv1"},
    {"routine names in any letter case, with arguments", "",
     "select velka.pkg_teste.dobro(21) d, Velka.F_Soma(1, 2) s from dual", "D|S\n42|3"},
    {"a routine's '' is NULL", "", "SELECT NVL(VELKA.PKG_TESTE.VAZIO, 'nulo') V FROM DUAL", "V\nnulo"},
    {"a function's inline form gives its body's answers, in the column named as the call", "",
     "SELECT P.CODIGO, VELKA.PKG_TESTE.PRECO_VEZES(P.CODIGO, 2) X, NVL(VELKA.PKG_TESTE.PRECO_VEZES(P.CODIGO, 1), -1) Y "
     "FROM VELKA_VEN.PRODUTO P ORDER BY 1",
     "CODIGO|X|Y\n1|119.8|59.9\n2|<null>|-1\n3|49|24.5"},
    {"an inline form unnamed, and one given an argument that is no plain value", "",
     "SELECT VELKA.PKG_TESTE.PRECO_VEZES(3, 2), VELKA.PKG_TESTE.PRECO_VEZES(VELKA.F_SOMA(1, 2), 1) V FROM DUAL",
     "VELKA.PKG_TESTE.PRECO_VEZES(3,|V\n49|24.5"},
    {"an inline form with a missing argument takes it as NULL", "",
     "SELECT VELKA.PKG_TESTE.PRECO_VEZES(1) V FROM DUAL", "V\n<null>"},
    {"TRUNC of a date BETWEEN TRUNC of two binds as a range keeps both days whole", "",
     "SELECT CODIGO FROM VELKA_VEN.PRODUTO WHERE TRUNC(CADASTRO) BETWEEN TRUNC(:A) AND TRUNC(:B) ORDER BY 1", "CODIGO\n1",
     {{"A", Dia(2026, 1, 15, 23)}, {"B", Dia(2026, 1, 15, 1)}}},
    {"NOT before TRUNC of a date BETWEEN, and the range among other conditions", "",
     "SELECT P.CODIGO FROM VELKA_VEN.PRODUTO P WHERE NOT TRUNC(P.CADASTRO) BETWEEN TRUNC(:A) AND TRUNC(:B) "
     "OR P.CODIGO = 3 AND TRUNC(P.CADASTRO) BETWEEN TRUNC(:A) AND TRUNC(:B) ORDER BY 1",
     "CODIGO\n2", {{"A", Dia(2026, 1, 15, 23)}, {"B", Dia(2026, 1, 31, 0)}}},
    {"DECODE on a bind in a filter, its first branch", "",
     "SELECT P.CODIGO FROM VELKA_VEN.PRODUTO P WHERE P.CODIGO > 0 AND DECODE(:T, 0, TRUNC(P.CADASTRO), 1, "
     "P.CADASTRO + 30, TRUNC(SYSDATE)) BETWEEN TRUNC(:A) AND TRUNC(:B) ORDER BY 1",
     "CODIGO\n1", {{"T", 0.0}, {"A", Dia(2026, 1, 1, 0)}, {"B", Dia(2026, 1, 31, 0)}}},
    {"DECODE on a bind in a filter, its second branch", "",
     "SELECT P.CODIGO FROM VELKA_VEN.PRODUTO P WHERE P.CODIGO > 0 AND DECODE(:T, 0, TRUNC(P.CADASTRO), 1, "
     "P.CADASTRO + 30, TRUNC(SYSDATE)) BETWEEN TRUNC(:A) AND TRUNC(:B) ORDER BY 1",
     "CODIGO\n1", {{"T", 1.0}, {"A", Dia(2026, 2, 10, 0)}, {"B", Dia(2026, 2, 20, 0)}}},
    {"DECODE on a Null bind takes its default, and a comparison is split as BETWEEN is", "",
     "SELECT P.CODIGO FROM VELKA_VEN.PRODUTO P WHERE DECODE(:T, 0, TRUNC(P.CADASTRO), 1, P.CADASTRO + 30, "
     "TRUNC(SYSDATE)) BETWEEN TRUNC(:A) AND TRUNC(:B) AND DECODE(:T, 'x', 0, P.CODIGO) <> 2 ORDER BY 1",
     "CODIGO\n1\n3", {{"T", core::Variant()}, {"A", Dia(2026, 3, 1, 0)}, {"B", Dia(2026, 3, 31, 0)}}},
    {"DECODE on a bind without a default gives no row where no value matched", "",
     "SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO P WHERE DECODE(:T, 1, P.CODIGO) = P.CODIGO", "N\n0", {{"T", 2.0}}},
    {"table function in FROM", "", "SELECT N, QUADRADO FROM TABLE(VELKA_VEN.PKG_TESTE.PPL_FAIXA(3)) ORDER BY N",
     "N|QUADRADO\n1|1\n2|4\n3|9"},
    {"table function correlated with an earlier table", "",
     "SELECT P.CODIGO, F.N FROM VELKA_VEN.PRODUTO P, TABLE(VELKA_VEN.PKG_TESTE.PPL_FAIXA(P.CODIGO)) F "
     "WHERE P.CODIGO <= 2 ORDER BY 1, 2",
     "CODIGO|N\n1|1\n2|1\n2|2"},
    {"ROWNUM <= 1", "", "SELECT COUNT(*) N FROM (SELECT NOME FROM VELKA_VEN.PRODUTO WHERE ROWNUM <= 1)", "N\n1"},
    {"ROWNUM with another condition", "",
     "SELECT NOME FROM VELKA_VEN.PRODUTO WHERE PRECO IS NULL AND ROWNUM <= 1", "NOME\nAlcatra"},
    {"ROWNUM over an ordered inline view", "",
     "SELECT NOME FROM (SELECT NOME FROM VELKA_VEN.PRODUTO ORDER BY NOME) WHERE ROWNUM <= 2",
     "NOME\nAlcatra\nCostela"},
    {"ROWNUM in the select list numbers the rows", "",
     "SELECT ROWNUM POS, T.* FROM (SELECT NOME \"Descrição\" FROM VELKA_VEN.PRODUTO ORDER BY NOME DESC) T",
     "POS|Descrição\n1|Picanha\n2|Costela\n3|Alcatra"},
    {"ROWID is a column named ROWID", "", "SELECT COUNT(ROWID) N FROM VELKA_VEN.PRODUTO", "N\n3"},
    // ROWNUM counts the rows that pass the filter, before they are grouped (nine products)
    {"ROWNUM before COUNT", kMaisProdutos, "SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO WHERE ROWNUM <= 5", "N\n5"},
    {"ROWNUM before COUNT, beside another condition", kMaisProdutos,
     "SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO WHERE PRECO = 10 AND ROWNUM <= 2", "N\n2"},
    {"ROWNUM < n before SUM over an aliased table", kMaisProdutos,
     "SELECT SUM(P.CODIGO * 0 + 1) S FROM VELKA_VEN.PRODUTO P WHERE ROWNUM < 4", "S\n3"},
    {"ROWNUM = 1 before an aggregate", kMaisProdutos,
     "SELECT COUNT(*) N, MAX(1) M FROM VELKA_VEN.PRODUTO WHERE ROWNUM = 1", "N|M\n1|1"},
    {"ROWNUM by a bind before COUNT of a schema column", kMaisProdutos,
     "SELECT COUNT(VELKA_VEN.PRODUTO.CODIGO) N FROM VELKA_VEN.PRODUTO WHERE ROWNUM <= :N", "N\n3", {{"N", 3.0}}},
    {"ROWNUM before GROUP BY", kMaisProdutos,
     "SELECT SUM(C) N FROM (SELECT PRECO, COUNT(*) C FROM VELKA_VEN.PRODUTO WHERE ROWNUM <= 4 GROUP BY PRECO)", "N\n4"},
    {"ROWNUM before HAVING", kMaisProdutos,
     "SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO WHERE ROWNUM <= 2 HAVING COUNT(*) > 1", "N\n2"},
    {"ROWNUM before an aggregate over an inline view", kMaisProdutos,
     "SELECT COUNT(*) N FROM (SELECT NOME FROM VELKA_VEN.PRODUTO) WHERE ROWNUM <= 7", "N\n7"},
    // Oracle's date and time literals, whatever the session's date format
    {"DATE and TIMESTAMP literals", "",
     "SELECT DATE '2026-03-10' D, TIMESTAMP '2026-03-10 10:30:00' T, TIMESTAMP '2026-03-10 10:30:15.25' F FROM DUAL",
     "D|T|F\n2026-03-10 00:00:00|2026-03-10 10:30:00|2026-03-10 10:30:15"},
    {"a DATE literal in a filter and in date arithmetic", "",
     "SELECT NOME, CADASTRO - DATE '2026-01-31' DIAS FROM VELKA_VEN.PRODUTO WHERE CADASTRO >= DATE '2026-02-01'",
     "NOME|DIAS\nAlcatra|1"},
    {"an aggregate over no rows is one row of NULL", "",
     "SELECT MAX(1) ACHOU FROM VELKA_VEN.PRODUTO WHERE CODIGO = 99", "ACHOU\n<null>"},
    {"literals and marker comments pass intact", "",
     "SELECT /*PRG #4760*/ 'a''b -- não' X FROM DUAL /* FILTRO */", "X\na'b -- não"},
    // a filter on an inline view's columns: where it goes, the rows stay Oracle's
    {"a filter on a quoted alias of a DISTINCT ordered view", "",
     "SELECT * FROM (SELECT DISTINCT NOME \"Nome\", PRECO FROM VELKA_VEN.PRODUTO ORDER BY 1)\n/* Clausula WHERE */\n"
     "WHERE Upper(\"Nome\") LIKE '%CA%'\n/* Clausula ORDER BY */",
     "Nome|PRECO\nAlcatra|<null>\nPicanha|59.9"},
    {"a filter through the view's alias, beside a view condition with OR", "",
     "SELECT T.* FROM (SELECT CODIGO C, NOME FROM VELKA_VEN.PRODUTO WHERE PRECO > 50 OR PRECO IS NULL ORDER BY NOME) T "
     "WHERE T.C > 1 AND NOME IS NOT NULL",
     "C|NOME\n2|Alcatra"},
    {"a filter on an expression column takes the whole expression", "",
     "SELECT * FROM (SELECT NOME, CODIGO - 1 D FROM VELKA_VEN.PRODUTO) WHERE 10 - D = 10", "NOME|D\nPicanha|0"},
    {"a filter on a view with ROWNUM filters its numbered rows", "",
     "SELECT * FROM (SELECT ROWNUM N, NOME FROM (SELECT NOME FROM VELKA_VEN.PRODUTO ORDER BY NOME)) "
     "WHERE NOME = 'Costela'",
     "N|NOME\n2|Costela"},
    {"a filter on a view cut by ROWNUM filters what is left", "",
     "SELECT COUNT(*) N FROM (SELECT NOME FROM (SELECT NOME FROM VELKA_VEN.PRODUTO ORDER BY NOME) WHERE ROWNUM <= 1) "
     "WHERE NOME = 'Costela'",
     "N\n0"},
    {"a filter on a view with a window function keeps the window", "",
     "SELECT * FROM (SELECT NOME, COUNT(*) OVER () N FROM VELKA_VEN.PRODUTO) WHERE NOME = 'Costela'",
     "NOME|N\nCostela|3"},
    {"a filter on an aggregate view filters its one row", "",
     "SELECT * FROM (SELECT COUNT(*) N FROM VELKA_VEN.PRODUTO WHERE PRECO > 100) WHERE N = 0", "N\n0"},
    {"a filter on a grouped view filters its groups", "",
     "SELECT * FROM (SELECT NVL(PRECO, 0) P, COUNT(*) N FROM VELKA_VEN.PRODUTO GROUP BY NVL(PRECO, 0)) "
     "WHERE N = 1 AND P > 30",
     "P|N\n59.9|1"},
    {"a filter on a grouped view's key keeps or drops whole groups", "",
     "SELECT * FROM (SELECT SUBSTR(NOME, 1, 3) S, COUNT(*) N FROM VELKA_VEN.PRODUTO WHERE CODIGO > 1 GROUP BY NOME "
     "ORDER BY NOME) WHERE S LIKE 'C%'",
     "S|N\nCos|1"},
    {"a filter on a union filters both branches", "",
     "SELECT * FROM (SELECT NOME FROM VELKA_VEN.PRODUTO UNION SELECT 'Zebu' FROM DUAL) WHERE NOME LIKE '%u%'",
     "NOME\nZebu"},
    {"NVL of a missing value gives its number, bind, column or text", "",
     "SELECT P.NOME, NVL(P.PRECO, -1) A, NVL(P.PRECO, :V) B, NVL(P.PRECO, P.CODIGO) C, NVL(NULL, 'x') D, "
     "NVL(P.PRECO, '') E FROM VELKA_VEN.PRODUTO P ORDER BY P.CODIGO",
     "NOME|A|B|C|D|E\nPicanha|59.9|59.9|59.9|x|59.9\nAlcatra|-1|7|2|x|<null>\nCostela|24.5|24.5|24.5|x|24.5",
     {{"V", core::Variant(7)}}},
    {"totals over a derived table stand beside each of its rows, in the order asked", "",
     "SELECT X.*, SUM(X.PRECO) OVER () T, COUNT(X.PRECO) OVER () AS N FROM (SELECT NOME, PRECO, "
     "ROW_NUMBER() OVER (ORDER BY CODIGO) - 1 L FROM VELKA_VEN.PRODUTO) X ORDER BY X.NOME",
     "NOME|PRECO|L|T|N\nAlcatra|<null>|1|84.4|2\nCostela|24.5|2|84.4|2\nPicanha|59.9|0|84.4|2"},
    {"totals over no rows are no rows", "",
     "SELECT X.*, SUM(X.PRECO) OVER () T FROM (SELECT NOME, PRECO FROM VELKA_VEN.PRODUTO WHERE CODIGO > :C) X",
     "NOME|PRECO|T", {{"C", core::Variant(3)}}},
    {"totals over a filtered derived table count the rows the filter keeps", "",
     "SELECT X.*, SUM(X.PRECO) OVER () T FROM (SELECT CODIGO, PRECO FROM VELKA_VEN.PRODUTO) X WHERE X.CODIGO > 1 "
     "ORDER BY X.CODIGO",
     "CODIGO|PRECO|T\n2|<null>|24.5\n3|24.5|24.5"},
    {"totals over a derived table may order its rows", "",
     "SELECT X.*, MAX(X.PRECO) OVER () M FROM (SELECT CODIGO, PRECO FROM VELKA_VEN.PRODUTO) X ORDER BY M, 2 DESC",
     "CODIGO|PRECO|M\n2|<null>|59.9\n1|59.9|59.9\n3|24.5|59.9"},
    // DISTINCT or GROUP BY and then ORDER BY: GROUP BY is sorted once; the rows and their order stay Oracle's
    {"DISTINCT ordered by its columns, NULLs last, accents and case as the bytes sort", kMaisProdutos,
     "SELECT DISTINCT NOME, PRECO FROM VELKA_VEN.PRODUTO ORDER BY 1, 2",
     "NOME|PRECO\nAcem|10\nAlcatra|<null>\nCostela|24.5\nPicanha|59.9\npicanha|<null>\nácem|10\n<null>|10\n"
     "<null>|<null>"},
    {"DISTINCT ordered by a quoted alias descending (NULLs first) and a plain alias", kMaisProdutos,
     "SELECT DISTINCT PRECO \"Preço\", NOME N FROM VELKA_VEN.PRODUTO ORDER BY \"Preço\" DESC, N",
     "Preço|N\n<null>|Alcatra\n<null>|picanha\n<null>|<null>\n59.9|Picanha\n24.5|Costela\n10|Acem\n10|ácem\n"
     "10|<null>"},
    {"DISTINCT with NULLS FIRST ascending and a position descending", kMaisProdutos,
     "SELECT DISTINCT NOME, PRECO FROM VELKA_VEN.PRODUTO ORDER BY 2 NULLS FIRST, 1 DESC",
     "NOME|PRECO\n<null>|<null>\npicanha|<null>\nAlcatra|<null>\n<null>|10\nácem|10\nAcem|10\nCostela|24.5\n"
     "Picanha|59.9"},
    {"DISTINCT with a constant column and an expression key", kMaisProdutos,
     "SELECT DISTINCT 1 UM, NVL(PRECO, 0) * 2 D FROM VELKA_VEN.PRODUTO WHERE CODIGO > 1 ORDER BY NVL(PRECO, 0) * 2 DESC",
     "UM|D\n1|119.8\n1|49\n1|20\n1|0"},
    {"GROUP BY ordered by its key descending with NULLS LAST", kMaisProdutos,
     "SELECT NOME, COUNT(*) N FROM VELKA_VEN.PRODUTO GROUP BY NOME ORDER BY NOME DESC NULLS LAST",
     "NOME|N\nácem|1\npicanha|1\nPicanha|2\nCostela|1\nAlcatra|1\nAcem|1\n<null>|2"},
    {"GROUP BY an expression ordered by its alias", kMaisProdutos,
     "SELECT UPPER(NOME) U, MAX(PRECO) P FROM VELKA_VEN.PRODUTO GROUP BY UPPER(NOME) HAVING COUNT(*) > 0 ORDER BY U",
     "U|P\nACEM|10\nALCATRA|<null>\nCOSTELA|24.5\nPICANHA|59.9\nÁCEM|10\n<null>|10"},
    {"GROUP BY ordered by an aggregate, then by its key", kMaisProdutos,
     "SELECT NOME, COUNT(*) N FROM VELKA_VEN.PRODUTO GROUP BY NOME ORDER BY N DESC, NOME",
     "NOME|N\nPicanha|2\n<null>|2\nAcem|1\nAlcatra|1\nCostela|1\npicanha|1\nácem|1"},
    {"a lookup's word search on a DISTINCT ordered view", kMaisProdutos,
     "SELECT * FROM (\nSELECT DISTINCT NOME \"Nome\", PRECO FROM VELKA_VEN.PRODUTO ORDER BY 1 DESC\n)\n"
     "/* Clausula WHERE */\nWHERE Upper(\"Nome\") LIKE '%CA%'\n/* Clausula ORDER BY */",
     "Nome|PRECO\npicanha|<null>\nPicanha|59.9\nAlcatra|<null>"},
    {"a line comment of the moved filter leaves the order in force", kMaisProdutos,
     "SELECT NOME FROM (SELECT NOME, PRECO FROM VELKA_VEN.PRODUTO) WHERE PRECO > 0 -- marca\nORDER BY NOME DESC",
     "NOME\n<null>\nácem\nPicanha\nPicanha\nCostela\nAcem"},
    {"a line comment of the regrouped clause leaves the order in force", kMaisProdutos,
     "SELECT NOME, COUNT(*) N FROM VELKA_VEN.PRODUTO GROUP BY NOME -- marca\nORDER BY NOME DESC",
     "NOME|N\n<null>|2\nácem|1\npicanha|1\nPicanha|2\nCostela|1\nAlcatra|1\nAcem|1"},
};

// Adds nothing to the fixture; it gives these tests a suite name of their own while the session s,
// the database db and the helpers Exec, Rows and Text come from StandInTest. The tests outside the
// big table write without undoing it, and count on the three products and on sequences at their
// start.
class Translation : public StandInTest {};

// The translator's view of a catalog with the schema VELKA_VEN, no routines and the given date columns.
struct Catalogo : oracle::sql::Catalog {
  // Names must be given in upper case, since the lookup below compares them exactly. The set is
  // taken by value and moved in, so the catalog owns its copy and a temporary list such as
  // {"EMISSAO", "FATURAMENTO"} may go away after the call.
  explicit Catalogo(std::set<std::string> dates) : dates_(std::move(dates)) {}
  // VELKA_VEN alone counts as a schema here, and the comparison folds no case, so the name has to
  // arrive in upper case. This is what lets VELKA_VEN.PEDIDO be read as one table name, written
  // "VELKA_VEN.PEDIDO" in the translated text.
  bool IsSchema(const std::string& u) const override { return u == "VELKA_VEN"; }
  // No name resolves to a routine, so a call such as VELKA_VEN.PKG_PRECO.OK(NOME) is something the
  // translator knows nothing about. The tests below use that: such a call has to block a rewrite,
  // because its effects cannot be told from the text.
  const oracle::Routine* FindRoutine(const std::string&) const override { return nullptr; }
  // Consistent with FindRoutine: a dotted name is not explained away as a member of a known
  // package either.
  bool IsPackage(const std::string&) const override { return false; }
  // Looks a column up by name alone, with no table, so EMISSAO is a date wherever it appears. With
  // an empty set no column is a date, which suits the tests whose rewrites have nothing to do with
  // dates.
  bool IsDateColumn(const std::string& u) const override { return dates_.count(u) > 0; }
  // Separates the one table whose EXISTS may become an IN from shared tables such as
  // VELKA_VEN.ROMANEIO_PEDIDO, whose EXISTS has to stay. Its full name with the schema is
  // compared, although VELKA is not a schema for IsSchema.
  bool IsSessionTable(const std::string& u) const override { return u == "VELKA.LISTA"; }

 private:
  // Filled by the constructor and read by IsDateColumn; it does not change afterwards, so one
  // catalog can serve every translation of a test.
  std::set<std::string> dates_;
};

// Runs the whole table in one session, each row in a transaction of its own. A database error is
// turned into a test failure inside the loop, so one broken row does not hide the results of those
// after it.
TEST_F(Translation, StatementsGiveOraclesResults) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Opened before the preparatory statement, so that statement and the query see the same
    // uncommitted data and both fall under the rollback at the end of the row. Opened any later,
    // the inserts of kMaisProdutos would stay and the following rows would count more products
    // than they expect.
    s->StartTransaction();
    try {
      // Runs in the same session as the query, which matters beyond the data: the CURRVAL case
      // needs its NEXTVAL to have been taken by this very session.
      if (*c.before) Exec(c.before);
      // An EXPECT and not an ASSERT: an ASSERT would return from the test on a mismatch, skipping
      // the rollback and the remaining rows.
      EXPECT_EQ(Rows(c.query, c.binds), c.expected) << c.query;
    } catch (const core::EDatabaseError& e) {
      // The error carries the statement it came from, and that is printed as well, since either
      // the preparatory statement or the query may have raised it.
      ADD_FAILURE() << e.Message() << "\n" << e.Statement();
    }
    // Reached after a result and after a caught database error alike. The sequences have to go
    // back along with the rows: several cases expect VELKA.SQ_TESTE to begin at 10 and go on to
    // 15, although earlier cases have already drawn from it.
    s->Rollback();
  }
}

// The date filters reach the engine as ranges on their columns, which an index of the column
// serves; where the shape is not one of those, the text stays as written.
TEST_F(Translation, DateFiltersBecomeRangesOnTheirColumns) {
  // N and E are left out of the set on purpose, so the same filter shape can be tried on a date
  // column and on one that is not known to be a date.
  const Catalogo catalogo({"EMISSAO", "FATURAMENTO"});
  // Translates and drops the spaces, so the expected texts below do not depend on how the
  // translator spaces its output. Spaces inside literals go too, so a pattern to compare with has
  // to be written without them.
  auto sql = [&](const std::string& oracle) {
    std::string t = oracle::sql::Translate(oracle, catalogo).sql, sem;
    for (char c : t)
      if (c != ' ') sem += c;
    return sem;
  };
  // Leaves the WHERE open after an AND, so the filter under test is one condition among others,
  // which is where the translator has to recognise it without disturbing P.E = 1.
  const std::string pedido = "SELECT P.N FROM VELKA_VEN.PEDIDO P WHERE P.E = 1 AND ";
  // DECODE on a bind becomes one alternative per branch, each with a range on its own column. The
  // default branch asks for ?1 IS NULL OR ?1 <> 0, because on a null bind ?1 <> 0 is unknown and
  // the default's rows would be lost. The upper end is strictly below the day after :B: with :B on
  // 15 January, a row of 15 January at 23:00 is under 16 January at 00:00 and stays in.
  EXPECT_EQ(sql(pedido + "DECODE(:T, 0, TRUNC(P.EMISSAO), TRUNC(P.FATURAMENTO)) BETWEEN TRUNC(:A) AND TRUNC(:B)"),
            "SELECTP.NFROM\"VELKA_VEN.PEDIDO\"PWHEREP.E=1AND((?1=(0)AND(P.EMISSAO>=TRUNC(?2)ANDP.EMISSAO<TRUNC(?3)+1))"
            "OR((?1ISNULLOR?1<>(0))AND(P.FATURAMENTO>=TRUNC(?2)ANDP.FATURAMENTO<TRUNC(?3)+1)))");
  // A range would show by its >=, which none of these inputs contains. TRUNC to the month shows
  // why the shape matters: with :A on 5 January, a date of 20 January truncates to the 1st and
  // fails the filter, while a range on the column itself would let it in. The others stay for
  // reasons of their own: N is no known date, the upper bound is more than a TRUNC of a bind, the
  // search value is a column, a branch draws from a sequence, or a NOT stands in front.
  for (const char* kept : {"TRUNC(P.N) BETWEEN TRUNC(:A) AND TRUNC(:B)", "TRUNC(P.EMISSAO) BETWEEN TRUNC(:A) AND TRUNC(:B) + 1",
                           "TRUNC(P.EMISSAO, 'MM') BETWEEN TRUNC(:A) AND TRUNC(:B)",
                           "NOT DECODE(:T, 0, P.N, P.E) = 1", "DECODE(:T, P.E, P.N, 0) = 1",
                           "DECODE(:T, 0, P.N, VELKA_VEN.SQ_PEDIDO.NEXTVAL) = 1"})
    EXPECT_EQ(sql(pedido + kept).find(">="), std::string::npos) << kept;
  // A plain comparison is split as BETWEEN is: the first branch must read as the test on the bind
  // followed by the comparison on that branch's own column. Just this fragment is looked for, so
  // the rest of the text may change.
  EXPECT_NE(sql(pedido + "DECODE(:T, 0, P.N, P.E) = 1").find("?1=(0)ANDP.N=1"), std::string::npos);
}

// A filter on an inline view's columns goes into the view only where no row or value of the view
// can change by it; otherwise it stays outside, as written.
TEST_F(Translation, FiltersGoIntoTheViewWhereTheViewsRowsStayTheSame) {
  // Without date columns, so that the rewriting of date filters plays no part in where these
  // filters end up.
  const Catalogo catalogo({});
  // True when the filter still follows the view's closing parenthesis. With spaces and line breaks
  // gone, a filter left outside reads )WHERE, or )TWHERE when the alias T is kept; one that went
  // into the view leaves neither behind.
  auto outside = [&](const std::string& oracle) {
    std::string t = oracle::sql::Translate(oracle, catalogo).sql, sem;
    for (char c : t)
      if (c != ' ' && c != '\n') sem += c;
    return sem.find(")WHERE") != std::string::npos || sem.find(")TWHERE") != std::string::npos;
  };
  // The cases below keep c_str() pointers into this string, so it has to outlive the array and
  // must not be changed. The view itself is a DISTINCT over a join with an order: a filter on its
  // output columns drops whole rows, so it gives the same result before or after the duplicates
  // are removed.
  const std::string lookup =
      "SELECT DISTINCT E.CODIGO \"Código\", E.NOME \"Nome\" FROM VELKA_VEN.ENTIDADE E, VELKA_VEN.CLIENTE C "
      "WHERE C.CODIGO = E.CODIGO AND C.REP = :R ORDER BY 2";
  // Pairs a view with a filter. The false cases are those where filtering first gives another
  // answer. With three products, a view that selects COUNT(*) OVER () shows 3 beside Costela;
  // filtered inside on that name it would count 1. In the same way ROWNUM <= 2 would pick its two
  // rows from among the matches instead of from the whole table.
  struct {
    // The text between the parentheses of the FROM, without an alias; the loop adds T.
    const char* view;
    // Starts at WHERE, and may carry comments and an ORDER BY. It can name the view's columns bare
    // or through T, but not through another alias: X.NOME has to be left where it is.
    const char* filter;
    // True when the filter must have gone into the view, so it is compared with the negation of
    // outside().
    bool pushed;
  } const kCasos[] = {
      {lookup.c_str(), "WHERE Upper(\"Nome\") LIKE '%A%'", true},
      {lookup.c_str(), "WHERE Upper(\"Nome\") LIKE '%A%' AND \"Código\" > :MIN /* marca */ ORDER BY \"Nome\"", true},
      {"SELECT NOME, ATIVO FROM VELKA_VEN.PRODUTO", "WHERE NOME LIKE 'A%' AND ATIVO = 1", true},
      {"SELECT P.NOME, NVL(P.PRECO, 0) * 2 V FROM VELKA_VEN.PRODUTO P", "WHERE V > 10 AND T.NOME IN ('a', 'b')", true},
      {"SELECT ROWID, NOME FROM VELKA_VEN.PRODUTO", "WHERE NOME = 'a'", true},
      {"SELECT NOME FROM VELKA_VEN.PRODUTO GROUP BY NOME", "WHERE NOME = 'a'", true},
      {"SELECT SUBSTR(P.NOME, 1, 70) D, P.CODIGO C FROM VELKA_VEN.PRODUTO P WHERE P.PRECO > 0 "
       "GROUP BY P.NOME, P.CODIGO HAVING COUNT(*) > 0 ORDER BY P.NOME",
       "WHERE Upper(D) LIKE '%A%'", true},
      // names Oracle does not take for the view's columns
      {lookup.c_str(), "WHERE Upper(\"NOME\") LIKE '%A%'", false},
      {lookup.c_str(), "WHERE CODIGO = 1", false},
      {"SELECT NOME, NOME FROM VELKA_VEN.PRODUTO", "WHERE NOME = 'a'", false},
      {"SELECT P.* FROM VELKA_VEN.PRODUTO P", "WHERE NOME = 'a'", false},
      {"SELECT NOME FROM VELKA_VEN.PRODUTO", "WHERE X.NOME = 'a'", false},
      // views whose rows a filter inside would change
      {"SELECT NOME FROM VELKA_VEN.PRODUTO WHERE ROWNUM <= 2", "WHERE NOME = 'a'", false},
      {"SELECT ROWNUM N, NOME FROM VELKA_VEN.PRODUTO", "WHERE NOME = 'a'", false},
      {"SELECT NOME, COUNT(*) OVER () N FROM VELKA_VEN.PRODUTO", "WHERE NOME = 'a'", false},
      {"SELECT MAX(NOME) NOME FROM VELKA_VEN.PRODUTO", "WHERE NOME = 'a'", false},
      {"SELECT NVL(MAX(NOME), 'x') NOME FROM VELKA_VEN.PRODUTO", "WHERE NOME = 'a'", false},
      {"SELECT P.NOME, COUNT(*) N FROM VELKA_VEN.PRODUTO P GROUP BY P.NOME", "WHERE N > 1", false},
      {"SELECT P.NOME, COUNT(*) N FROM VELKA_VEN.PRODUTO P GROUP BY ROLLUP(P.NOME)", "WHERE NOME = 'a'", false},
      {"SELECT NVL(P.NOME, 'x') N FROM VELKA_VEN.PRODUTO P GROUP BY P.CODIGO, NVL(P.NOME, 'x')", "WHERE N = 'a'", false},
      {"SELECT 1 X FROM VELKA_VEN.PRODUTO HAVING COUNT(*) > 1", "WHERE X = 1", false},
      {"SELECT NOME FROM VELKA_VEN.PRODUTO UNION SELECT NOME FROM VELKA_VEN.PRODUTO", "WHERE NOME = 'a'", false},
      {"SELECT NOME FROM VELKA_VEN.PRODUTO ORDER BY NOME FETCH FIRST 2 ROWS ONLY", "WHERE NOME = 'a'", false},
      {"SELECT LEVEL L, NOME FROM VELKA_VEN.PRODUTO CONNECT BY LEVEL <= 2", "WHERE NOME = 'a'", false},
      {"SELECT VELKA_VEN.SQ_PRODUTO.NEXTVAL S, NOME FROM VELKA_VEN.PRODUTO", "WHERE NOME = 'a'", false},
      // columns and filters whose value is not plain
      {"SELECT VELKA_VEN.PKG_PRECO.PRECO(CODIGO) P FROM VELKA_VEN.PRODUTO", "WHERE P > 1", false},
      {"SELECT (SELECT MAX(1) FROM DUAL) P FROM VELKA_VEN.PRODUTO", "WHERE P > 1", false},
      {"SELECT NOME FROM VELKA_VEN.PRODUTO", "WHERE NOME IN (SELECT NOME FROM VELKA_VEN.PRODUTO)", false},
      {"SELECT NOME FROM VELKA_VEN.PRODUTO", "WHERE NOME = 'a' OR ROWNUM = 2", false},
      {"SELECT NOME FROM VELKA_VEN.PRODUTO", "WHERE ROWID IS NOT NULL", false},
      {"SELECT NOME FROM VELKA_VEN.PRODUTO", "WHERE VELKA_VEN.PKG_PRECO.OK(NOME) = 1", false},
  };
  // Puts view, alias and filter together in one fixed frame, so a difference between two cases
  // comes from their texts alone. The same statement is translated again for the message, to show
  // where the filter ended up.
  for (const auto& c : kCasos)
    EXPECT_EQ(outside("SELECT T.* FROM (" + std::string(c.view) + ") T " + c.filter), !c.pushed)
        << oracle::sql::Translate("SELECT T.* FROM (" + std::string(c.view) + ") T " + c.filter, catalogo).sql;
}

// NVL whose second argument is read without fault or effect is the engine's COALESCE; any other
// keeps NVL, which reads both arguments as Oracle does, so their faults still show.
TEST_F(Translation, NvlOfAnInertValueIsTheEnginesCoalesce) {
  // The catalog knows no routines, so VELKA_VEN.PKG_TESTE.PRECO below is an unknown name here, and
  // an unknown name has to count as a value that might do something.
  const Catalogo catalogo({});
  // Cuts the translation before its first parenthesis, which leaves SELECT and the name of the
  // function called, and so tells COALESCE from NVL without fixing how the arguments are written.
  auto calls = [&](const std::string& nvl) {
    const std::string t = oracle::sql::Translate("SELECT " + nvl + " X FROM VELKA_VEN.PRODUTO P", catalogo).sql;
    return t.substr(0, t.find('('));
  };
  // A number, a signed number, a bind, a column qualified by its table and a text literal: reading
  // any of them can neither fail nor change anything, so it makes no difference whether the second
  // argument is read when the first has a value.
  for (const char* engine : {"NVL(P.PRECO, 0)", "NVL(P.PRECO, -1.5)", "NVL(P.PRECO, :V)", "NVL(P.PRECO, P.CODIGO)",
                             "NVL(P.NOME, ' ')"})
    EXPECT_EQ(calls(engine), "SELECT COALESCE") << engine;
  // Each keeps NVL for its own reason. The division can fail, NEXTVAL draws a number, '' has to
  // come out as NULL, the bare column and the unknown name do not show what they refer to, and the
  // call with three arguments has to end in an argument count error, where COALESCE would accept
  // it.
  for (const char* ours : {"NVL(P.PRECO, 1 / P.CODIGO)", "NVL(P.PRECO, VELKA_VEN.SQ_TESTE.NEXTVAL)", "NVL(P.PRECO, '')",
                           "NVL(P.PRECO, CODIGO)", "NVL(P.PRECO, VELKA_VEN.PKG_TESTE.PRECO)", "NVL(P.PRECO, 0, 1)"})
    EXPECT_EQ(calls(ours), "SELECT NVL") << ours;
  // The first argument is not null, so COALESCE would stop there and return 1. The division by
  // zero must raise an error all the same, which is the point of keeping NVL for such arguments.
  EXPECT_THROW(Rows("SELECT NVL(1, 1 / 0) X FROM DUAL"), core::EDatabaseError);
}

// Totals over every row of a derived table are summed once beside its kept rows; any other shape
// of window stays the engine's window.
TEST_F(Translation, TotalsOverADerivedTableAreSummedBesideItsRows) {
  // Only the text is checked in this test; the values and the order of such totals are covered by
  // the cases on derived tables in kCases.
  const Catalogo catalogo({});
  // Asks whether the translation begins with the rewritten form: rfind with position 0 can match
  // at the start and nowhere else, so the same words further inside do not count.
  auto kept = [&](const std::string& oracle) {
    return oracle::sql::Translate(oracle, catalogo).sql.rfind("WITH ora_linhas AS MATERIALIZED", 0) == 0;
  };
  // A derived table with the alias X already attached. The queries are built around it, so the
  // cases differ in the select list and in what follows the FROM.
  const std::string linhas = "(SELECT P.CODIGO, P.PRECO FROM VELKA_VEN.PRODUTO P) X";
  // The marker comment between SELECT and X.* must not keep the rewrite from happening.
  EXPECT_TRUE(kept("SELECT /*PRG#1*/ X.*, SUM(X.PRECO) OVER () T FROM " + linhas));
  // Several totals, with or without AS, and an ORDER BY on the derived table's columns still fit
  // the form.
  EXPECT_TRUE(kept("SELECT X.*, SUM(X.PRECO) OVER () T, COUNT(*) OVER () AS N FROM " + linhas + " ORDER BY X.CODIGO"));
  // These have to stay windows. A running sum has a value per row: over 59.9, NULL and 24.5 in
  // order of CODIGO it gives 59.9, 59.9 and 84.4, where one total would say 84.4 three times. The
  // rest differ in shape: a total without an alias, a subquery, a column after the totals, a
  // second table, no X.*, or a plain table in place of the derived one. The last item is wrapped
  // in std::string because a braced list in a range-for needs items of one type, and the others
  // are already strings.
  for (const std::string& other : {
           "SELECT X.*, SUM(X.PRECO) OVER (ORDER BY X.CODIGO) T FROM " + linhas,
           "SELECT X.*, SUM(X.PRECO) OVER (PARTITION BY X.CODIGO) T FROM " + linhas,
           "SELECT X.*, SUM(X.PRECO) OVER () FROM " + linhas,
           "SELECT X.*, SUM((SELECT 1 FROM DUAL)) OVER () T FROM " + linhas,
           "SELECT X.*, SUM(X.PRECO) OVER () T, X.CODIGO C FROM " + linhas,
           "SELECT X.CODIGO, SUM(X.PRECO) OVER () T FROM " + linhas,
           "SELECT X.*, SUM(X.PRECO) OVER () T FROM " + linhas + " WHERE X.CODIGO IN (SELECT 1 FROM DUAL)",
           "SELECT X.*, SUM(X.PRECO) OVER () T FROM " + linhas + ", VELKA_VEN.PRODUTO Y",
           "SELECT X.*, SUM(X.PRECO) OVER () T FROM " + linhas + " ORDER BY ROW_NUMBER() OVER (ORDER BY X.CODIGO)",
           std::string("SELECT X.*, SUM(X.PRECO) OVER () T FROM VELKA_VEN.PRODUTO X"),
       })
    EXPECT_FALSE(kept(other)) << other;
}

// A block that groups and then sorts by its group expressions reaches the engine with the same list
// in its GROUP BY and its ORDER BY, so that it sorts once; where the rows or their order could
// change by it, the text stays as written.
TEST_F(Translation, GroupedRowsAreSortedOnce) {
  // None of the grouping cases depends on dates, and the unknown VELKA_VEN.PKG_PRECO.OK is needed
  // as a group expression that the translator cannot judge.
  const Catalogo catalogo({});
  // True when the translated text has the same list of expressions in its GROUP BY as in the ORDER
  // BY after it, the form in which one sort serves both. It compares text: blanks are removed,
  // HAVING and the directions are cut away, and what remains has to be equal character for
  // character.
  auto once = [&](const std::string& oracle) {
    std::string t = oracle::sql::Translate(oracle, catalogo).sql, sem;
    for (char c : t)
      if (c != ' ' && c != '\n') sem += c;
    // The last occurrence of each word is taken, so that in nested text the inner block's clauses
    // are found. A missing clause, or an ORDER BY that comes before the GROUP BY, means the text
    // is not in the wanted form.
    const size_t group = sem.rfind("GROUPBY"), order = sem.rfind("ORDERBY");
    if (group == std::string::npos || order == std::string::npos || order < group) return false;
    // The 7 skips the word itself, GROUPBY or ORDERBY without its blank. The group list ends where
    // the order list begins; the order list still runs to the end of the text and is trimmed
    // further down.
    std::string groups = sem.substr(group + 7, order - group - 7), orders = sem.substr(order + 7);
    // HAVING belongs to neither list. Where there is none, find gives npos and substr keeps the
    // whole list.
    groups = groups.substr(0, groups.find("HAVING"));
    // When the block sits inside an outer SELECT, its closing parenthesis and what follows have to
    // go. For (P.NOME IS NULL) the depth rises to 1 and falls back to 0, so that pair is kept; a
    // closing parenthesis met at depth 0 is the one that ends the block.
    for (size_t i = 0, depth = 0; i < orders.size(); ++i) {  // to the end of the block
      if (orders[i] == '(') ++depth;
      // The test reads the depth before lowering it. At depth 0 the counter wraps round, but that
      // does no harm: the string now ends at this character, so the loop is over at its next
      // check. At any other depth this merely closes an inner pair.
      if (orders[i] == ')' && depth-- == 0) orders.resize(i);
    }
    // Directions exist in the ORDER BY and not in the GROUP BY, so they are erased before
    // comparing. Both lists then hold bare expressions, and a descending key still matches its
    // group expression.
    for (const std::string placement : {"DESCNULLSLAST", "NULLSFIRST"})
      for (size_t at; (at = orders.find(placement)) != std::string::npos;) orders.erase(at, placement.size());
    // A DISTINCT anywhere in the text makes the answer false, so such a statement counts as kept
    // whatever its two lists look like.
    return sem.find("DISTINCT") == std::string::npos && groups == orders;
  };
  // Ends after the GROUP BY, ready for a HAVING or ORDER BY. Its columns are chosen to differ: the
  // first is SUBSTR(P.NOME, 1, 70), which is not a group expression, while the second is P.CODIGO,
  // which is. So ORDER BY 2 can be matched with a group key and ORDER BY 1 cannot.
  const std::string lookup =
      "SELECT /*PRG# 271*/ SUBSTR(P.NOME, 1, 70) \"Descrição\", P.CODIGO \"Código\" FROM VELKA_VEN.PRODUTO P "
      "WHERE P.PRECO > :P GROUP BY P.NOME, P.CODIGO ";
  // Endings for the lookup statement and whether the rewrite must happen. A sort key is matched as
  // an expression, as a position or as a quoted alias with its exact letters: "Código" is known,
  // "CÓDIGO" is not, and position 3 does not exist.
  struct {
    // Added straight after the GROUP BY list; the lookup text already ends in a blank.
    const char* sql;
    // What the lambda of the same name must answer for the whole statement.
    bool once;
  } const kCasos[] = {
      {"ORDER BY P.NOME", true},
      {"ORDER BY P.NOME DESC, 2 NULLS FIRST", true},
      {"ORDER BY \"Código\" DESC NULLS LAST, P.NOME", true},
      {"HAVING COUNT(*) > 1 ORDER BY P.CODIGO /* marca */", true},
      {"ORDER BY 1", false},  // not a group expression
      {"ORDER BY NOME", false},
      {"ORDER BY \"CÓDIGO\"", false},
      {"ORDER BY 3", false},
      {"ORDER BY P.NOME FOR UPDATE", false},
  };
  // The translation goes into the message, since a bare true or false would not show which of the
  // two lists differs.
  for (const auto& c : kCasos)
    EXPECT_EQ(once(lookup + c.sql), c.once) << oracle::sql::Translate(lookup + c.sql, catalogo).sql;
  // The full text, to pin down what the helper strips. The term (P.NOME IS NULL) is 0 for a name
  // and 1 for none, so sorting by it first puts the nulls last, as Oracle does in ascending order.
  // P.CODIGO is not in the query's ORDER BY; it is appended so that both lists are the same, and
  // it can only settle ties between equal names.
  EXPECT_EQ(oracle::sql::Translate(lookup + "ORDER BY P.NOME", catalogo).sql,
            "SELECT /*PRG# 271*/ SUBSTR(P.NOME, 1, 70) \"Descrição\", P.CODIGO \"Código\" FROM \"VELKA_VEN.PRODUTO\" P "
            "WHERE P.PRECO > ?1 GROUP BY (P.NOME IS NULL), P.NOME, P.CODIGO ORDER BY (P.NOME IS NULL) NULLS FIRST, "
            "P.NOME NULLS FIRST, P.CODIGO NULLS FIRST ");
  // Here the block stands inside an outer SELECT and a comment comes after its last sort key.
  // Rewriting the list must not swallow that comment.
  EXPECT_NE(oracle::sql::Translate("SELECT * FROM (" + lookup + "ORDER BY P.CODIGO /* marca */)", catalogo).sql.find(
                "/* marca */"),
            std::string::npos);
  // More shapes that must be rewritten: a bare column name in ORDER BY for a qualified one in
  // GROUP BY, a position that stands for a group expression, HAVING written before GROUP BY, and a
  // block inside an inline view.
  const char* const kOutros[] = {
      "SELECT P.NOME, MAX(P.PRECO) M FROM VELKA_VEN.PRODUTO P WHERE P.CODIGO > :C GROUP BY P.NOME ORDER BY NOME",
      "SELECT NVL(P.NOME, 'x') N, COUNT(*) Q FROM VELKA_VEN.PRODUTO P GROUP BY NVL(P.NOME, 'x') ORDER BY 1 DESC",
      "SELECT COUNT(*) Q FROM VELKA_VEN.PRODUTO P HAVING COUNT(*) > 0 GROUP BY P.PRECO, P.NOME ORDER BY P.NOME",
      "SELECT * FROM (SELECT NOME, COUNT(*) N FROM VELKA_VEN.PRODUTO WHERE PRECO > 1 GROUP BY NOME ORDER BY NOME) T",
  };
  // The helper looks at the last GROUP BY and ORDER BY of the text, so the nested statement is
  // judged by its inner block.
  for (const char* sql : kOutros) EXPECT_TRUE(once(sql)) << oracle::sql::Translate(sql, catalogo).sql;
  // Rows or an order this would change, and keys it cannot tell.
  const char* const kMantidos[] = {
      "SELECT NOME, COUNT(*) N FROM VELKA_VEN.PRODUTO GROUP BY NOME ORDER BY N",
      "SELECT NOME, COUNT(*) N FROM VELKA_VEN.PRODUTO GROUP BY NOME ORDER BY UPPER(NOME)",
      "SELECT SUBSTR(NOME, 1, 3) NOME FROM VELKA_VEN.PRODUTO GROUP BY NOME ORDER BY NOME",
      "SELECT NOME N, PRECO N FROM VELKA_VEN.PRODUTO GROUP BY NOME, PRECO ORDER BY N",
      "SELECT NOME, COUNT(*) N FROM VELKA_VEN.PRODUTO GROUP BY ROLLUP(NOME) ORDER BY NOME",
      "SELECT NOME, COUNT(*) N FROM VELKA_VEN.PRODUTO GROUP BY NOME, 1 ORDER BY NOME",
      "SELECT NOME, COUNT(*) N FROM VELKA_VEN.PRODUTO GROUP BY NOME, (SELECT 1 FROM DUAL) ORDER BY NOME",
      "SELECT NOME, COUNT(*) N FROM VELKA_VEN.PRODUTO GROUP BY NOME, VELKA_VEN.PKG_PRECO.OK(NOME) ORDER BY NOME",
      "SELECT NOME, COUNT(*) N FROM VELKA_VEN.PRODUTO WHERE ROWNUM <= 2 GROUP BY NOME ORDER BY NOME",
      "SELECT NOME, COUNT(*) OVER () N FROM VELKA_VEN.PRODUTO GROUP BY NOME ORDER BY NOME",
      "SELECT NOME FROM VELKA_VEN.PRODUTO GROUP BY NOME ORDER BY NOME FETCH FIRST 2 ROWS ONLY",
      "SELECT NOME FROM VELKA_VEN.PRODUTO GROUP BY NOME UNION SELECT 'x' FROM DUAL ORDER BY 1",
      "SELECT LEVEL L FROM VELKA_VEN.PRODUTO CONNECT BY LEVEL <= 2 GROUP BY LEVEL ORDER BY LEVEL",
      "SELECT NOME, MAX(VELKA_VEN.SQ_PRODUTO.NEXTVAL) S FROM VELKA_VEN.PRODUTO GROUP BY NOME ORDER BY NOME",
      "SELECT DISTINCT NOME FROM VELKA_VEN.PRODUTO GROUP BY NOME ORDER BY 1",
      // DISTINCT with ORDER BY: the engine's own way is the faster one
      "SELECT DISTINCT E.CODIGO \"Código\", E.NOME \"Nome\" FROM VELKA_VEN.ENTIDADE E ORDER BY 2",
  };
  // One way to go wrong is a name with two meanings: where SUBSTR(NOME, 1, 3) is itself called
  // NOME, ORDER BY NOME means the alias, Cos for Costela, while GROUP BY NOME means the column.
  // ROLLUP adds rows of its own, a key 1 in GROUP BY is a constant and would be a position in
  // ORDER BY, and an order by the count N has no group expression to match.
  for (const char* sql : kMantidos) EXPECT_FALSE(once(sql)) << oracle::sql::Translate(sql, catalogo).sql;
}

// An EXISTS that looks a key up in a session's list reaches the engine as the IN it means, which
// reads the list once; every other EXISTS stays as written (a shared table's is served by its
// index). The rows are Oracle's either way (the
// list holds a NULL, which an IN under NOT would not survive).
TEST_F(Translation, AnExistsOnAListsKeyIsTheInItMeans) {
  // Its IsSessionTable answers true for VELKA.LISTA, which is what makes the rewrite possible in
  // this test.
  const Catalogo catalogo({});
  // Two lists in one table: under CHAVE 2 the numbers 1, 3 and a NULL, under CHAVE 5 the number 2.
  // The products 1 and 3 are therefore on the first list and product 2 on the second. Rows checks
  // the statements against this data further down.
  Exec("INSERT INTO VELKA.LISTA (CHAVE, NUMERO) SELECT 2, 1 FROM DUAL UNION ALL SELECT 2, 3 FROM DUAL "
       "UNION ALL SELECT 2, NULL FROM DUAL UNION ALL SELECT 5, 2 FROM DUAL");
  // The plain form of the lookup, tied to the outer query by P.CODIGO, so it has to be placed
  // where P is the alias of the product table.
  const std::string lista = "SELECT 1 FROM VELKA.LISTA WHERE CHAVE = 2 AND NUMERO = P.CODIGO";
  // Each case checks the form of the text and the rows. NOT EXISTS shows why both are needed:
  // product 2 is not on the list and must be returned, but 2 NOT IN (1, 3, NULL) is unknown and
  // would return nothing. The COUNT(*) case is another trap: an aggregate gives one row even when
  // nothing matches, so its EXISTS holds for all three products, though no row has CHAVE 9.
  struct {
    // A string and not a pointer, because several statements are put together from lista and the
    // case has to own the result.
    std::string sql;
    // True when no EXISTS may be left in the translated text.
    bool in;
    // The expected result in the same form as in kCases, the heading first.
    const char* rows;
  } const kCasos[] = {
      {"SELECT CODIGO FROM VELKA_VEN.PRODUTO P WHERE EXISTS (" + lista + ") ORDER BY CODIGO", true, "CODIGO\n1\n3"},
      {"SELECT NOME FROM VELKA_VEN.PRODUTO WHERE PRECO > 0 AND EXISTS (SELECT 1 FROM VELKA.LISTA WHERE CHAVE = 2 "
       "AND NUMERO = PRODUTO.CODIGO) ORDER BY NOME",
       true, "NOME\nCostela\nPicanha"},
      {"SELECT CODIGO FROM VELKA_VEN.PRODUTO P WHERE EXISTS (SELECT * FROM VELKA.LISTA L WHERE P.CODIGO = L.NUMERO "
       "AND L.CHAVE = 5) AND P.CODIGO BETWEEN 1 AND 3",
       true, "CODIGO\n2"},
      {"SELECT CODIGO FROM VELKA_VEN.PRODUTO P WHERE EXISTS (SELECT 'x' FROM VELKA.LISTA WHERE NUMERO = P.CODIGO) "
       "ORDER BY 1",
       true, "CODIGO\n1\n2\n3"},
      {"SELECT (SELECT COUNT(*) FROM VELKA_VEN.PRODUTO P WHERE EXISTS (" + lista + ")) N FROM DUAL", true, "N\n2"},
      // a NULL or a false that would not drop the row alike, or a subquery that is not a list
      {"SELECT CODIGO FROM VELKA_VEN.PRODUTO P WHERE NOT EXISTS (" + lista + ")", false, "CODIGO\n2"},
      {"SELECT CODIGO FROM VELKA_VEN.PRODUTO P WHERE P.CODIGO = 2 OR EXISTS (" + lista + ") ORDER BY 1", false,
       "CODIGO\n1\n2\n3"},
      {"SELECT CODIGO FROM VELKA_VEN.PRODUTO P WHERE EXISTS (SELECT COUNT(*) FROM VELKA.LISTA WHERE NUMERO = "
       "P.CODIGO AND CHAVE = 9) ORDER BY 1",
       false, "CODIGO\n1\n2\n3"},
      {"SELECT CODIGO FROM VELKA_VEN.PRODUTO P WHERE EXISTS (SELECT 1 FROM VELKA.LISTA WHERE CHAVE = 2 AND NUMERO > "
       "P.CODIGO) ORDER BY 1",
       false, "CODIGO\n1\n2"},
      {"SELECT CODIGO FROM VELKA_VEN.PRODUTO P WHERE EXISTS (SELECT 1 FROM VELKA.LISTA L, VELKA_VEN.ROMANEIO_PEDIDO R "
       "WHERE R.ORDEM_CARREGAMENTO = L.NUMERO AND L.NUMERO = P.CODIGO AND L.CHAVE = 2) ORDER BY 1",
       false, "CODIGO\n1\n3"},
      {"SELECT CODIGO FROM VELKA_VEN.PRODUTO P WHERE EXISTS (SELECT 1 FROM VELKA.LISTA WHERE CHAVE = 2 AND NUMERO = "
       "P.CODIGO GROUP BY NUMERO) ORDER BY 1",
       false, "CODIGO\n1\n3"},
      {"SELECT CODIGO FROM VELKA_VEN.PRODUTO P WHERE EXISTS (SELECT 1 FROM VELKA_VEN.ROMANEIO_PEDIDO R WHERE "
       "R.ORDEM_CARREGAMENTO = P.CODIGO) ORDER BY 1",
       false, "CODIGO\n1\n2\n3"},
  };
  // The two checks are independent. The text comes from the translator with the test's catalog,
  // while Rows gives the original statement to the session, so the rows are checked also for the
  // cases whose EXISTS stays.
  for (const auto& c : kCasos) {
    const std::string t = oracle::sql::Translate(c.sql, catalogo).sql;
    // The search is for the word itself, so NOT EXISTS counts as kept too.
    EXPECT_EQ(t.find("EXISTS") == std::string::npos, c.in) << t;
    EXPECT_EQ(Rows(c.sql), c.rows) << t;
  }
}

// A function with an inline form called with plain arguments runs inside the statement: its body
// (a statement of its own) is not called for each row; with an argument that may write or draw,
// the body answers.
TEST_F(Translation, AnInlineFormRunsNoStatementPerRow) {
  // The count of calls to the function's body so far. The checks below compare with it as
  // differences, so calls made earlier do not matter.
  const int antes = ChamadasPrecoVezes();
  // The factor is 1 for product 1 and 2 for the others: 59.9, then NULL for the product without a
  // price, which SUM skips, then 24.5 * 2 = 49, together 108.9. The DECODE shows that an argument
  // may be an expression and still count as plain.
  EXPECT_EQ(Rows("SELECT SUM(VELKA.PKG_TESTE.PRECO_VEZES(P.CODIGO, DECODE(P.CODIGO, 1, 1, 2))) T "
                 "FROM VELKA_VEN.PRODUTO P"),
            "T\n108.9");
  // Three rows were added up and the body did not run once.
  EXPECT_EQ(ChamadasPrecoVezes(), antes);
  // A bare column could be read from the inline form's own table: the body answers each row.
  EXPECT_EQ(Rows("SELECT SUM(VELKA.PKG_TESTE.PRECO_VEZES(CODIGO, DECODE(CODIGO, 1, 1, 2))) T FROM VELKA_VEN.PRODUTO"),
            "T\n108.9");
  // Same total, but by the body, one call for each of the three products. The two queries differ
  // only in whether CODIGO is qualified, so equal results show that the inline form and the body
  // agree.
  EXPECT_EQ(ChamadasPrecoVezes(), antes + 3);
  // The sequence gives its first value, 10, so the result is 59.9 * 10 = 599. An argument that
  // draws a number must go to the body as one finished value, since an inline form could read its
  // argument more often or not at all.
  EXPECT_EQ(Rows("SELECT VELKA.PKG_TESTE.PRECO_VEZES(1, VELKA.SQ_TESTE.NEXTVAL) V FROM DUAL"), "V\n599");
  // One call more than before, for the single row of DUAL.
  EXPECT_EQ(ChamadasPrecoVezes(), antes + 4);
  // The call is inlined inside a view and its column filtered from outside. The count has to stay
  // as it was, so neither the view nor the filter makes the body run.
  EXPECT_EQ(Rows("SELECT V FROM (SELECT VELKA.PKG_TESTE.PRECO_VEZES(1, 1) V FROM DUAL) WHERE V > 0"), "V\n59.9");
  EXPECT_EQ(ChamadasPrecoVezes(), antes + 4);
}

// Faults in a statement give Oracle's error, never a crash, a wrong value or gigabytes of memory.
TEST_F(Translation, FaultsOfValuesAndArgumentsGiveOraclesErrors) {
  // Ten thousand NVL calls, one inside the other, built by a lambda that is called at once so the
  // result can be const. Each level closes with a second argument, so the statement is well formed
  // and its depth is the one thing wrong with it.
  const std::string deepCall = [] {
    std::string t = "SELECT ";
    for (int i = 0; i < 10000; ++i) t += "NVL(";
    t += "1";
    for (int i = 0; i < 10000; ++i) t += ", 2)";
    return t + " FROM DUAL";
  }();
  // The same idea without any function: a hundred thousand nested parentheses round a 1. A parser
  // that calls itself for every level would run out of stack here, so both statements have to be
  // refused with an error of the same wording.
  const std::string deepParentheses = "SELECT " + std::string(100000, '(') + "1" + std::string(100000, ')') + " FROM DUAL";
  // The values are chosen to fall just or far outside a limit. REPLACE turns 4000 characters x
  // into 8000 characters, past the 4000 bytes a text may have; POWER(10, 400) is more than a
  // double holds; 2147483647 months lead past the last year a date can have. Others are words or
  // forms that a number parser of the C library would accept, such as nan, inf and 0x10, and that
  // must be refused here.
  struct Fault {
    // Owned, because the two deep statements are built at run time while the rest are literals.
    std::string statement;
    // A fragment looked for anywhere in the message, not the whole of it. ORA-018 is cut short on
    // purpose: the three bad literals fail for different reasons, and any code that begins so is
    // accepted for them.
    const char* code;
  } faults[] = {
      {"SELECT GREATEST() FROM DUAL", "ORA-00909"},
      {"SELECT LEAST() FROM DUAL", "ORA-00909"},
      {"SELECT DECODE(1) FROM DUAL", "ORA-00909"},
      {"SELECT DECODE(1, 2) FROM DUAL", "ORA-00909"},
      {"SELECT ora_call() FROM DUAL", "ORA-00909"},
      {"SELECT NVL(1) FROM DUAL", "ORA-00909: invalid number of arguments"},
      {"SELECT NVL(1, 2, 3) FROM DUAL", "ORA-00909"},
      {"SELECT NVL2(1, 2) FROM DUAL", "ORA-00909"},
      {"SELECT SUBSTR('abc') FROM DUAL", "ORA-00909"},
      {"SELECT SUBSTR('abc', 1, 2, 3) FROM DUAL", "ORA-00909"},
      {"SELECT LPAD('7') FROM DUAL", "ORA-00909"},
      {"SELECT RPAD('7', 3, '0', 1) FROM DUAL", "ORA-00909"},
      {"SELECT INSTR('abc') FROM DUAL", "ORA-00909"},
      {"SELECT TRANSLATE('abc', 'a') FROM DUAL", "ORA-00909"},
      {"SELECT TO_CHAR() FROM DUAL", "ORA-00909"},
      {"SELECT MOD(7) FROM DUAL", "ORA-00909"},
      {"SELECT UPPER('a', 'b') FROM DUAL", "ORA-00909"},
      {"SELECT LENGTH('a', 'b') FROM DUAL", "ORA-00909"},
      {"SELECT CODIGO FROM VELKA_VEN.PRODUTO WHERE NVL(PRECO) > 0", "ORA-00909"},
      {"SELECT ADD_MONTHS(SYSDATE, 2147483647) FROM DUAL", "ORA-01841"},
      {"SELECT ADD_MONTHS(SYSDATE, -2147483647) FROM DUAL", "ORA-01841"},
      {"SELECT ADD_MONTHS(SYSDATE, 1e300) FROM DUAL", "ORA-01841"},
      {"SELECT ADD_MONTHS(1e300, 1) FROM DUAL", "ORA-01841"},
      {"SELECT LAST_DAY(-1e300) FROM DUAL", "ORA-01841"},
      {"SELECT TRUNC(1e300, 'MM') FROM DUAL", "ORA-01841"},
      {"SELECT TO_CHAR(1e300, 'DD/MM/YYYY') FROM DUAL", "ORA-01841"},
      {"SELECT TO_CHAR(SYSDATE + 1e300) FROM DUAL", "ORA-01841"},
      {"SELECT POWER(10, 400) FROM DUAL", "ORA-01426"},
      {"SELECT 1e300 / 1e-300 FROM DUAL", "ORA-01426"},
      {"SELECT CHR(-1) FROM DUAL", "ORA-01426"},
      {"SELECT TO_NUMBER('1e999') FROM DUAL", "ORA-01426"},
      {"SELECT TO_DATE('6', 'DD PM MON') FROM DUAL", "ORA-01861"},
      {"SELECT TO_NUMBER('nan') FROM DUAL", "ORA-01722"},
      {"SELECT TO_NUMBER('inf') FROM DUAL", "ORA-01722"},
      {"SELECT TO_NUMBER('0x10') FROM DUAL", "ORA-01722"},
      {"SELECT TO_NUMBER('1e') FROM DUAL", "ORA-01722"},
      {"SELECT REPLACE(RPAD('x', 4000, 'x'), 'x', 'yy') FROM DUAL", "ORA-01489"},
      {"SELECT LENGTH(zeroblob(1000000000)) FROM DUAL", "ORA-01489"},
      {"SELECT DATE '2026-02-30' FROM DUAL", "ORA-018"},
      {"SELECT DATE '10/03/2026' FROM DUAL", "ORA-018"},
      {"SELECT TIMESTAMP '2026-03-10 25:00:00' FROM DUAL", "ORA-018"},
      {deepCall, "nested too deeply"},
      {deepParentheses, "nested too deeply"},
  };
  for (const auto& f : faults) {
    // The first 80 characters are enough to recognise a statement; the deep ones would otherwise
    // put tens or hundreds of thousands of characters into the log.
    SCOPED_TRACE(f.statement.substr(0, 80));
    try {
      // Rows carries the statement through to its results, so the check covers errors found while
      // reading the text and errors that come up when the value is computed.
      Rows(f.statement);
      // Reached when nothing was thrown, so a wrong value returned quietly counts as a failure
      // too.
      ADD_FAILURE() << "no error";
    } catch (const core::EDatabaseError& e) {
      // Other exception types are not caught in this loop, so an error that does not arrive as
      // EDatabaseError fails the test even if its message is right.
      EXPECT_NE(e.Message().find(f.code), std::string::npos) << e.Message();
    }
  }
}

// Covers columns read straight from a table and expressions over them in one statement. The types
// are asked for before any row is read.
TEST_F(Translation, ColumnTypesFollowTheDeclarations) {
  oracle::Binds none;
  auto c = s->Execute("SELECT CODIGO, NOME, CADASTRO, PRECO * 2 DOBRO, SYSDATE + 1 AMANHA FROM VELKA_VEN.PRODUTO", none);
  const auto& cols = c->Columns();
  // The lines below index into the list, so a wrong count has to stop the test here.
  ASSERT_EQ(cols.size(), 5u);
  EXPECT_EQ(cols[0].type, oracle::ColumnType::Float);
  EXPECT_EQ(cols[1].type, oracle::ColumnType::String);
  // The size is that of the column and not of its contents: the longest name among the products
  // has 7 letters.
  EXPECT_EQ(cols[1].size, 60);
  EXPECT_EQ(cols[2].type, oracle::ColumnType::DateTime);
  // A number multiplied stays a number, under an alias that no declaration mentions.
  EXPECT_EQ(cols[3].type, oracle::ColumnType::Float);
  // A date plus a number of days is a date again, so the type must not follow the number.
  EXPECT_EQ(cols[4].type, oracle::ColumnType::DateTime);
}

// An expression decides its column's type; only what the text cannot tell (a bind, a routine, a
// column of an inline view) falls back on a date column of the alias's name.
TEST_F(Translation, ExpressionColumnsAreTypedByTheExpressionNotTheAlias) {
// Local to this test; it hides the Case of the table above. Each query names its single column
// CADASTRO, which is also a DATE column of VELKA_VEN.PRODUTO, so a type taken from the alias too
// early would show as DateTime.
struct Case {
    const char* query;
    oracle::ColumnType type;
  } cases[] = {
      {"SELECT 'abc' CADASTRO FROM DUAL", oracle::ColumnType::String},
      {"SELECT 7 * 2 AS CADASTRO FROM DUAL", oracle::ColumnType::Float},
      {"SELECT -1 + LENGTH('ab') CADASTRO FROM DUAL", oracle::ColumnType::Float},
      {"SELECT NVL(TO_CHAR(SYSDATE, 'YYYY'), 'x') CADASTRO FROM DUAL", oracle::ColumnType::String},
      {"SELECT 'Dia ' || SYSDATE CADASTRO FROM DUAL", oracle::ColumnType::String},
      {"SELECT CADASTRO FROM (SELECT 'abc' CADASTRO FROM DUAL)", oracle::ColumnType::String},
      {"SELECT MAX(CADASTRO) CADASTRO FROM VELKA_VEN.PRODUTO", oracle::ColumnType::DateTime},
      {"SELECT SYSDATE CADASTRO FROM DUAL", oracle::ColumnType::DateTime},
      {"SELECT :D CADASTRO FROM DUAL", oracle::ColumnType::DateTime},
  };
  // The last query is the counterpart of the rest: a bind says nothing about its type in the text,
  // so there the name may decide.
  for (const auto& c : cases) {
    // The same binds go to each query although just one of them uses :D, so a bind that the
    // statement does not name has to be accepted.
    oracle::Binds b{{"D", core::Variant::DateTime(core::EncodeDate(2026, 1, 1))}};
    auto cursor = s->Execute(c.query, b);
    // Stops the test before the index below if the column count is wrong.
    ASSERT_EQ(cursor->Columns().size(), 1u) << c.query;
    EXPECT_EQ(cursor->Columns()[0].type, c.type) << c.query;
  }
}

// An expression column whose first rows are null is still a number column, and the rows read
// ahead to find that out come back in order, once each.
TEST_F(Translation, ExpressionColumnsAreTypedByTheirFirstValueNotTheirFirstRow) {
  oracle::Binds none;
  // X is null in the first two rows and 0.5 in the third; T is null in the first and a text in the
  // second. The two columns therefore find their types at different rows, and the ORDER BY fixes
  // which rows those are.
  auto c = s->Execute(
      "SELECT N, X, T FROM (SELECT 1 N, NULL X, NULL T FROM DUAL UNION ALL SELECT 2, NULL, 'a' FROM DUAL "
      "UNION ALL SELECT 3, 0.5, NULL FROM DUAL UNION ALL SELECT 4, 7, 'b' FROM DUAL) ORDER BY N",
      none);
  // Asked before the first Next, so the cursor has to look as far as the third row to type X while
  // keeping the rows it passes for the loop below.
  const auto& cols = c->Columns();
  ASSERT_EQ(cols.size(), 3u);
  EXPECT_EQ(cols[1].type, oracle::ColumnType::Float);
  EXPECT_EQ(cols[2].type, oracle::ColumnType::String);
  std::vector<std::string> rows;
  // The rows are taken from the start as if nothing had been read. FloatToStr writes 0.5 as 0,5,
  // with the decimal comma, hence the form in the expected list.
  while (c->Next()) {
    core::Variant x = c->Value(1);
    rows.push_back(Text(c->Value(0)) + ":" + (x.IsNull() ? "null" : core::FloatToStr(x.AsFloat())) + ":" +
                   Text(c->Value(2)));
  }
  // Comparing the complete list shows rows that were lost, repeated or out of order after the
  // reading ahead.
  EXPECT_EQ(rows, (std::vector<std::string>{"1:null:<null>", "2:null:a", "3:0,5:<null>", "4:7:b"}));
  // Asking once more past the end must neither start again nor bring back a row that was kept.
  EXPECT_FALSE(c->Next());

  // With no value in any row there is nothing to type the column by, and it falls back to text.
  auto allNull = s->Execute("SELECT NULL X FROM DUAL UNION ALL SELECT NULL FROM DUAL", none);
  EXPECT_EQ(allNull->Columns()[0].type, oracle::ColumnType::String);
  int count = 0;
  while (allNull->Next()) ++count;
  // The search for a value went through both rows without finding one; they still have to be
  // delivered.
  EXPECT_EQ(count, 2);
}

// Whenever the caller asks for the types (before the rows, on a row, past the last), it gets the
// same types and the same rows; a reader that never asks ahead learns them from the rows it read.
TEST_F(Translation, ExpressionColumnTypesWheneverTheyAreAskedFor) {
  // The same data as in the test before; what varies here is the moment at which the types are
  // asked for.
  const char* query =
      "SELECT N, X, T FROM (SELECT 1 N, NULL X, NULL T FROM DUAL UNION ALL SELECT 2, NULL, 'a' FROM DUAL "
      "UNION ALL SELECT 3, 0.5, NULL FROM DUAL UNION ALL SELECT 4, 7, 'b' FROM DUAL) ORDER BY N";
  // In this test X goes through Text, which writes the number with a point, so the third row reads
  // 0.5 and not 0,5.
  const std::vector<std::string> expected = {"1:<null>:<null>", "2:<null>:a", "3:0.5:<null>", "4:7:b"};
  // Rows read before asking (5: past the last); -1 never asks ahead.
  for (int askAfter : {0, 1, 2, 3, 4, 5, -1}) {
    // A new run for each value, since asking for the types may change what the cursor has read.
    oracle::Binds none;
    auto c = s->Execute(query, none);
    std::vector<std::string> rows;
    // A copy of the list, so the answer given at that moment is what gets checked, whatever the
    // cursor learns later.
    std::vector<oracle::ColumnInfo> asked;
    // The counter is the number of rows read so far, and the question comes before the next row is
    // fetched. With 4, all rows are read but the end has not been seen. With 5, the loop leaves at
    // count 4, when Next returns false, and the question falls to the line after the loop.
    for (int read = 0;; ++read) {
      if (read == askAfter) asked = c->Columns();
      if (!c->Next()) break;
      rows.push_back(Text(c->Value(0)) + ":" + Text(c->Value(1)) + ":" + Text(c->Value(2)));
    }
    // Two values arrive here with an empty list: 5 asks Columns() once the end has been met, and
    // -1 takes ColumnsSoFar(), what the cursor learned from the rows it has delivered.
    if (asked.empty()) asked = askAfter < 0 ? c->ColumnsSoFar() : c->Columns();
    EXPECT_EQ(rows, expected) << "asked after " << askAfter;
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1].type, oracle::ColumnType::Float) << "asked after " << askAfter;
    EXPECT_EQ(asked[2].type, oracle::ColumnType::String) << "asked after " << askAfter;
    // Asking after the end must not set the cursor back to a row.
    EXPECT_FALSE(c->Next());
  }
  // Past the last row a column no row filled is text.
  oracle::Binds none;
  // The expression looks like a number, but 1 + NULL is null, so neither row gives a value and the
  // column has to count as text when asked afterwards.
  auto allNull = s->Execute("SELECT 1 + NULL X FROM DUAL UNION ALL SELECT NULL FROM DUAL", none);
  while (allNull->Next()) EXPECT_TRUE(allNull->Value(0).IsNull());
  EXPECT_EQ(allNull->ColumnsSoFar()[0].type, oracle::ColumnType::String);
}

// A column the statement cannot type takes its type from the names of date columns, as they stand
// at each run: a table another session creates in between counts from the next run on.
TEST_F(Translation, AnExpressionColumnNamedAsADateColumnCreatedLaterIsADate) {
  // The CASE can give nothing but NULL, so neither the expression nor a value tells the type, and
  // the name ENTREGA_PREVISTA is all that is left to go by.
  const char* query = "SELECT CASE WHEN 1 = 1 THEN NULL END ENTREGA_PREVISTA FROM DUAL";
  // Runs the statement anew on each call and reads it to the end, so ColumnsSoFar reports what is
  // known after the last row. The result comes from at(0), which throws if there is no column.
  auto typeOf = [&] {
    oracle::Binds none;
    auto c = s->Execute(query, none);
    while (c->Next()) {
    }
    return c->ColumnsSoFar().at(0).type;
  };
  // No table has a date column of this name yet, so the column is text. This run also means that
  // the statement has been seen before the table appears.
  EXPECT_EQ(typeOf(), oracle::ColumnType::String);
  // A second session with the same login. The change must reach s although s did not make it.
  auto other = db->Connect(kUser, kPassword);
  other->ExecuteScript("CREATE TABLE VELKA_VEN.AGENDA_ENTREGA (ID NUMBER, ENTREGA_PREVISTA DATE)");
  // The text of the statement is unchanged, so anything remembered about it from the first run has
  // to give way to the new table.
  EXPECT_EQ(typeOf(), oracle::ColumnType::DateTime);
  // Once more, so that the new answer holds and is not a matter of the first run after the change.
  EXPECT_EQ(typeOf(), oracle::ColumnType::DateTime);
}

// A clock that moves a second each time it is read.
class TickingClock : public core::Clock {
 public:
  // A TDateTime counts in days, so one second is 1/86400. The counter goes up before it is used:
  // the first reading is 14:30:01, the second 14:30:02, and no two readings are equal.
  core::TDateTime Now() const override { return core::EncodeDateTime(2026, 3, 10, 14, 30, 0) + ++ticks_ / 86400.0; }

 private:
  // Mutable because Now() is const in the interface but has to count its calls.
  mutable int ticks_ = 0;
};

// As in Oracle, SYSDATE is one value for every row of a statement (and so a condition on it is
// reckoned once, not per row), and each run reads the clock anew.
TEST_F(Translation, SysdateIsOneValueForTheWholeStatement) {
  // Replaces the fixed clock for this test; with that one, equal times would prove nothing.
  db->SetClock(std::make_shared<TickingClock>());
  // Joining the three products with themselves gives nine rows, each with its own SYSDATE.
  // COUNT(DISTINCT T) tells how many different times they saw, and MAX(T) brings one of them out
  // for comparing two runs.
  const std::string sql =
      "SELECT COUNT(*) R, COUNT(DISTINCT T) N, MAX(T) T FROM (SELECT SYSDATE T FROM VELKA_VEN.PRODUTO A, "
      "VELKA_VEN.PRODUTO B)";
  const std::string first = Rows(sql);
  // The heading is checked first and alone, since the time in the last column is not known in
  // advance.
  ASSERT_EQ(first.substr(0, first.find('\n')), "R|N|T");
  // Nine rows and one distinct time. If the clock were read for each row, the second number would
  // be 9.
  EXPECT_NE(first.find("\n9|1|"), std::string::npos) << first;
  // The second run must show another time, so the value may be kept for the length of one
  // statement and no longer.
  EXPECT_NE(Rows(sql), first);
}

TEST_F(Translation, BindsOfOneNameAndOfEveryType) {
  // The names are given in upper case; the query also writes :cod, which has to find the same
  // value.
  oracle::Binds b{{"COD", 1.0}, {"DATA", core::Variant::DateTime(core::EncodeDate(2026, 1, 1))}};
  // AND binds tighter than OR, so this reads as CODIGO = 1, or CODIGO = 3 with a CADASTRO after 1
  // January. Product 3 has no CADASTRO, the comparison is unknown and the row drops out, which
  // leaves Picanha.
  EXPECT_EQ(Rows("SELECT NOME FROM VELKA_VEN.PRODUTO WHERE CODIGO = :COD OR CODIGO = :cod + 2 AND CADASTRO > :DATA "
                 "ORDER BY 1",
                 b),
            "NOME\nPicanha");
  // A quoted name binds a value whose name is no plain word.
  EXPECT_EQ(Rows("SELECT NOME FROM VELKA_VEN.PRODUTO WHERE CODIGO = :\"Código Produto\"",
                 {{"Código Produto", 1.0}}),
            "NOME\nPicanha");
  // The length is given because the text begins with a zero byte: built from the pointer alone,
  // the string would be empty.
  std::string bytes("\x00\x01zz", 4);
  // Bound as a Blob so that the bytes go in as they are, including the zero byte at the front.
  Exec("INSERT INTO VELKA.PREFERENCIA (ID, PREFERENCIA) VALUES (1, :B)", {{"B", core::Variant::Blob(bytes)}});
  oracle::Binds none;
  auto c = s->Execute("SELECT PREFERENCIA FROM VELKA.PREFERENCIA", none);
  ASSERT_TRUE(c->Next());
  EXPECT_EQ(c->Columns()[0].type, oracle::ColumnType::Blob);
  // Equality of the whole string, length included, so a value cut off at the zero byte fails.
  EXPECT_EQ(c->Value(0).Bytes(), bytes);
}

// Each name takes its own value, whatever the order, letter case or company of the binds given.
TEST_F(Translation, BindsAreFoundByNameInAnyOrder) {
  // Two codes and a lowest price, with a missing price counted as 0. The three values cannot stand
  // in for one another without changing the rows in most of the cases below.
  const char* sql = "SELECT NOME FROM VELKA_VEN.PRODUTO WHERE CODIGO IN (:A, :B) AND NVL(PRECO, 0) >= :PISO ORDER BY 1";
  struct Caso {
    const char* what;
    // Filled in the order that the case is about; the order in the list is the thing under test.
    oracle::Binds binds;
    const char* rows;
  } casos[] = {
      {"as they appear", {{"A", 1.0}, {"B", 3.0}, {"PISO", 30.0}}, "NOME\nPicanha"},
      {"the other way round", {{"PISO", 0.0}, {"B", 2.0}, {"A", 3.0}}, "NOME\nAlcatra\nCostela"},
      {"in lower case", {{"a", 2.0}, {"b", 1.0}, {"piso", 60.0}}, "NOME"},
      {"with others before", {{"X", 9.0}, {"A", 3.0}, {"B", 1.0}, {"PISO", 20.0}}, "NOME\nCostela\nPicanha"},
      {"one where another's place is", {{"B", 1.0}, {"PISO", 25.0}, {"A", 2.0}}, "NOME\nPicanha"},
  };
  // In the case with others before, taking values by position would give the codes 9 and 3 with a
  // lowest price of 1, and Costela alone; by name the codes are 3 and 1 from 20 up, and Picanha
  // comes too. In the lower-case case 59.9 is under 60 and the missing price counts as 0, so just
  // the heading is left.
  for (const Caso& c : casos) EXPECT_EQ(Rows(sql, c.binds), c.rows) << c.what;
  // :B has no value here. It must be an error, not a silent NULL, which would give a result that
  // looks right with a row missing.
  EXPECT_THROW(Rows(sql, {{"A", 1.0}, {"PISO", 0.0}}), core::EDatabaseError) << "one missing";
}

// Cursors of one statement open side by side: each types its expression columns by its own rows.
TEST_F(Translation, CursorsOfOneStatementTypeTheirColumnsApart) {
  // One column that can be a text, a number or null depending on the bind, so its type cannot be
  // settled from the statement.
  const char* sql = "SELECT CASE WHEN :K = 1 THEN 'um' WHEN :K = 2 THEN 2 END X FROM DUAL";
  // K = 1 gives the text, K = 2 the number, and K = 3 matches no branch; with no ELSE that is
  // NULL.
  oracle::Binds texto{{"K", 1.0}}, numero{{"K", 2.0}}, nulo{{"K", 3.0}};
  // All three cursors are opened before any of them is asked for a type, so they exist at the same
  // time over one statement text.
  auto a = s->Execute(sql, texto);
  auto b = s->Execute(sql, numero);
  auto c = s->Execute(sql, nulo);
  EXPECT_EQ(a->Columns()[0].type, oracle::ColumnType::String);
  EXPECT_EQ(b->Columns()[0].type, oracle::ColumnType::Float);
  // This one is read to its end before it is asked, the other two were asked first; both orders
  // are mixed on purpose.
  ASSERT_TRUE(c->Next());
  EXPECT_TRUE(c->Value(0).IsNull());
  EXPECT_FALSE(c->Next());
  // Its only value was null, so it is text, whatever the cursor beside it found for the same
  // column.
  EXPECT_EQ(c->Columns()[0].type, oracle::ColumnType::String);
  // The row that b looked at to find its type has to be there still, and unaffected by c having
  // finished.
  ASSERT_TRUE(b->Next());
  EXPECT_EQ(b->Value(0).AsFloat(), 2.0);
  ASSERT_TRUE(a->Next());
  EXPECT_EQ(a->Value(0).AsString(), "um");
  // Closes one cursor while a and c are still held, so that the next run of the statement starts
  // in the middle of the others' use.
  b.reset();
  // The last type asked for was text, from c. A new run with the number has to find Float by its
  // own row and not inherit that answer.
  EXPECT_EQ(s->Execute(sql, numero)->Columns()[0].type, oracle::ColumnType::Float) << "after the others";
}

TEST_F(Translation, StepDirectRunsTheTranslatedTextWithoutCursors) {
  oracle::Binds b{{"MIN", 20.0}};
  // The return value is the number of rows: 59.9 and 24.5 are at least 20, and the missing price
  // counts as 0, so 2. NVL and the named bind show that the text goes through the translator on
  // this way as well.
  EXPECT_EQ(s->StepDirect("SELECT NOME, NVL(PRECO, 0) FROM VELKA_VEN.PRODUTO WHERE NVL(PRECO, 0) >= :MIN", b), 2);
  // A column that does not exist raises the same type of error as the way through a cursor.
  EXPECT_THROW(s->StepDirect("SELECT NADA FROM VELKA_VEN.PRODUTO", {}), core::EDatabaseError);
}

TEST_F(Translation, RowsAffectedOfDml) {
  // Touches products 2 and 3 and gives them the price 1, which the last check of this test relies
  // on.
  Exec("UPDATE VELKA_VEN.PRODUTO SET PRECO = 1 WHERE CODIGO > 1");
  EXPECT_EQ(s->RowsAffected(), 2);
  Exec("DELETE VELKA_VEN.PRODUTO WHERE CODIGO = 99");
  // A statement that matches nothing has to report 0 and not leave the 2 of the statement before.
  EXPECT_EQ(s->RowsAffected(), 0);
  // Code 2 exists and is updated, code 7 does not and is inserted with the price 4.
  Exec("MERGE INTO VELKA_VEN.PRODUTO P USING (SELECT 2 CODIGO FROM DUAL UNION ALL SELECT 7 FROM DUAL) S "
       "ON (P.CODIGO = S.CODIGO) WHEN MATCHED THEN UPDATE SET PRECO = 3 "
       "WHEN NOT MATCHED THEN INSERT (CODIGO, PRECO) VALUES (S.CODIGO, 4)");
  // One updated and one inserted row: the count covers both parts of the MERGE, not just the one
  // that ran last.
  EXPECT_EQ(s->RowsAffected(), 2);
  // A failing part leaves nothing of the statement.
  EXPECT_THROW(Exec("MERGE INTO VELKA_VEN.PRODUTO P USING (SELECT 3 CODIGO FROM DUAL UNION ALL SELECT 7 FROM DUAL "
                    "UNION ALL SELECT 8 FROM DUAL) S ON (P.CODIGO = S.CODIGO + 0 AND S.CODIGO <> 7) "
                    "WHEN MATCHED THEN UPDATE SET PRECO = 5 "
                    "WHEN NOT MATCHED THEN INSERT (CODIGO) VALUES (S.CODIGO)"),
               core::EDatabaseError);
  // The source had the codes 3, 7 and 8. Code 3 matched and was due the price 5; code 7 was kept
  // from matching by S.CODIGO <> 7 and so went to the insert, although a product 7 was already
  // there, which is what fails. Product 3 still at 1, product 7 still at 4 and no product 8 show
  // that the update was undone together with the insert.
  EXPECT_EQ(Rows("SELECT CODIGO, PRECO FROM VELKA_VEN.PRODUTO WHERE CODIGO IN (3, 7, 8) ORDER BY 1"),
            "CODIGO|PRECO\n3|1\n7|4");
}

// A grouped view first in FROM, with each later table joined to it by an equality of columns, is
// read as the outer loop (its rows as they are grouped, not written into a table first); the rows
// and their order stay Oracle's, and any other shape of FROM and WHERE is left to the engine.
TEST_F(Translation, AGroupedViewJoinedByItsColumnsIsReadFirst) {
  const Catalogo catalogo({});
  // The grouped view S comes first in FROM and two tables follow, separated by commas. The text
  // ends before WHERE, so that the cases can supply the joins.
  const std::string view = "SELECT S.CODIGO, P.NOME, R.SEQUENCIAL_PEDIDO, S.N FROM (SELECT CODIGO, COUNT(*) N FROM "
                           "VELKA_VEN.PRODUTO GROUP BY CODIGO) S, VELKA_VEN.PRODUTO P, VELKA_VEN.ROMANEIO_PEDIDO R ";
  // Runs the statement to check the rows, whatever order the tables are read in. Alcatra has no
  // price, NVL makes it 0, and 0 is not between 1 and 100. The AND inside BETWEEN belongs to the
  // BETWEEN and must not be taken for the start of another condition.
  EXPECT_EQ(Rows(view + "WHERE P.CODIGO = S.CODIGO AND S.CODIGO = R.ORDEM_CARREGAMENTO "
                        "AND NVL(P.PRECO, 0) BETWEEN 1 AND 100 ORDER BY P.NOME DESC"),
            "CODIGO|NOME|SEQUENCIAL_PEDIDO|N\n1|Picanha|100|1\n3|Costela|300|1");
  // The rewritten FROM joins the view to what follows with CROSS JOIN, and the alias in front
  // shows that S is the table on the left.
  auto first = [&](const std::string& oracle) {
    return oracle::sql::Translate(oracle, catalogo).sql.find(" S CROSS JOIN ") != std::string::npos;
  };
  // A join that is rewritten needs each later table to have an equality with a column of S among
  // the conditions joined by AND. S.CODIGO + 0 is no column, an OR can let through rows for which
  // the equality does not hold, and with (+) the rows of S that have no partner must be kept.
  struct {
    // All that follows the FROM, so it can bring an ORDER BY or a UNION ALL, and the subquery in
    // the third case has a WHERE and an OR of its own that must not count for the outer one.
    const char* where;
    // Whether S has to stand in front of a CROSS JOIN in the translated text.
    bool first;
  } const kCasos[] = {
      {"WHERE P.CODIGO = S.CODIGO AND R.ORDEM_CARREGAMENTO = S.CODIGO", true},
      {"WHERE S.CODIGO = P.CODIGO AND P.PRECO BETWEEN 1 AND 2 AND S.CODIGO = R.ORDEM_CARREGAMENTO ORDER BY 1", true},
      {"WHERE P.CODIGO = S.CODIGO AND R.ORDEM_CARREGAMENTO IN (SELECT 1 FROM DUAL WHERE 1 = 1 OR 2 = 2) "
       "AND R.ORDEM_CARREGAMENTO = S.N UNION ALL SELECT 1, 'x', 2, 3 FROM DUAL",
       true},
      {"WHERE P.CODIGO = S.CODIGO AND R.ORDEM_CARREGAMENTO = P.CODIGO", false},  // R is joined to P only
      {"WHERE P.CODIGO = S.CODIGO AND R.ORDEM_CARREGAMENTO = S.CODIGO + 0", false},
      {"WHERE P.CODIGO = S.CODIGO AND R.ORDEM_CARREGAMENTO = S.CODIGO OR P.CODIGO = 1", false},
      {"WHERE P.CODIGO = S.CODIGO AND R.ORDEM_CARREGAMENTO (+) = S.CODIGO", false},
      {"WHERE (P.CODIGO = S.CODIGO AND R.ORDEM_CARREGAMENTO = S.CODIGO)", false},
      {"ORDER BY 1", false},
  };
  for (const auto& c : kCasos)
    EXPECT_EQ(first(view + c.where), c.first) << oracle::sql::Translate(view + c.where, catalogo).sql;
  // The same block inside an outer SELECT, where it ends at a parenthesis and not at the end of
  // the text.
  EXPECT_TRUE(first("SELECT * FROM (" + view + "WHERE P.CODIGO = S.CODIGO AND R.ORDEM_CARREGAMENTO = S.CODIGO) X"));
  // The view does not group (the engine merges it into the join), a later item is not a named
  // table, or the view is not the first item.
  const char* const kMantidos[] = {
      "SELECT 1 FROM (SELECT CODIGO FROM VELKA_VEN.PRODUTO) S, VELKA_VEN.PRODUTO P WHERE P.CODIGO = S.CODIGO",
      "SELECT 1 FROM (SELECT CODIGO FROM VELKA_VEN.PRODUTO GROUP BY CODIGO) S, "
      "(SELECT CODIGO FROM VELKA_VEN.PRODUTO) P WHERE P.CODIGO = S.CODIGO",
      "SELECT 1 FROM VELKA_VEN.PRODUTO P, (SELECT CODIGO FROM VELKA_VEN.PRODUTO GROUP BY CODIGO) S "
      "WHERE P.CODIGO = S.CODIGO",
      "SELECT 1 FROM (SELECT CODIGO FROM VELKA_VEN.PRODUTO GROUP BY CODIGO) S "
      "JOIN VELKA_VEN.PRODUTO P ON P.CODIGO = S.CODIGO",
  };
  // The last statement has the right tables and the right equality, but written as JOIN ... ON,
  // which is already an explicit join and not a list with commas; it has to pass through unchanged
  // in this respect.
  for (const char* sql : kMantidos) EXPECT_FALSE(first(sql)) << oracle::sql::Translate(sql, catalogo).sql;
}

}  // namespace
}  // namespace oratest
