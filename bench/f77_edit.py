"""The edits and the C caller of bench/build.sh, for any fixed-form
library (generated or real).

    python3 f77_edit.py body SOURCE OUT
        OUT is SOURCE with a comment line before its last END: a change of
        the executable part that changes no interface.
    python3 f77_edit.py rename SOURCE OUT
        OUT is SOURCE with the last argument of its first routine renamed,
        everywhere in its code lines, to a name of the same length (its last
        letter changed) that the source does not use, so that no line grows
        past column 72 and the implicit type stays. Prints "ROUTINE OLD NEW".
    python3 f77_edit.py caller PROTOTYPES COUNT OUT.c
        OUT.c is a C program that calls the first COUNT routines of the
        tarnvox prototypes file that return nothing and take no procedure,
        through the wrappers' header lib_f.h.
"""
import re
import sys


def is_code(line):
    return line[:1] not in ("*", "C", "c", "!") and line.strip() != ""


def body(src, out):
    lines = open(src).read().splitlines()
    last = max(i for i, s in enumerate(lines) if is_code(s) and re.match(r"^\s+END\s*$", s, re.I))
    lines.insert(last, "*     A comment line added by the benchmark's edit.")
    open(out, "w").write("\n".join(lines) + "\n")


def rename(src, out):
    lines = open(src).read().splitlines()
    # The first SUBROUTINE or FUNCTION statement, with its continuation lines.
    start = next(i for i, s in enumerate(lines)
                 if is_code(s) and re.search(r"\b(SUBROUTINE|FUNCTION)\b", s, re.I))
    stmt = lines[start][6:72]
    i = start + 1
    while i < len(lines) and (not is_code(lines[i]) or lines[i][5:6] not in (" ", "0", "")):
        if is_code(lines[i]):
            stmt += lines[i][6:72]
        i += 1
    m = re.search(r"\b(SUBROUTINE|FUNCTION)\s+(\w+)\s*\(([^)]*)\)", stmt, re.I)
    routine = m.group(2)
    old = [a.strip() for a in m.group(3).split(",") if a.strip()][-1]
    used = {w.upper() for s in lines if is_code(s) for w in re.findall(r"[A-Za-z]\w*", s)}
    letters = "QZXYW9876" if old[-1].isupper() else "qzxyw9876"
    new = next(old[:-1] + c for c in letters if (old[:-1] + c).upper() not in used)
    word = re.compile(r"\b%s\b" % re.escape(old), re.I)
    text = []
    for s in lines:
        if is_code(s):
            # Not inside quoted text.
            parts = re.split(r"('[^']*')", s)
            s = "".join(p if p.startswith("'") else word.sub(new, p) for p in parts)
        text.append(s)
    open(out, "w").write("\n".join(text) + "\n")
    print(routine.lower(), old.lower(), new.lower())


def caller(protos, count, out):
    calls = []
    for line in open(protos):
        m = re.match(r"void (\w+)\((.*)\);$", line.strip())
        if not m or "void *" in m.group(2) or "(*" in m.group(2):
            continue
        args = [a.strip() for a in m.group(2).split(",") if a.strip() and a.strip() != "void"]
        actual = []
        for a in args:
            t = re.sub(r"\w+$", "", a).replace(" ", "")
            actual.append({"F77_INTEGER*": "iv", "F77_DOUBLE*": "dv", "F77_REAL*": "rv",
                           "F77_LOGICAL*": "lv", "char*": "\"N\"", "int": "1"}.get(t))
        if None in actual:
            continue
        calls.append("    %s(%s);" % (m.group(1), ", ".join(actual)))
        if len(calls) == count:
            break
    with open(out, "w") as f:
        f.write("/* Calls a few routines of the library through their wrappers. */\n"
                "#include \"config.h\"\n#include \"lib_f.h\"\n\n"
                "static F77_INTEGER iv[64];\nstatic F77_DOUBLE dv[4096];\n"
                "static F77_REAL rv[4096];\nstatic F77_LOGICAL lv[64];\n\n"
                "int main(void)\n{\n    (void)rv;\n    (void)lv;\n"
                + "".join(c + "\n" for c in calls) + "    return 0;\n}\n")


def main():
    cmd = sys.argv[1]
    if cmd == "body":
        body(sys.argv[2], sys.argv[3])
    elif cmd == "rename":
        rename(sys.argv[2], sys.argv[3])
    elif cmd == "caller":
        caller(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    else:
        sys.exit("f77_edit.py: unknown command %s" % cmd)


main()
