"""Random prototypes and the mixed programs that check their wrappers.

A program is described by a small dictionary (kept as program.json beside
the files made from it):

    {"mode": "f" | "c", "multi": bool, "build": "make" | "cmake",
     "protos": [{"name": ..., "ret": ..., "id": N, "fspell": "lower"|"upper"|"mixed",
                 "args": [{"type": ..., "ptr": bool, "name": ..., "id": N,
                           "len": L}]}]}

Mode "f": C calls Fortran routines (tarnvox -f). The program folder holds
the files that examples/Makefile.in expects: f77_routines.proto,
f77_routines.f (fixed-form Fortran 77, one routine per prototype, each
checking every argument it receives and writing back distinct values),
c_driver.c (calls every routine by name, once normally and, where a
prototype has int size variables, once more with the upper halves of those
registers and stack slots set, and checks what comes back) and
f77_interfaces.in (the routines' C prototypes written by hand, as for a
Fortran compiler that cannot print them).

Mode "c": Fortran calls C functions (tarnvox -c): c_functions.proto,
c_functions.c (each function checks every argument and writes back
distinct values) and f77_driver.F (calls them by name through the
generated header and checks what comes back).

Every value is derived from the ids of the prototype and the argument, so a
program with an argument dropped (the shrinker) keeps the values of the
others.
"""

import json
import os
import random

# The prototype types: C spelling of a variable, Fortran type, value class.
TYPES = {
    "int": ("int", "INTEGER", "i4"),
    "float": ("float", "REAL", "r4"),
    "double": ("double", "DOUBLE PRECISION", "r8"),
    "F77_INTEGER": ("F77_INTEGER", "INTEGER", "i4"),
    "F77_REAL": ("F77_REAL", "REAL", "r4"),
    "F77_DOUBLE": ("F77_DOUBLE", "DOUBLE PRECISION", "r8"),
    "F77_LOGICAL": ("F77_LOGICAL", "LOGICAL", "l4"),
    "F77_POINTER": ("F77_POINTER", "INTEGER*8", "i8"),
}
# Hand-written prototypes of the routines: C type of each Fortran type.
IFACE_C = {"i4": "int", "r4": "float", "r8": "double", "l4": "int", "i8": "long"}
# What tarnvox accepts: value arguments, size variables and return types.
VALUE_TYPES = ["int", "float", "F77_INTEGER", "F77_REAL", "F77_LOGICAL", "F77_POINTER"]
SIZE_TYPES = ["int", "F77_INTEGER"]
RETURN_TYPES = ["void", "", "int", "float", "F77_INTEGER", "F77_REAL", "F77_LOGICAL",
                "F77_POINTER"]

C_KEYWORDS = set("""auto break case char const continue default do double else enum
extern float for goto if inline int long register restrict return short signed sizeof
static struct switch typedef union unsigned void volatile while _Bool _Complex _Imaginary
_Alignas _Alignof _Atomic _Generic _Noreturn _Static_assert _Thread_local asm typeof
F77_INTEGER F77_REAL F77_DOUBLE F77_LOGICAL F77_POINTER""".split())
# Names the programs themselves use, in C (library and harness) and in
# Fortran (statements, operators, intrinsics): a routine or function of that
# name would be a macro in the caller, or shadow what the routine uses.
HARNESS_NAMES = set("""main printf fprintf stderr stdout memcmp memcpy memset strlen
exit abort puts size_t intptr_t int64_t NULL EOF errno assert offsetof
program end integer real logical character double precision implicit none call
if then else endif print stop subroutine function return len kind a ne eq not
neqv eqv true false and or include common save data external intrinsic
format continue go goto to do while""".split())

FORTRAN_RESERVED = {n.lower() for n in HARNESS_NAMES}


def analyze(args):
    """The kind of every argument, by tarnvox's rules: a size variable is
    the first argument named after a character argument followed by
    "_size" (a later character argument of the same name wins)."""
    size_for = [-1] * len(args)
    for i, a in enumerate(args):
        if a["type"] == "char":
            for k, b in enumerate(args):
                if b["name"] == a["name"] + "_size":
                    size_for[k] = i
                    break
    kinds = []
    for i, a in enumerate(args):
        if size_for[i] != -1:
            kinds.append(("size", size_for[i]))
        elif a["type"] == "char":
            kinds.append(("char", None))
        elif a["ptr"]:
            kinds.append(("ptr", None))
        else:
            kinds.append(("val", None))
    return kinds


def size_var_of(args, i):
    """Index of the size variable of character argument i, or -1."""
    for k, b in enumerate(args):
        if b["name"] == args[i]["name"] + "_size":
            return k
    return -1


def proto_text(p):
    args = ", ".join(
        "%s %s%s" % (a["type"], "*" if (a["ptr"] or a["type"] == "char") else "", a["name"])
        for a in p["args"])
    ret = p["ret"] + " " if p["ret"] else ""
    return "%s%s(%s);" % (ret, p["name"], args if p["args"] else "void" if p.get("void") else "")


# ---------------------------------------------------------------- values

def ival(pid, aid, out=0):
    v = 1000 * (pid + 1) + 37 * aid + 11 + 500 * out
    return -v if (pid + aid) % 3 == 1 else v


def i8val(pid, aid, out=0):
    return (1 << 33) * (aid + 1) + (1 << 40) * out + 1000 * pid + aid + 5


def r4val(pid, aid, out=0):
    return (pid * 32 + aid) + 0.25 + 64 * out + (0.5 if (pid + aid) % 2 else 0)


def r8val(pid, aid, out=0):
    # Exact in binary, not representable as a float.
    return (pid * 32 + aid + 1) + 0.0625 + 2.0 ** -20 + 100 * out


def lval(pid, aid, out=0):
    v = (pid + aid) % 2
    return v ^ out


def value(cls, pid, aid, out=0):
    return {"i4": ival, "i8": i8val, "r4": r4val, "r8": r8val, "l4": lval}[cls](pid, aid, out)


def rvalue(cls, pid):
    return value(cls, pid, 99, 1)


def c_lit(cls, v):
    if cls == "i4":
        return "(%d)" % v
    if cls == "i8":
        return "((F77_POINTER)%dLL)" % v
    if cls == "r4":
        return "%rf" % v
    if cls == "r8":
        return "%.25g" % v
    return "%d" % v


def f_lit(cls, v):
    if cls == "i4":
        return "(%d)" % v
    if cls == "i8":
        return "(%d_8)" % v
    if cls == "r4":
        return "(%rE0)" % v
    if cls == "r8":
        return "(%.25gD0)" % v
    return ".TRUE." if v else ".FALSE."


TEXT_CHARS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 +-*=.,:;()<>"


def text(pid, aid, length, out=0):
    r = random.Random("text-%d-%d-%d" % (pid, aid, out))
    return "".join(r.choice(TEXT_CHARS) for _ in range(length))


def c_str(s):
    out = []
    for ch in s:
        if ch in '"\\?':
            out.append("\\" + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % ord(ch))
    return '"' + "".join(out) + '"'


# ------------------------------------------------------------- generation

NAME_FIRST = "abcdefghijklmnopqrstuvwxyz"
NAME_REST = "abcdefghijklmnopqrstuvwxyz0123456789_"


def pick_len(rng, cap):
    r = rng.random()
    if r < 0.35:
        n = rng.randint(1, 4)
    elif r < 0.7:
        n = rng.randint(5, 12)
    elif r < 0.9:
        n = rng.randint(13, 30)
    else:
        n = rng.randint(31, cap)
    return min(n, cap)


def routine_name(rng, used, cap, case_rule):
    """A function name: a valid Fortran name (letters, digits, '_', a
    letter first), not a name that the programs use themselves. With
    case_rule the name is lower case (tarnvox makes the external name from
    the name as read, Fortran compilers make theirs lower case)."""
    while True:
        n = pick_len(rng, cap)
        s = rng.choice(NAME_FIRST) + "".join(rng.choice(NAME_REST) for _ in range(n - 1))
        if not case_rule:
            r = rng.random()
            if r < 0.15:
                s = s.upper()
            elif r < 0.3:
                s = "".join(c.upper() if rng.random() < 0.5 else c for c in s)
        low = s.lower()
        if low in FORTRAN_RESERVED or s in C_KEYWORDS or low.startswith(("qq", "zq")):
            continue
        if low in used:
            continue
        used.add(low)
        return s


ARG_FIRST = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_$"
ARG_REST = ARG_FIRST + "0123456789"


def arg_name(rng, used):
    """A C identifier of either case (with '$' and '_' now and then)."""
    while True:
        n = pick_len(rng, 40)
        s = rng.choice(ARG_FIRST) + "".join(rng.choice(ARG_REST) for _ in range(n - 1))
        if s.startswith("__") or (s[0] == "_" and len(s) > 1 and s[1].isupper()):
            continue
        if s in C_KEYWORDS or s in HARNESS_NAMES or s.lower().startswith(("qq", "zq")):
            continue
        if s.endswith("_size") or s in used or s + "_size" in used:
            continue
        used.add(s)
        return s


def char_len(rng, mode):
    r = rng.random()
    lo = 0 if mode == "f" else 1
    if r < 0.15:
        return lo
    if r < 0.8:
        return rng.randint(max(lo, 1), 12)
    return rng.randint(13, 90)


def gen_proto(rng, pid, mode, used_names, rules):
    cap = 58 if (mode == "c" and rules) else 63
    name = routine_name(rng, used_names, cap, rules)
    ret = rng.choice(RETURN_TYPES)
    r = rng.random()
    nargs = rng.randint(0, 3) if r < 0.25 else rng.randint(4, 10) if r < 0.7 else rng.randint(11, 20)
    used = set()
    if rules:
        # An argument of the function's own name hides the function from
        # its -c wrapper.
        used.add(name)
    args = []
    aid = 0
    while len(args) < nargs:
        r = rng.random()
        if r < 0.22:
            # A character argument, with a size variable before it, after
            # it, or none.
            cname = arg_name(rng, used)
            c = {"type": "char", "ptr": True, "name": cname, "id": aid,
                 "len": char_len(rng, mode)}
            aid += 1
            where = rng.random()
            if where < 0.6 and len(args) + 2 <= 20:
                s = {"type": rng.choice(SIZE_TYPES), "ptr": False, "name": cname + "_size",
                     "id": aid}
                aid += 1
                pos = rng.randint(0, len(args))
                if where < 0.25:
                    args.insert(pos, s)
                    args.insert(rng.randint(pos + 1, len(args)), c)
                else:
                    args.insert(pos, c)
                    args.insert(rng.randint(pos + 1, len(args)), s)
            else:
                args.insert(rng.randint(0, len(args)), c)
            used.add(cname + "_size")
        elif r < 0.27:
            # An int named like a size variable with no character argument.
            base = arg_name(rng, used)
            args.append({"type": rng.choice(SIZE_TYPES), "ptr": False, "name": base + "_size",
                         "id": aid})
            aid += 1
        elif r < 0.65:
            args.append({"type": rng.choice(list(TYPES)), "ptr": True,
                         "name": arg_name(rng, used), "id": aid})
            aid += 1
        else:
            args.append({"type": rng.choice(VALUE_TYPES), "ptr": False,
                         "name": arg_name(rng, used), "id": aid})
            aid += 1
    p = {"name": name, "ret": ret, "id": pid, "args": args,
         "fspell": rng.choice(["lower", "upper", "mixed"])}
    if not args and rng.random() < 0.5:
        p["void"] = True
    return p


def gen_program(seed, index, rules=True):
    rng = random.Random("fuzzwrap-%d-%d" % (seed, index))
    mode = rng.choice(["f", "c"])
    build = "cmake" if rng.random() < 0.25 else "make"
    multi = build == "cmake" and rng.random() < 0.6
    used = set()
    nprotos = rng.randint(1, 6)
    protos = [gen_proto(rng, pid, mode, used, rules) for pid in range(nprotos)]
    return {"mode": mode, "multi": multi, "build": build, "protos": protos,
            "seed": seed, "index": index, "rules": rules}


# -------------------------------------------------------- fixed-form text

class Fixed:
    """Fixed-form Fortran lines: statements are packed, token by token,
    into columns 7 to 72, with continuation lines. A token is never split.
    grow maps a token to the number of characters the preprocessor adds to
    it (the -c header makes each function name five characters longer)."""

    def __init__(self, grow=None, cont="     & "):
        self.lines = []
        self.grow = grow or {}
        self.cont = cont

    def comment(self, s):
        self.lines.append("C     " + s)

    def raw(self, s):
        self.lines.append(s)

    def stmt(self, tokens, label=None):
        if isinstance(tokens, str):
            tokens = tokens.split(" ")
        head = ("%-5s " % label) if label else "      "
        line = head
        width = 6
        first = True
        for t in tokens:
            w = len(t) + self.grow.get(t, 0) + (0 if first else 1)
            if width + w > 72 and not first:
                self.lines.append(line)
                line = self.cont
                width = len(self.cont)
                w = len(t) + self.grow.get(t, 0)
                line += t
            else:
                line += ("" if first else " ") + t
            width += w
            first = False
        self.lines.append(line)

    def text(self):
        return "\n".join(self.lines) + "\n"


def f_string_tokens(s):
    """A character constant as tokens: pieces of at most 40 characters
    joined by //, so that none has to be split across lines."""
    if s == "":
        return ["''"]
    out = []
    for k in range(0, len(s), 40):
        if out:
            out.append("//")
        out.append("'" + s[k:k + 40].replace("'", "''") + "'")
    return out


def spell(name, how):
    if how == "upper":
        return name.upper()
    if how == "mixed":
        return "".join(c.upper() if i % 2 else c.lower() for i, c in enumerate(name))
    return name.lower()


# ------------------------------------------------ mode f: C calls Fortran

def ftype_decl(cls):
    return {"i4": "INTEGER", "i8": "INTEGER*8", "r4": "REAL", "r8": "DOUBLE PRECISION",
            "l4": "LOGICAL"}[cls]


def f_ne(cls, a, b):
    return [a, ".NEQV." if cls == "l4" else ".NE.", b]


def emit_fortran_routines(prog):
    fx = Fixed()
    fx.comment("Routines called from C through the wrappers of f77_routines.proto.")
    fx.comment("Each checks every argument and writes back distinct values.")
    for p in prog["protos"]:
        args = p["args"]
        kinds = analyze(args)
        pid = p["id"]
        nm = spell(p["name"], p["fspell"])
        dummies = []
        for a, (k, _) in zip(args, kinds):
            if k != "size":
                dummies.append(("QQ%02d" % a["id"], a, k))
        dl = [d[0] for d in dummies]
        arglist = ["("] + [t for i, d in enumerate(dl) for t in ([d, ","] if i < len(dl) - 1 else [d])] + [")"]
        if p["ret"] in ("", "void"):
            fx.stmt(["SUBROUTINE", nm] + arglist)
        else:
            cls = TYPES[p["ret"]][2]
            fx.stmt([ftype_decl(cls), "FUNCTION", nm] + arglist)
        fx.stmt("IMPLICIT NONE")
        for d, a, k in dummies:
            if k == "char":
                fx.stmt(["CHARACTER*(*)", d])
            else:
                fx.stmt([ftype_decl(TYPES[a["type"]][2]), d])
        tag = "%s %s" % (p["name"][:20], "")
        for d, a, k in dummies:
            who = "'%s %s'" % (p["name"][:24], a["name"][:20].replace("'", ""))
            if k == "char":
                L = a["len"]
                sv = size_var_of(args, args.index(a))
                fx.stmt(["IF", "(", "LEN(%s,KIND=8)" % d, ".NE.", "%d_8" % L, ")", "THEN"])
                fx.stmt(["PRINT", "*,", "'wrong length:',", who + ",", "LEN(%s,KIND=8)" % d])
                fx.stmt("ELSE")
                fx.stmt(["IF", "(", d, ".NE."] + f_string_tokens(text(pid, a["id"], L)) +
                        [")", "PRINT", "*,", "'wrong text:',", who + ",", "'['//%s//']'" % d])
                if L:
                    fx.stmt([d, "="] + f_string_tokens(text(pid, a["id"], L, 1)))
                fx.stmt("END IF")
            else:
                cls = TYPES[a["type"]][2]
                fx.stmt(["IF", "("] + f_ne(cls, d, f_lit(cls, value(cls, pid, a["id"]))) +
                        [")", "PRINT", "*,", "'wrong value:',", who + ",", d])
                fx.stmt([d, "=", f_lit(cls, value(cls, pid, a["id"], 1))])
        if p["ret"] not in ("", "void"):
            cls = TYPES[p["ret"]][2]
            fx.stmt([nm, "=", f_lit(cls, rvalue(cls, pid))])
        fx.stmt("END")
    return fx.text()


def emit_interfaces(prog):
    out = ["/* The routines of f77_routines.f as gfortran and flang-new define them:",
           "   lower-case name and an underscore, every argument by address, one",
           "   size_t length per CHARACTER argument after all the others. */",
           "#include <stddef.h>", ""]
    for p in prog["protos"]:
        args = p["args"]
        kinds = analyze(args)
        params = []
        lens = []
        for a, (k, _) in zip(args, kinds):
            if k == "size":
                continue
            if k == "char":
                params.append("char *q%d" % a["id"])
                lens.append("size_t q%d_len" % a["id"])
            else:
                params.append("%s *q%d" % (IFACE_C[TYPES[a["type"]][2]], a["id"]))
        params += lens
        rt = "void" if p["ret"] in ("", "void") else IFACE_C[TYPES[p["ret"]][2]]
        out.append("%s %s_(%s);" % (rt, p["name"].lower(), ", ".join(params) or "void"))
    return "\n".join(out) + "\n"


C_PRELUDE = r"""#include <stdio.h>
#include <string.h>
#include "config.h"
#include "%s"

static int zq_failures = 0;

#define ZQ_WRONG(what, who)                                              \
    do {                                                                 \
        fprintf(stderr, "%%s:%%d: %%s: %%s\n", __FILE__, __LINE__, what, who); \
        zq_failures++;                                                   \
    } while (0)

/* A size variable's value with the upper half of its register or stack
   slot set, as a caller's own register or slot may be. */
#define ZQ_DIRTY(n) ((long)(0xffffffff00000000UL | (unsigned)(n)))

/* Leaves ones in the stack below its caller, where the wrapper's frame and
   its outgoing arguments will be. */
__attribute__((noinline)) static void zq_dirty_stack(void)
{
    volatile unsigned char junk[8192];
    int k;

    for (k = 0; k < (int)sizeof junk; k++)
        junk[k] = 0xff;
}
"""


def c_eq(cls, a, b):
    return "%s == %s" % (a, b)


def emit_c_driver(prog):
    out = [C_PRELUDE % "f77_wrappers.h"]
    calls = []
    for p in prog["protos"]:
        args = p["args"]
        kinds = analyze(args)
        pid = p["id"]
        tn = "zq_t%d" % pid
        dirtyable = any(k == "size" and args[i]["type"] in SIZE_TYPES for i, (k, _) in enumerate(kinds))
        has_ret = p["ret"] not in ("", "void")
        rt = "void" if not has_ret else p["ret"]
        if dirtyable:
            ptypes = []
            for a, (k, _) in zip(args, kinds):
                if k == "size":
                    ptypes.append("long")
                elif a["type"] == "char":
                    ptypes.append("char *")
                else:
                    ptypes.append(TYPES[a["type"]][0] + (" *" if a["ptr"] else ""))
            out.append("typedef %s (*%s_dirty)(%s);" % (rt, tn, ", ".join(ptypes) or "void"))
        out.append("static void %s(int zq_dirty)\n{" % tn)
        out.append('    static const char zq_who[] = %s;' % c_str(p["name"]))
        actual = []
        dactual = []
        post = []
        for i, (a, (k, sf)) in enumerate(zip(args, kinds)):
            v = "zq_v%d" % a["id"]
            who = c_str(a["name"])
            if k == "char":
                L = a["len"]
                sv = size_var_of(args, i)
                tin = text(pid, a["id"], L)
                tout = text(pid, a["id"], L, 1)
                # With a size variable the text runs on past its length, so
                # that only the size variable can give the right one.
                tail = "#%&" if sv >= 0 else ""
                out.append("    char %s[%d];" % (v, L + 16))
                out.append("    memset(%s, '~', sizeof %s);" % (v, v))
                out.append("    memcpy(%s, %s, %d);" % (v, c_str(tin + tail), L + len(tail) + 1))
                actual.append(v)
                dactual.append(v)
                post.append("    if (memcmp(%s, %s, %d) != 0) ZQ_WRONG(\"wrong text written back\", %s);"
                            % (v, c_str(tout), L, who))
                post.append("    if (memcmp(%s + %d, %s, %d) != 0) ZQ_WRONG(\"written past the end\", %s);"
                            % (v, L, c_str(tail + "\0"), len(tail) + 1, who))
                post.append("    { int zq_k; for (zq_k = %d; zq_k < (int)sizeof %s; zq_k++) if (%s[zq_k] != '~') { ZQ_WRONG(\"written past the end\", %s); break; } }"
                            % (L + len(tail) + 1, v, v, who))
            elif k == "size":
                L = args[sf]["len"]
                actual.append("%d" % L)
                dactual.append("ZQ_DIRTY(%d)" % L)
            else:
                cls = TYPES[a["type"]][2]
                ctype = TYPES[a["type"]][0]
                vin = c_lit(cls, value(cls, pid, a["id"]))
                out.append("    %s %s = %s;" % (ctype, v, vin))
                if k == "ptr":
                    actual.append("&" + v)
                    dactual.append("&" + v)
                    vout = c_lit(cls, value(cls, pid, a["id"], 1))
                    post.append("    if (!(%s == %s)) ZQ_WRONG(\"wrong value written back\", %s);"
                                % (v, vout, who))
                else:
                    actual.append(v)
                    dactual.append(v)
                    post.append("    if (!(%s == %s)) ZQ_WRONG(\"value argument changed\", %s);"
                                % (v, vin, who))
        if has_ret:
            out.append("    %s zq_r;" % TYPES[p["ret"]][0])
        lhs = "zq_r = " if has_ret else ""
        out.append("    zq_dirty_stack();")
        call = "%s%s(%s);" % (lhs, p["name"], ", ".join(actual))
        if dirtyable:
            out.append("    if (zq_dirty) {")
            out.append("        volatile %s_dirty zq_f = (%s_dirty)%s;" % (tn, tn, p["name"]))
            out.append("        zq_dirty_stack();")
            out.append("        %szq_f(%s);" % (lhs, ", ".join(dactual)))
            out.append("    } else")
            out.append("        " + call)
        else:
            out.append("    (void)zq_dirty;")
            out.append("    " + call)
        out.extend(post)
        if has_ret:
            cls = TYPES[p["ret"]][2]
            out.append("    if (!(zq_r == %s)) ZQ_WRONG(\"wrong result\", zq_who);"
                       % c_lit(cls, rvalue(cls, pid)))
        out.append("    (void)zq_who;")
        out.append("}\n")
        calls.append("    %s(0);" % tn)
        if dirtyable:
            calls.append("    %s(1);" % tn)
    out.append("int main(void)\n{")
    out.extend(calls)
    out.append("    if (zq_failures) {")
    out.append('        printf("fuzz: %d wrong values\\n", zq_failures);')
    out.append("        return 1;")
    out.append("    }")
    out.append('    printf("fuzz: all values as expected\\n");')
    out.append("    return 0;\n}")
    return "\n".join(out) + "\n"


# ------------------------------------------------ mode c: Fortran calls C

def emit_c_functions(prog):
    out = ["/* C functions called from Fortran through the wrappers of",
           "   c_functions.proto. Each checks every argument and writes back",
           "   distinct values. */",
           "#include <stdio.h>", "#include <string.h>", '#include "config.h"', "",
           "#define ZQ_WRONG(what, fn, who) fprintf(stderr, \"%s:%d: %s: %s %s\\n\", __FILE__, __LINE__, what, fn, who)",
           ""]
    for p in prog["protos"]:
        args = p["args"]
        kinds = analyze(args)
        pid = p["id"]
        has_ret = p["ret"] not in ("", "void")
        rt = p["ret"] if has_ret else "void"
        params = []
        for a in args:
            if a["type"] == "char":
                params.append("char *%s" % a["name"])
            else:
                params.append("%s %s%s" % (a["type"], "*" if a["ptr"] else "", a["name"]))
        out.append("%s %s(%s)\n{" % (rt, p["name"], ", ".join(params) or "void"))
        out.append("    static const char zq_fn[] = %s;" % c_str(p["name"]))
        for i, (a, (k, sf)) in enumerate(zip(args, kinds)):
            n = a["name"]
            who = c_str(n)
            if k == "char":
                L = a["len"]
                sv = size_var_of(args, i)
                if sv >= 0:
                    out.append("    if (%s != %d) ZQ_WRONG(\"wrong length\", zq_fn, %s);"
                               % (args[sv]["name"], L, who))
                    out.append("    else {")
                else:
                    out.append("    {")
                out.append("        if (memcmp(%s, %s, %d) != 0) ZQ_WRONG(\"wrong text\", zq_fn, %s);"
                           % (n, c_str(text(pid, a["id"], L)), L, who))
                out.append("        memcpy(%s, %s, %d);" % (n, c_str(text(pid, a["id"], L, 1)), L))
                out.append("    }")
            elif k == "size":
                continue
            else:
                cls = TYPES[a["type"]][2]
                vin = c_lit(cls, value(cls, pid, a["id"]))
                vout = c_lit(cls, value(cls, pid, a["id"], 1))
                if k == "ptr":
                    out.append("    if (!(*%s == %s)) ZQ_WRONG(\"wrong value\", zq_fn, %s);" % (n, vin, who))
                    out.append("    *%s = %s;" % (n, vout))
                else:
                    out.append("    if (!(%s == %s)) ZQ_WRONG(\"wrong value\", zq_fn, %s);" % (n, vin, who))
                    out.append("    %s = %s;" % (n, vout))
                    out.append("    (void)%s;" % n)
        out.append("    (void)zq_fn;")
        if has_ret:
            cls = TYPES[p["ret"]][2]
            out.append("    return %s;" % c_lit(cls, rvalue(cls, pid)))
        out.append("}\n")
    return "\n".join(out) + "\n"


def emit_fortran_driver(prog):
    grow = {}
    for p in prog["protos"]:
        grow[p["name"].lower()] = 5
        grow[p["name"].upper()] = 5
    # flang-new glues a continuation line to the previous one: a function
    # name that begins it right after a word is not replaced unless a blank
    # follows the continuation mark.
    fx = Fixed(grow, "     & " if prog.get("rules", True) else "     &")
    fx.raw("C     Calls the C functions of c_functions.c by name through the")
    fx.raw("C     header that tarnvox -c writes, and checks what comes back.")
    fx.raw('#include "c_wrappers.h"')
    fx.stmt("PROGRAM QQMAIN")
    fx.stmt("IMPLICIT NONE")
    fx.stmt("INTEGER QQNERR")
    fx.stmt("QQNERR = 0")
    for p in prog["protos"]:
        fx.stmt("CALL QQT%03d(QQNERR)" % p["id"])
    fx.stmt("IF (QQNERR .EQ. 0) THEN")
    fx.stmt("PRINT '(A)', 'fuzz: all values as expected'")
    fx.stmt("ELSE")
    fx.stmt("PRINT *, 'fuzz: wrong values:', QQNERR")
    fx.stmt("STOP 1")
    fx.stmt("END IF")
    fx.stmt("END")
    for p in prog["protos"]:
        args = p["args"]
        kinds = analyze(args)
        pid = p["id"]
        # Both spellings that the header maps.
        nm = p["name"].upper() if p["fspell"] == "upper" else p["name"].lower()
        has_ret = p["ret"] not in ("", "void")
        fx.stmt("SUBROUTINE QQT%03d(QQNERR)" % pid)
        fx.stmt("IMPLICIT NONE")
        fx.stmt("INTEGER QQNERR")
        if has_ret:
            cls = TYPES[p["ret"]][2]
            if cls == "i8":
                # flang-new does not replace a macro right after INTEGER*8.
                if pid % 2:
                    fx.stmt(["INTEGER(8)", nm])
                    fx.stmt(["INTEGER*8", "QQR"])
                else:
                    fx.stmt(["INTEGER*8", "QQR,", nm])
            else:
                fx.stmt([ftype_decl(cls), nm])
                fx.stmt([ftype_decl(cls), "QQR"])
        actual = []
        post = []
        for i, (a, (k, sf)) in enumerate(zip(args, kinds)):
            if k == "size":
                continue
            v = "QQV%02d" % a["id"]
            who = "'%s %s'" % (p["name"][:24], a["name"][:20].replace("'", ""))
            actual.append(v)
            if k == "char":
                L = a["len"]
                fx.stmt(["CHARACTER*%d" % L, v])
                post.append(("init", [v, "="] + f_string_tokens(text(pid, a["id"], L))))
                post.append(("check", ["IF", "(", v, ".NE."] + f_string_tokens(text(pid, a["id"], L, 1)) +
                             [")", "THEN"], ["PRINT", "*,", "'wrong text written back:',", who + ",",
                                             "'['//%s//']'" % v]))
            else:
                cls = TYPES[a["type"]][2]
                fx.stmt([ftype_decl(cls), v])
                vin = f_lit(cls, value(cls, pid, a["id"]))
                post.append(("init", [v, "=", vin]))
                want = f_lit(cls, value(cls, pid, a["id"], 1)) if k == "ptr" else vin
                what = "'wrong value written back:'," if k == "ptr" else "'value argument changed:',"
                post.append(("check", ["IF", "("] + f_ne(cls, v, want) + [")", "THEN"],
                             ["PRINT", "*,", what, who + ",", v]))
        for kind, *rest in post:
            if kind == "init":
                fx.stmt(rest[0])
        al = ["("] + [t for j, d in enumerate(actual) for t in ([d, ","] if j < len(actual) - 1 else [d])] + [")"]
        if has_ret:
            fx.stmt(["QQR", "=", nm] + al)
        else:
            fx.stmt(["CALL", nm] + al)
        for kind, *rest in post:
            if kind == "check":
                fx.stmt(rest[0])
                fx.stmt(rest[1])
                fx.stmt("QQNERR = QQNERR + 1")
                fx.stmt("END IF")
        if has_ret:
            cls = TYPES[p["ret"]][2]
            fx.stmt(["IF", "("] + f_ne(cls, "QQR", f_lit(cls, rvalue(cls, pid))) + [")", "THEN"])
            fx.stmt(["PRINT", "*,", "'wrong result:',", "'%s',"  % p["name"][:40], "QQR"])
            fx.stmt("QQNERR = QQNERR + 1")
            fx.stmt("END IF")
        fx.stmt("END")
    return fx.text()


def write_program(prog, folder):
    """Writes the program's sources; config.h comes from the build (the
    make rules' tarnvox-detect, the CMake project's probe)."""
    os.makedirs(folder, exist_ok=True)
    protos = "\n".join(proto_text(p) for p in prog["protos"]) + "\n"
    files = {"program.json": json.dumps(prog, indent=1) + "\n"}
    if prog["mode"] == "f":
        files["f77_routines.proto"] = protos
        files["f77_routines.f"] = emit_fortran_routines(prog)
        files["c_driver.c"] = emit_c_driver(prog)
        files["f77_interfaces.in"] = emit_interfaces(prog)
    else:
        files["c_functions.proto"] = protos
        files["c_functions.c"] = emit_c_functions(prog)
        files["f77_driver.F"] = emit_fortran_driver(prog)
    for name, body in files.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write(body)
