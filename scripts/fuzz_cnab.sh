#!/usr/bin/env bash
# Fuzzes the CNAB return-file readers for a bounded time (libFuzzer, clang from Debian), then, for a
# quarter of that time, the record writer's text fitting against FormatarTexto.
#   scripts/fuzz_cnab.sh [seconds]      (default 60; FUZZ_JOBS=n runs n workers)
# Not part of CI's test run. A crash, a hang (over 10 s for one input) or memory over 1 GB stops
# the run with the input saved under build/slips-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN="${1:-60}"

BUILD=build/slips-fuzz
source scripts/fuzz_tools.sh
fuzz_build bank_slips/fuzz "$BUILD" fuzz_retorno fuzz_campos

# Seeds: one valid return of each layout, so that the first minutes go to the records.
CORPUS="$BUILD/corpus"
mkdir -p "$CORPUS" "$BUILD/artifacts"
python3 - "$CORPUS" <<'PY'
import sys, os
d = sys.argv[1]
def at(line, pos, text):
    return line[:pos-1] + text + line[pos-1+len(text):]
def l(n): return " " * n
crlf = "\r\n"
det = l(400)
for pos, t in [(1,"1"),(2,"02"),(4,"12345678000190"),(18,"0057"),(24,"12345"),(29,"7"),(38,"PED-1"),(63,"00012345"),
               (83,"109"),(109,"06"),(153,"0000000123456"),(174,"01"),(176,"0"*13),(215,"0"*13),(228,"0"*13),
               (241,"0"*13),(267,"0"*13),(280,"0"*13),(296,"170127"),(325,"JOSE")]:
    det = at(det, pos, t)
det104 = at(at(at(det, 22, "00000012345"), 80, "021"), 294, "170127")
tr = at(l(400), 1, "9")
for name, first, body in [("341", 4, det), ("653", 5, det), ("104_400", 6, det104)]:
    open(os.path.join(d, "seed_" + name), "wb").write(bytes([first]) + (body + crlf + tr + crlf).encode("latin-1"))
t = l(240)
for pos, x in [(1,"1040001300001T"),(16,"06"),(47,"0000012345"),(59,"000PED-1001"),(74,"15012027"),
               (82,"0"*15),(133,"1"),(199,"0"*15),(214,"0"*10)]:
    t = at(t, pos, x)
u = l(240)
for pos, x in [(1,"1040001300002U"),(18,"0"*15),(33,"0"*15),(48,"0"*15),(63,"0"*15),(108,"0"*15),(123,"0"*15),(146,"17012027")]:
    u = at(u, pos, x)
t5 = at(l(240), 1, "10400015"); t9 = at(l(240), 1, "10499999")
open(os.path.join(d, "seed_104_240"), "wb").write(bytes([7]) + crlf.join([t, u, t5, t9, ""]).encode("latin-1"))
PY

PARALLEL=()
if [ "${FUZZ_JOBS:-1}" -gt 1 ]; then PARALLEL=(-jobs="$FUZZ_JOBS" -workers="$FUZZ_JOBS"); fi
# Run from the build folder: parallel workers write their fuzz-N.log files there.
cd "$BUILD"
./fuzz_retorno -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=1024 -max_len=16384 \
  "${PARALLEL[@]}" -print_final_stats=1 -artifact_prefix=artifacts/ corpus
mkdir -p corpus_campos
./fuzz_campos -max_total_time="$(( (SECONDS_TO_RUN + 3) / 4 ))" -timeout=10 -rss_limit_mb=1024 -max_len=1024 \
  "${PARALLEL[@]}" -print_final_stats=1 -artifact_prefix=artifacts/ corpus_campos
