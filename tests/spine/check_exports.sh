#!/bin/sh
# The library's dynamic symbol table must hold exactly the three entry points, as functions.
set -eu
lib=$1
actual=$(nm -D --defined-only "$lib" | awk '{print $2 " " $3}' | sort)
expected=$(printf '%s\n' "T DBSync" "T Ex_F_ConsultaEstoqueVendas" "T LibExit" | sort)
if [ "$actual" != "$expected" ]; then
  echo "defined dynamic symbols of $lib:"
  echo "$actual"
  echo "expected:"
  echo "$expected"
  exit 1
fi
echo "exports: ok"
