#!/usr/bin/env bash
# Fuzzes the stand-in database for a bounded time per target (libFuzzer, clang from Debian, with
# AddressSanitizer and UBSan): any text as an Oracle statement or block through the translator and
# the executor, then the number and date readers (core's and the server's).
#   scripts/fuzz_sql.sh [seconds per target]      (default 60; FUZZ_JOBS=n runs n workers)
# Not part of CI's test run. A crash, a sanitizer report, an exception other than an Oracle error,
# a hang (over 10 s for one input) or memory over 2 GB stops that target with the input saved under
# build/sql-fuzz/artifacts/; the other target still runs and the script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN="${1:-60}"

BUILD=build/sql-fuzz
source scripts/fuzz_tools.sh
fuzz_build platform/oracle/fuzz "$BUILD" fuzz_statement fuzz_readers

# Seeds: statements in the shapes the screens send, and texts the readers see.
mkdir -p "$BUILD/corpus_statement" "$BUILD/corpus_readers" "$BUILD/artifacts"
n=0
while IFS= read -r line; do
  [ -n "$line" ] && printf '%s' "$line" > "$BUILD/corpus_statement/seed_$((n += 1))"
done <<'SQL'
SELECT NVL('', 'vazio') V, 'a' || NULL || 'b' X, NOME || ' ' || PRECO Y FROM VELKA_VEN.PRODUTO WHERE CODIGO = :COD ORDER BY PRECO DESC
SELECT DECODE(CODIGO, 1, 'um', 2, 'dois', 'outro') A, GREATEST(1, 5, 3) G, LEAST('b', 'a') L, NVL2(PRECO, 1, 0) N FROM VELKA_VEN.PRODUTO
SELECT TRUNC(12.3456, 2) A, ROUND(2.675, 2) B, TO_CHAR(1234.5, 'FM999G990D00') C, TO_NUMBER('1234,5') D, 7 / 2 E FROM DUAL
SELECT SYSDATE - 1, TRUNC(SYSDATE, 'MM'), ADD_MONTHS(CADASTRO, 1), LAST_DAY(SYSDATE), TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS') FROM VELKA_VEN.PRODUTO
SELECT SUBSTR('ação', 2, 2) A, INSTR('a,b,c', ',', 1, 2) I, LPAD('7', 3, '0') L, RPAD('ab', 4, '*') R, REPLACE('a-b-c', '-') X, UPPER('ação') U FROM DUAL
SELECT VELKA_VEN.PRODUTO.NOME FROM VELKA_VEN.PRODUTO WHERE PRODUTO.CODIGO = 3 ORDER BY VELKA_VEN.PRODUTO.CODIGO
SELECT P.CODIGO, F.N FROM VELKA_VEN.PRODUTO P, TABLE(VELKA_VEN.PKG_FUZZ.PPL_FAIXA(P.CODIGO)) F WHERE ROWNUM <= 3
SELECT CODIGO, SUM(PRECO) OVER () TOTAL, COUNT(DISTINCT NOME) OVER (PARTITION BY CODIGO) N, WM_CONCAT(NOME) OVER () W FROM VELKA_VEN.PRODUTO
SELECT VELKA.SQ_FUZZ.NEXTVAL A, VELKA.SQ_FUZZ.NEXTVAL B, VELKA.SQ_FUZZ.CURRVAL C, VELKA.PKG_FUZZ.DOBRO(21) D, USER, UID FROM DUAL
SELECT * FROM (SELECT P.*, ROWNUM POS FROM VELKA_VEN.PRODUTO P) /* Clausula WHERE */ WHERE POS > 1 /* Clausula ORDER BY */ ORDER BY 1
UPDATE VELKA_VEN.PRODUTO P SET P.PRECO = P.PRECO + 1, P.NOME = 'X' WHERE P.CODIGO = :COD
DELETE VELKA_VEN.PRODUTO WHERE CODIGO = 2
INSERT INTO VELKA_VEN.PEDIDO (NUMERO_PEDIDO, CODIGO, DATA_EMISSAO) SELECT VELKA.SQ_FUZZ.NEXTVAL, CODIGO, SYSDATE FROM VELKA_VEN.PRODUTO
MERGE INTO VELKA_VEN.PRODUTO P USING (SELECT 1 CODIGO, 'Nobre' NOME FROM DUAL) S ON (P.CODIGO = S.CODIGO) WHEN MATCHED THEN UPDATE SET P.NOME = S.NOME WHEN NOT MATCHED THEN INSERT (P.CODIGO, P.NOME) VALUES (S.CODIGO, S.NOME)
BEGIN UPDATE VELKA_VEN.PRODUTO SET NOME = :TEXTO WHERE CODIGO = :COD; IF SQL%ROWCOUNT = 0 THEN INSERT INTO VELKA_VEN.PRODUTO (CODIGO, NOME) VALUES (VELKA.SQ_FUZZ.NEXTVAL, :TEXTO); END IF; END;
DECLARE v NUMBER := 0; BEGIN FOR r IN (SELECT CODIGO FROM VELKA_VEN.PRODUTO) LOOP v ::= v + r.CODIGO; END LOOP; VELKA.PKG_FUZZ.COPIA(v, :OUT); EXCEPTION WHEN OTHERS THEN NULL; END;
DECLARE e EXCEPTION; BEGIN SELECT NOME INTO :OUT FROM VELKA_VEN.PRODUTO WHERE CODIGO = 1; RAISE_APPLICATION_ERROR(-20001, 'x'); EXCEPTION WHEN NO_DATA_FOUND THEN RAISE; END;
CREATE TABLE VELKA_VEN.NOVA (A NUMBER, B VARCHAR2(10), C DATE)
SELECT CASE WHEN PRECO > 30 THEN 'caro' ELSE 'barato' END F, COUNT(*) FROM VELKA_VEN.PRODUTO GROUP BY CASE WHEN PRECO > 30 THEN 'caro' ELSE 'barato' END HAVING COUNT(*) > 0 MINUS SELECT 'x', 1 FROM DUAL
SQL
printf '%s' "1234,5" > "$BUILD/corpus_readers/seed_1"
printf '%s' "15/03/2026 10:30:15.123" > "$BUILD/corpus_readers/seed_2"
printf '%s' "2026-03-15 10:30:00|YYYY-MM-DD HH24:MI:SS" > "$BUILD/corpus_readers/seed_3"
printf '%s' "1.234,56|FM999G990D00" > "$BUILD/corpus_readers/seed_4"
printf '%s' "-1,5e3" > "$BUILD/corpus_readers/seed_5"
printf '%s' "01-MAR-26|DD-MON-RR" > "$BUILD/corpus_readers/seed_6"

cat > "$BUILD/sql.dict" <<'DICT'
"SELECT"
"FROM"
"WHERE"
"DUAL"
"BEGIN"
"END;"
"DECLARE"
"IF"
"THEN"
"LOOP"
"CASE"
"WHEN"
"NVL("
"DECODE("
"GREATEST("
"TRUNC("
"ROUND("
"ADD_MONTHS("
"TO_CHAR("
"TO_DATE("
"TO_NUMBER("
"RPAD("
"SUBSTR("
"||"
"'"
"("
")"
","
"VELKA_VEN.PRODUTO"
"VELKA.SQ_FUZZ.NEXTVAL"
"SYSDATE"
"ROWNUM"
"/* Clausula WHERE */"
"2147483647"
"1e308"
DICT

PARALLEL=()
if [ "${FUZZ_JOBS:-1}" -gt 1 ]; then PARALLEL=(-jobs="$FUZZ_JOBS" -workers="$FUZZ_JOBS"); fi
# Run from the build folder: parallel workers write their fuzz-N.log files there.
cd "$BUILD"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
# A finding in one target must not keep the other from running: both run, and the script fails at
# the end if either found something.
failed=()
./fuzz_statement -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 -max_len=4096 -dict=sql.dict \
  "${PARALLEL[@]}" -print_final_stats=1 -artifact_prefix=artifacts/ corpus_statement || failed+=(fuzz_statement)
./fuzz_readers -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 -max_len=256 \
  "${PARALLEL[@]}" -print_final_stats=1 -artifact_prefix=artifacts/ corpus_readers || failed+=(fuzz_readers)
if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz_sql: findings in ${failed[*]} (inputs under $BUILD/artifacts/)" >&2
  exit 1
fi
