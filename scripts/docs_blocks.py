#!/usr/bin/env python3
"""The fenced blocks of README.md, HACKING.md and docs/*.md, held to the
files they print. A block is marked by the HTML comment on the line before
its fence:

    <!-- file: PATH... -->   the block is each PATH, whole
    <!-- head: PATH -->      the block is the beginning of PATH, whole lines
    <!-- lines: PATH -->     each line of the block that is not blank is a
                             line of PATH, in the same order
    <!-- checked: SCRIPT --> SCRIPT builds or runs the block as printed (it
                             must name the document)
    <!-- run: NAME -->       the commands of the quick start NAME
    <!-- output -->          what every quick start prints at its end
    <!-- excerpt -->         a few lines for the reader, not a file

    docs_blocks.py check ROOT
        Checks every marked block; an unmarked block is an error. Prints
        each fault and exits 1 on any; else prints the counts.
    docs_blocks.py runs ROOT DIR
        Writes the commands of each quick start to DIR/NAME.sh and the
        expected output to DIR/output, and prints the names.
"""
import glob
import os
import re
import sys

BLOCK = re.compile(r"(?:<!-- ([a-z]+):?([^>]*?) -->\n)?```([\w+]*)\n(.*?)```", re.S)


def documents(root):
    return ["README.md", "HACKING.md"] + sorted(
        os.path.relpath(p, root) for p in glob.glob(os.path.join(root, "docs", "*.md")))


def blocks(root):
    for doc in documents(root):
        with open(os.path.join(root, doc), encoding="utf-8") as f:
            text = f.read()
        for m in BLOCK.finditer(text):
            line = text[:m.start()].count("\n") + 1 + (1 if m.group(1) else 0)
            yield doc, line, m.group(1), (m.group(2) or "").split(), m.group(4)


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return f.read()


def check(root):
    faults, counts = [], {}
    for doc, line, kind, args, text in blocks(root):
        where = f"{doc}:{line}"
        counts[kind] = counts.get(kind, 0) + 1
        if kind is None:
            faults.append(f"{where}: a block with no mark (file, head, lines, checked, run, output, excerpt)")
            continue
        if kind in ("file", "head", "lines", "checked") and not args:
            faults.append(f"{where}: {kind} names no file")
        for path in args if kind in ("file", "head", "lines", "checked") else []:
            if not os.path.isfile(os.path.join(root, path)):
                faults.append(f"{where}: {path} does not exist")
                continue
            have = read(root, path)
            if kind == "file" and have != text:
                faults.append(f"{where}: the block is not {path}")
            elif kind == "head" and not have.startswith(text):
                faults.append(f"{where}: the block is not the beginning of {path}")
            elif kind == "lines":
                mine = [l for l in text.split("\n") if l.strip()]
                theirs = iter(have.split("\n"))
                missing = [l for l in mine if not any(l == t for t in theirs)]
                if missing:
                    faults.append(f"{where}: not a line of {path}, in order: {missing[0]}")
            elif kind == "checked" and os.path.basename(doc) not in have:
                faults.append(f"{where}: {path} does not name {os.path.basename(doc)}")
    for f in faults:
        print(f)
    if faults:
        return 1
    print(", ".join(f"{n} {k}" for k, n in sorted(counts.items(), key=lambda kv: str(kv[0]))))
    return 0


def runs(root, out):
    names = []
    for doc, line, kind, args, text in blocks(root):
        if kind == "run":
            with open(os.path.join(out, args[0] + ".sh"), "w", encoding="utf-8") as f:
                f.write(text)
            names.append(args[0])
        elif kind == "output":
            with open(os.path.join(out, "output"), "w", encoding="utf-8") as f:
                f.write(text)
    print(" ".join(names))


if __name__ == "__main__":
    if sys.argv[1] == "check":
        sys.exit(check(sys.argv[2]))
    if sys.argv[1] == "runs":
        runs(sys.argv[2], sys.argv[3])
        sys.exit(0)
    sys.exit("unknown mode " + sys.argv[1])
