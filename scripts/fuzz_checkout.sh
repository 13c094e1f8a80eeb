#!/usr/bin/env bash
# Fuzzes the readers of the card processor's replies for a bounded time (libFuzzer, clang from
# Debian, ASan and UBSan).
#   scripts/fuzz_checkout.sh [seconds]      (default 60)
# Not part of CI's test run. A crash, an exception other than the readers' own, a hang (over 10 s
# for one input) or memory over 1 GB stops the run with the input saved under
# build/checkout-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN="${1:-60}"
BUILD=build/checkout-fuzz
source scripts/fuzz_tools.sh
fuzz_build checkout/fuzz "$BUILD" fuzz_replies

CORPUS="$BUILD/corpus"
mkdir -p "$CORPUS" "$BUILD/artifacts"
# Seeds: one valid reply of each kind, the first byte choosing the reader.
printf '\000{"id":"L1","shortUrl":"u","price":"999","expirationDate":"2026-12-20T15:00:00Z"}' >"$CORPUS/link"
printf '\001{"productId":"P","orders":[{"orderNumber":"7","payment":{"createdDate":"2026-12-14T13:00:00Z","status":"PAID","price":999}}]}' >"$CORPUS/by_link"
printf '\002{"cart":{"items":[{"unitPrice":"1"}]},"payment":{"createdDate":"2026-12-14T13:00:00Z","finishedDate":"2026-12-14T13:00:00-03:00","status":"Paid","brand":"Visa"}}' >"$CORPUS/by_order"
printf '\003{"status":7}' >"$CORPUS/transaction"
printf '\005{"a":{"orderNumber":""},"orders":[{"orderNumber":"x"}]}' >"$CORPUS/fields"
cd "$BUILD"
./fuzz_replies -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=1024 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix=artifacts/ corpus
