#!/usr/bin/env python3
"""Compares the catalogs of two stand-in database files, and with --rows their rows.

    scripts/compare_catalog.py [--rows [--ignore TABLE:COLUMN ...]] A.db B.db

The catalog is read through the engine's pragmas, not from the stored CREATE texts (the same table
written another way has another text): tables and views with their columns (name, declared type,
position, NOT NULL, default, key position, hidden/generated), foreign keys, indexes (name, table,
unique, origin, partial, columns), and the texts of views and triggers with comments and spacing
taken out. Prints what differs and exits with 1 then, with 0 when both are the same.

The accounts' password hashes are salted afresh by every build, so the salts and hashes of
ORA$USERS and ORA$ROLES are left out of the row comparison; --ignore TABLE:COLUMN leaves out more.
"""

import argparse
import re
import sqlite3
import sys


SALTED = {(table, column) for table in ("ORA$USERS", "ORA$ROLES") for column in ("SALT", "HASH")}


def connect(path):
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    db.text_factory = bytes  # text compared as stored, whatever its encoding
    return db


def text(v):
    return v.decode("utf-8", "replace") if isinstance(v, bytes) else v


def quoted(name):
    return '"' + name.replace('"', '""') + '"'


_TOKEN = re.compile(r"""('(?:[^']|'')*'|"(?:[^"]|"")*"|--[^\n]*|/\*.*?\*/|\s+|[A-Za-z_$#][\w$#]*|.)""", re.S)


def normalised(sql):
    """The text of a view or trigger without comments and spacing, words upper-case."""
    out = []
    for tok in _TOKEN.findall(sql or ""):
        if tok.startswith("--") or tok.startswith("/*") or tok.isspace():
            continue
        out.append(tok if tok[0] in "'\"" else tok.upper())
    return " ".join(out)


def pragma(db, statement):
    """Rows of a pragma; the engine's own SQL functions that a view calls are given stand-ins here,
    since reading a view's columns compiles its query."""
    while True:
        try:
            return db.execute(statement).fetchall()
        except sqlite3.OperationalError as e:
            m = re.match(r"no such function: (\w+)", str(e))
            if not m:
                raise
            db.create_function(m.group(1), -1, lambda *args: None)


def objects(db, kind):
    rows = db.execute("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = ? ORDER BY name", (kind,))
    return [(text(n), text(t), text(s)) for n, t, s in rows]


def catalog(db):
    """Every fact of the catalog as a (section, key, value) triple."""
    facts = []
    for kind in ("table", "view"):
        for name, _, sql in objects(db, kind):
            q = quoted(name)
            for cid, col, decl, notnull, dflt, pk, hidden in pragma(db, f"PRAGMA table_xinfo({q})"):
                facts.append((kind, f"{name}.{text(col)}",
                              f"#{cid} {text(decl)!r} notnull={notnull} default={text(dflt)!r} pk={pk} hidden={hidden}"))
            if kind == "view":
                facts.append(("view text", name, normalised(sql)))
                continue
            for fk in db.execute(f"PRAGMA foreign_key_list({q})"):
                facts.append(("foreign key", f"{name}#{fk[0]}.{fk[1]}", repr(tuple(text(v) for v in fk[2:]))))
            for _, index, unique, origin, partial in db.execute(f"PRAGMA index_list({q})"):
                cols = [f"{text(c)}{' DESC' if desc else ''}{'' if text(coll) == 'BINARY' else ' ' + text(coll)}"
                        for _, _, c, desc, coll, key in db.execute(f"PRAGMA index_xinfo({quoted(text(index))})") if key]
                facts.append(("index", text(index),
                              f"on {name} unique={unique} origin={text(origin)} partial={partial} ({', '.join(cols)})"))
    for name, table, sql in objects(db, "trigger"):
        facts.append(("trigger", name, f"on {table}: {normalised(sql)}"))
    return facts


def table_rows(db, table, ignored):
    q = quoted(table)
    cols = [text(c[1]) for c in db.execute(f"PRAGMA table_info({q})") if (table, text(c[1])) not in ignored]
    if not cols:
        return []
    order = ", ".join(str(i) for i in range(1, len(cols) + 1))
    return db.execute(f"SELECT {', '.join(quoted(c) for c in cols)} FROM {q} ORDER BY {order}").fetchall()


def compare_facts(a, b, out):
    ka = {(s, k): v for s, k, v in a}
    kb = {(s, k): v for s, k, v in b}
    differ = 0
    for key in sorted(set(ka) | set(kb)):
        va, vb = ka.get(key), kb.get(key)
        if va == vb:
            continue
        differ += 1
        section, name = key
        if va is None:
            out.append(f"+ {section} {name}: {vb}")
        elif vb is None:
            out.append(f"- {section} {name}: {va}")
        else:
            out.append(f"~ {section} {name}:\n    - {va}\n    + {vb}")
    return differ


def compare_rows(da, db_, ignored, out):
    tables_a = {n for n, _, _ in objects(da, "table")}
    tables_b = {n for n, _, _ in objects(db_, "table")}
    differ = total = 0
    for table in sorted(tables_a & tables_b):
        ra, rb = table_rows(da, table, ignored), table_rows(db_, table, ignored)
        total += len(ra)
        if ra == rb:
            continue
        differ += 1
        sa, sb = set(ra), set(rb)
        only_a, only_b = [r for r in ra if r not in sb], [r for r in rb if r not in sa]
        out.append(f"~ rows of {table}: {len(ra)} against {len(rb)}, {len(only_a)} and {len(only_b)} not in the other")
        for sign, rows in (("-", only_a), ("+", only_b)):
            for r in rows[:3]:
                out.append(f"    {sign} {tuple(text(v) for v in r)}")
    return differ, len(tables_a & tables_b), total


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("a")
    ap.add_argument("b")
    ap.add_argument("--rows", action="store_true", help="compare the rows of every table as well")
    ap.add_argument("--ignore", action="append", default=[], metavar="TABLE:COLUMN",
                    help="a column left out of the row comparison (repeatable)")
    args = ap.parse_args()
    da, db_ = connect(args.a), connect(args.b)
    out = []
    fa, fb = catalog(da), catalog(db_)
    differ = compare_facts(fa, fb, out)
    counts = {}
    for section, _, _ in fa:
        counts[section] = counts.get(section, 0) + 1
    summary = ", ".join(f"{n} {s}" for s, n in sorted(counts.items()))
    print(f"catalog: {len(fa)} facts in {args.a} ({summary}), {len(fb)} in {args.b}, {differ} differ")
    if args.rows:
        ignored = SALTED | {tuple(spec.rsplit(":", 1)) for spec in args.ignore}
        rdiffer, tables, total = compare_rows(da, db_, ignored, out)
        left_out = ", ".join(f"{t}.{c}" for t, c in sorted(ignored))
        print(f"rows: {tables} tables, {total} rows in {args.a}, {rdiffer} tables differ (left out: {left_out})")
        differ += rdiffer
    for line in out:
        print(line)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
