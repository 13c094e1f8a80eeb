#!/usr/bin/env python3
"""Sums the instructions of the steps a benchmark counted (bench/common/instrucoes.h) from the
callgrind dumps of one run: min / median / max per step name, with the count of dumps.

    scripts/callgrind_steps.py /tmp/cg.*.out*
"""

import re
import statistics
import sys
from collections import defaultdict

steps = defaultdict(list)
for path in sys.argv[1:]:
    name = summary = None
    with open(path, errors="replace") as f:
        for line in f:
            m = re.match(r"desc: Trigger: Client Request: (.*)", line)
            if m:
                name = m.group(1).strip()
            m = re.match(r"(?:summary|totals): (\d+)", line)
            if m and summary is None:
                summary = int(m.group(1))
    if name and summary is not None:
        steps[name].append(summary)
for name in sorted(steps):
    v = steps[name]
    m = [x / 1e6 for x in (min(v), statistics.median(v), max(v))]
    print(f"{name}: {m[0]:,.1f} / {m[1]:,.1f} / {m[2]:,.1f} M instructions ({len(v)} runs)")
