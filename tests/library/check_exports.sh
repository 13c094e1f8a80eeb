#!/bin/sh
# The library's dynamic symbol table must offer exactly the three entry points, as functions.
# Symbols a host can find are the global and weak ones (upper-case types, and u, v, w, i); local
# ones (lower-case d, r, t, b, as sanitizer builds leave some) cannot be looked up.
set -eu
lib=$1
actual=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[A-Zuvwi]$/ {print $2 " " $3}' | sort)
expected=$(printf '%s\n' "T DBSync" "T Ex_F_ConsultaEstoqueVendas" "T LibExit" | sort)
if [ "$actual" != "$expected" ]; then
  echo "exported symbols of $lib:"
  echo "$actual"
  echo "expected:"
  echo "$expected"
  exit 1
fi
echo "exports: ok"
