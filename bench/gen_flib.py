"""A synthetic Fortran 77 library shaped like LAPACK, for bench/build.sh.

    python3 gen_flib.py COUNT SEED DIR

writes into DIR:
  src/NAME.f   one routine a file: 4-20 arguments, CHARACTER*1 flags first,
               then INTEGER sizes, DOUBLE PRECISION arrays with their
               leading dimensions and DOUBLE PRECISION scalars, INFO last;
  lib.proto    the tarnvox prototypes of the routines (flags as C strings,
               sizes and arrays by address);
  hand.c       what a programmer would write by hand for the same calls:
               each routine's C prototype and a C function of the
               prototype's name and arguments that calls it, passing each
               flag's length from strlen;
  sources.txt  the source files, one a line.
"""
import os
import random
import sys

FLAGS = ["trans", "uplo", "side", "diag", "norm", "jobz", "compq"]


def routine(rng, index):
    name = "dsyn%04d" % index
    total = rng.randint(4, 20)
    nflags = rng.randint(0, min(3, total - 3))
    args = []  # (name, kind): kind in flag, int, dvec, dmat, dsc
    for f in rng.sample(FLAGS, nflags):
        args.append((f, "flag"))
    sizes = 0
    arrays = 0
    while len(args) < total - 1:
        room = total - 1 - len(args)
        pick = rng.random()
        if pick < 0.3 or sizes == 0:
            sizes += 1
            args.append(("n%d" % sizes, "int"))
        elif pick < 0.65 and room >= 2:
            arrays += 1
            args.append(("a%d" % arrays, "dmat"))
            args.append(("lda%d" % arrays, "int"))
        elif pick < 0.85:
            arrays += 1
            args.append(("x%d" % arrays, "dvec"))
        else:
            arrays += 1
            args.append(("s%d" % arrays, "dsc"))
    args.append(("info", "int"))
    return name, args


def fortran(name, args):
    up = lambda s: s.upper()
    lines = []
    head = "      SUBROUTINE %s(" % up(name)
    names = [up(a) for a, _ in args]
    text = head + ", ".join(names) + ")"
    # Fixed form: continue at column 6 before column 72.
    while len(text) > 72:
        cut = text.rfind(", ", 0, 71) + 1
        lines.append(text[:cut])
        text = "     $ " + text[cut:].lstrip()
    lines.append(text)
    flags = [up(a) for a, k in args if k == "flag"]
    ints = [up(a) for a, k in args if k == "int"]
    dbl = []
    for a, k in args:
        if k == "dmat":
            lda = "LDA" + a[1:]
            dbl.append("%s(%s, *)" % (up(a), lda.upper()))
        elif k == "dvec":
            dbl.append("%s(*)" % up(a))
        elif k == "dsc":
            dbl.append(up(a))
    if flags:
        lines.append("      CHARACTER " + ", ".join(flags))
    for i in range(0, len(ints), 8):
        lines.append("      INTEGER " + ", ".join(ints[i:i + 8]))
    for i in range(0, len(dbl), 3):
        lines.append("      DOUBLE PRECISION " + ", ".join(dbl[i:i + 3]))
    lines.append("      INFO = 0")
    for f in flags:
        lines.append("      IF (%s .EQ. 'X') INFO = INFO - 1" % f)
    lines.append("      RETURN")
    lines.append("      END")
    return "\n".join(lines) + "\n"


def proto(name, args):
    parts = []
    for a, k in args:
        if k == "flag":
            parts.append("char *%s" % a)
        elif k == "int":
            parts.append("F77_INTEGER *%s" % a)
        else:
            parts.append("F77_DOUBLE *%s" % a)
    return "void %s(%s);\n" % (name, ", ".join(parts))


def hand(name, args):
    ctype = {"flag": "char *", "int": "int *", "dmat": "double *", "dvec": "double *",
             "dsc": "double *"}
    params = ", ".join(ctype[k] + a for a, k in args)
    lens = ["size_t %s_len" % a for a, k in args if k == "flag"]
    decl = "void %s_(%s);\n" % (name, ", ".join([ctype[k] + a for a, k in args] + lens))
    call = [a for a, _ in args] + ["strlen(%s)" % a for a, k in args if k == "flag"]
    return decl + "void %s(%s)\n{\n    %s_(%s);\n}\n" % (name, params, name, ", ".join(call))


def main():
    count, seed, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    os.makedirs(os.path.join(out, "src"), exist_ok=True)
    sources = []
    with open(os.path.join(out, "lib.proto"), "w") as p, \
         open(os.path.join(out, "hand.c"), "w") as h:
        h.write("#include <stddef.h>\n#include <string.h>\n\n")
        for i in range(1, count + 1):
            name, args = routine(rng, i)
            path = os.path.join(out, "src", name + ".f")
            with open(path, "w") as f:
                f.write(fortran(name, args))
            sources.append("src/%s.f" % name)
            p.write(proto(name, args))
            h.write(hand(name, args))
    with open(os.path.join(out, "sources.txt"), "w") as s:
        s.write("\n".join(sources) + "\n")


main()
