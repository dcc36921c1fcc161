#!/usr/bin/env python3
"""Builds the fuzzers' seed corpus from the end-to-end cases and the examples.

Each tarnvox case gives one seed: a flags byte chosen from the case's command
line (see fuzz_tarnvox.cc) and then the prototype input of the case (its
stdin section, or the file section that its -i names). Each brastel case
gives the flags byte, the fragment's length byte, the fragment and the input
makefile (see fuzz_brastel.cc). Seeds are named after their content, so
running this again changes nothing unless the cases changed.

    python3 fuzz/make_corpus.py            # rewrites fuzz/corpus/
"""
import hashlib
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CASES = ROOT / "tests" / "cases"
CORPUS = ROOT / "fuzz" / "corpus"


def split_args(s):
    out, i = [], 0
    while i < len(s):
        if s[i] in " \t":
            i += 1
            continue
        a = ""
        while i < len(s) and s[i] not in " \t":
            if s[i] == '"':
                j = s.index('"', i + 1)
                a += s[i + 1:j]
                i = j + 1
            else:
                a += s[i]
                i += 1
        out.append(a)
    return out


def unescape(line):
    return re.sub(rb"\\\\|\\x([0-9a-fA-F]{2})",
                  lambda m: b"\\" if m.group(0) == b"\\\\" else bytes([int(m.group(1), 16)]),
                  line)


def load(path):
    data = path.read_bytes()
    lines = data.split(b"\n")
    ends_with_nl = data.endswith(b"\n")
    if ends_with_nl:
        lines.pop()
    case = {"args": [], "env": {}, "prog": "", "sections": []}
    i = 0
    while i < len(lines) and not lines[i].startswith(b"=== "):
        l = lines[i].decode("latin-1")
        i += 1
        if not l or l.startswith("#") or ":" not in l:
            continue
        key, val = l.split(":", 1)
        val = val[1:] if val.startswith(" ") else val
        if key == "prog":
            case["prog"] = val
        elif key == "args":
            case["args"] = split_args(val)
        elif key == "env" and "=" in val:
            k, v = val.split("=", 1)
            case["env"][k] = v
    while i < len(lines):
        words = split_args(lines[i][4:].decode("latin-1"))
        kind, name, flags = words[0], None, words[1:]
        if kind in ("file", "dir", "expect-file"):
            name, flags = words[1], words[2:]
        text = b""
        i += 1
        while i < len(lines) and not lines[i].startswith(b"=== "):
            l = lines[i]
            if l.startswith(b"@@include "):
                text += (CASES / l[10:].decode()).read_bytes()
            else:
                text += (unescape(l) if "esc" in flags else l) + b"\n"
            i += 1
        if i == len(lines) and not ends_with_nl and text.endswith(b"\n"):
            text = text[:-1]
        if "noeol" in flags and text.endswith(b"\n"):
            text = text[:-1]
        case["sections"].append((kind, name, text))
    return case


def section(case, kind, name=None):
    for k, n, t in case["sections"]:
        if k == kind and (name is None or n == name):
            return t
    return None


def tarnvox_seed(case):
    args, flags, inp = case["args"], 0, None
    i = 0
    while i < len(args):
        a = args[i].lower()
        if a == "-f":
            flags |= 1
        elif a == "-c":
            flags &= ~1
        elif a == "-m":
            flags |= 2
        elif a in ("-h", "-i", "-o") and i + 1 < len(args):
            if a == "-h":
                flags |= 8
            elif a == "-o":
                flags |= 16
            else:
                inp = section(case, "file", args[i + 1])
            i += 1
        i += 1
    dbg = case["env"].get("YYDEBUG", "")
    if dbg[:1].isdigit() and dbg[0] != "0":
        flags |= 4
    if inp is None:
        inp = section(case, "stdin") or b""
    return bytes([flags]) + inp


def brastel_seed(case):
    args = case["args"]
    if not args:
        return None
    frag = section(case, "file", args[0] + ".make") or b""
    frag = frag[:255]
    flags = 0
    if len(args) >= 2:
        inp = section(case, "file", args[1]) or b""
    else:
        inp = section(case, "stdin") or b""
        flags |= 1
    if len(args) < 3:
        flags |= 2
    return bytes([flags, len(frag)]) + frag + inp


def main():
    seeds = {"tarnvox": set(), "brastel": set()}
    for path in sorted(CASES.rglob("*.case")):
        case = load(path)
        if case["prog"] == "tarnvox":
            seeds["tarnvox"].add(tarnvox_seed(case))
        elif case["prog"] == "brastel":
            s = brastel_seed(case)
            if s is not None:
                seeds["brastel"].add(s)
    ex = ROOT / "examples"
    for proto in sorted(ex.glob("*.proto")):
        for flags in (0, 1, 8 | 1):
            seeds["tarnvox"].add(bytes([flags]) + proto.read_bytes())
    for frag in sorted(ex.glob("*.make")):
        for mk in sorted(ex.glob("Makefile*")):
            f = frag.read_bytes()[:255]
            seeds["brastel"].add(bytes([0, len(f)]) + f + mk.read_bytes())
    for target, items in seeds.items():
        d = CORPUS / target
        d.mkdir(parents=True, exist_ok=True)
        for old in d.glob("seed-*"):
            old.unlink()
        for s in items:
            (d / ("seed-" + hashlib.sha1(s).hexdigest()[:16])).write_bytes(s)
        print(f"{target}: {len(items)} seeds", file=sys.stderr)


if __name__ == "__main__":
    main()
