#!/usr/bin/env python3
"""Fails on the hand-made shapes of what the house's protocols already do (README, "The house's
protocols"): a transaction begun outside platform/, a form shown modally and freed by hand (inline
or in a local helper), and a `catch (...)` that repeats the undo its block ends with.

Reads the C++ sources below the given folder (default: the tree this script is in) as text; tests
and benchmarks are left out, as they build such states on purpose. Prints one line a finding,
`file:line: shape: what to use`, and exits with 1 when there is any."""
import os
import re
import sys

SOURCES = (".cpp", ".h")
LEFT_OUT = ("tests/", "bench/", "build/", ".git/")
# Where a protocol itself is written.
PROTOCOLS = ("platform/db/", "platform/ui/modal_form.h", "platform/core/scope_exit.h", "framework/protocolos.h")
# The layers the protocols are built on keep their own guards: an undo there runs below the
# application's error handling (ui::Afterwards is above them), and ShowModal itself is written there.
LAYERS = ("platform/core/", "platform/oracle/", "platform/db/", "platform/ui/", "platform/ui_qt/", "platform/net/")
# Places that keep the shape on purpose, each with its reason.
KEPT = {
    ("spine/life_cycle.cpp", "modal"): "the entry's form is kept when it is shown without modality",
    ("framework/error_form.cpp", "modal"): "the inconsistency list is shown only when it holds rows",
}

SHOW_MODAL = re.compile(r"\b(\w+)\s*(?:->|\.)\s*ShowModal\s*\(")
FREES = r"(?:\bFree\s*\(\s*{v}\s*\)|\bFreeAndNil\s*\(\s*{v}\s*\)|\bdelete\s+{v}\b)"
START_TRANSACTION = re.compile(r"\bStartTransaction\s*\(")
CATCH_ALL = re.compile(r"\bcatch\s*\(\s*\.\.\.\s*\)\s*\{")


def code_of(line):
    """The line without its // comment and string literals' contents (kept as "")."""
    line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
    return line.split("//", 1)[0].rstrip()


def functions(lines):
    """(first, last) line indexes of each function body: the tree's functions begin on a line at
    column 0 that ends with `{` and end on a line that is `}` alone (namespaces are not indented)."""
    start = None
    for i, line in enumerate(lines):
        if start is None:
            if line and not line[0].isspace() and line.rstrip().endswith("{") and not line.startswith(
                    ("namespace", "class ", "struct ", "enum ", "extern ", "union ")) and "(" in line:
                start = i
        elif line.rstrip() == "}" or line.rstrip() == "};":
            yield start, i
            start = None


def block_end(lines, first):
    """The index of the line that closes the brace opened on line `first` (after its last `{`)."""
    depth = 0
    for i in range(first, len(lines)):
        text = code_of(lines[i])
        if i == first:
            text = text[text.rfind("{"):]
        depth += text.count("{") - text.count("}")
        if depth <= 0:
            return i
    return len(lines) - 1


def statements(lines, first, last):
    out = []
    for i in range(first, last + 1):
        text = code_of(lines[i]).strip()
        if not text or text in ("{", "}", "throw;", "} catch (...) {") or text.startswith(("try", "} catch", "catch")):
            continue
        out.append((i, text))
    return out


def check_file(rel, lines):
    found = []
    protocol = rel.startswith(PROTOCOLS)
    if not protocol and not rel.startswith("platform/"):
        for i, line in enumerate(lines):
            if START_TRANSACTION.search(code_of(line)):
                found.append((i, "a transaction begun by hand",
                              "EmTransacao / db::RunInTransaction, or db::Transaction for a scope"))
    if not protocol and not rel.startswith(LAYERS) and (rel, "modal") not in KEPT:
        for first, last in functions(lines):
            body = [code_of(l) for l in lines[first:last + 1]]
            text = "\n".join(body)
            helper = first > 0 and lines[first - 1].lstrip().startswith("template")
            for k, line in enumerate(body):
                m = SHOW_MODAL.search(line)
                if not m or m.group(1) == "this":
                    continue
                if re.search(FREES.format(v=re.escape(m.group(1))), text):
                    shape = "a local \"show a dialog modally\" helper" if helper else "a form made, shown modally and freed by hand"
                    found.append((first + k, shape, "MostraUmaVez<Form>(...) / ui::ShowModalOnce"))
    if not protocol and not rel.startswith(LAYERS):
        for i, line in enumerate(lines):
            if not CATCH_ALL.search(code_of(line)):
                continue
            end = block_end(lines, i)
            body = statements(lines, i + 1, end - 1)
            if not body or code_of(lines[end - 1]).strip() != "throw;":
                continue
            # What runs after the try statement, up to the end of the function.
            after_end = next((j for j in range(end, len(lines)) if lines[j].rstrip() == "}"), len(lines) - 1)
            after = {t for _, t in statements(lines, end + 1, after_end)}
            repeated = [k for k, t in body if t in after]
            if repeated:
                found.append((i, "a catch (...) that repeats the undo its block ends with",
                              "core::ScopeExit, or ui::Afterwards where the undo can fail (" + lines[repeated[0]].strip() + ")"))
    return sorted(found)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    findings = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d != "build")
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if rel.startswith(LEFT_OUT):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.read().split("\n")
            findings += [(rel, i + 1, shape, use) for i, shape, use in check_file(rel, lines)]
    for rel, line, shape, use in findings:
        print(f"{rel}:{line}: {shape}: use {use}")
    if findings:
        print(f"{len(findings)} hand-made shape(s) of the house's protocols (README, \"The house's protocols\")")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
