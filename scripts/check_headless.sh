#!/bin/sh
# Fails when one of the given programs needs a Qt library: the headless layers and their tests
# must run where no display stack is installed.
status=0
for program in "$@"; do
  qt=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(libQt[^]]*\)\].*/\1/p')
  if [ -n "$qt" ]; then
    echo "$(basename "$program") needs $(echo $qt)"
    status=1
  fi
done
exit $status
