"""A Fortran 77 library whose sources are shaped like LAPACK's, for
bench/build.sh: the sizes of reference LAPACK's SRC/ (median 337 lines, 103
of them code; 701 at the 90th percentile; at most 3,704; 69% comments and
blank lines) and the parts that make gfortran's work per file: a header
comment block documenting every argument, the routine's argument
declarations, local declarations, and an executable part of DO loops, IF
blocks, assignments over the arrays and calls of other routines of the
library, with comments among them.

    python3 gen_f77lib.py COUNT SEED DIR

writes DIR/src/NAME.f, one routine a file, and DIR/sources.txt, the
sources one a line (src/NAME.f). The same COUNT and SEED write the same
bytes. It prints "FILES LINES CODE-LINES".

Routines: 95% subroutines, 4% DOUBLE PRECISION functions, 1% LOGICAL
functions; one in six works on COMPLEX*16 data (its name starts with z).
Arguments: CHARACTER*1 options first, then INTEGER sizes, arrays with their
leading dimensions (DOUBLE PRECISION or COMPLEX*16, INTEGER pivots and
workspace, LOGICAL selections), scalars, a workspace with its length, and
INFO last. A routine calls only routines written before it, with arguments
of the types those declare, so that the library links.
"""
import math
import os
import random
import sys

OPTIONS = ["UPLO", "TRANS", "SIDE", "DIAG", "JOBZ", "COMPQ", "NORM", "VECT"]
SIZES = ["M", "N", "K", "NRHS", "KL", "KU", "ILO", "IHI"]
MATS = ["A", "B", "C", "Q", "Z", "V"]
VECS = ["X", "Y", "D", "E", "TAU", "S"]
DSCALARS = ["ALPHA", "BETA", "TOL", "ANORM", "SCALE"]
WORDS = ("the matrix is reduced to upper triangular form by a sequence of "
         "orthogonal transformations applied from the left and the right "
         "on exit the elements above the diagonal contain the factor and the "
         "elements below hold the vectors that define the reflectors if the "
         "leading dimension is less than the number of rows an error is "
         "returned the scalar factor of each reflector is stored in the work "
         "array whose optimal size is returned in its first element").split()


def text(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def line_count(rng):
    """Lines of a source: log-normal through the median and the 90th
    percentile of LAPACK's, within 40 and the largest."""
    sigma = math.log(701 / 337) / 1.2816
    return int(min(3704, max(40, round(337 * math.exp(rng.gauss(0, sigma))))))


def routine(rng, index):
    """The name, kind and arguments of routine INDEX: args are (NAME, KIND,
    DIMS) with KIND in char, int, ivec, dmat, dvec, dsc, zmat, zvec, zsc,
    lsc, lvec; DIMS is the leading dimension's name of a matrix."""
    cplx = rng.random() < 1 / 6
    pick = rng.random()
    kind = "sub" if pick < 0.95 else ("dfun" if pick < 0.99 else "lfun")
    name = ("z" if cplx else "d") + "rs%04d" % index
    args = []
    if kind == "lfun":
        return name, kind, cplx, [("CA", "char", None), ("CB", "char", None)]
    for o in rng.sample(OPTIONS, rng.choice([0, 0, 1, 1, 2, 3])):
        args.append((o, "char", None))
    for s in SIZES[:rng.choice([1, 2, 2, 3, 4])]:
        args.append((s, "int", None))
    pre = "z" if cplx else "d"
    for m in rng.sample(MATS, rng.choice([0, 1, 1, 2, 3])):
        args.append((m, pre + "mat", "LD" + m))
        args.append(("LD" + m, "int", None))
    for v in rng.sample(VECS, rng.choice([0, 1, 2, 2, 3])):
        args.append((v, pre + "vec", None))
    if rng.random() < 0.2:
        args.append(("IPIV", "ivec", None))
    if rng.random() < 0.1:
        args.append(("SELECT", "lvec", None))
    if rng.random() < 0.1:
        args.append(("WANTQ", "lsc", None))
    for s in rng.sample(DSCALARS, rng.choice([0, 0, 1, 2])):
        args.append((s, pre + "sc" if s in ("ALPHA", "BETA") else "dsc", None))
    if kind == "sub" and rng.random() < 0.5:
        args.append(("WORK", pre + "vec", None))
        args.append(("LWORK", "int", None))
        if cplx and rng.random() < 0.5:
            args.append(("RWORK", "dvec", None))
        if rng.random() < 0.3:
            args.append(("IWORK", "ivec", None))
    if kind == "sub" and rng.random() < 0.9:
        args.append(("INFO", "int", None))
    if not args:
        args.append(("N", "int", None))
    return name, kind, cplx, args


FTYPE = {"char": "CHARACTER", "int": "INTEGER", "ivec": "INTEGER",
         "dmat": "DOUBLE PRECISION", "dvec": "DOUBLE PRECISION", "dsc": "DOUBLE PRECISION",
         "zmat": "COMPLEX*16", "zvec": "COMPLEX*16", "zsc": "COMPLEX*16",
         "lsc": "LOGICAL", "lvec": "LOGICAL"}


def wrap(first, items, last, lead="      ", sep=", "):
    """A statement FIRST ITEMS... LAST over fixed-form lines that end before
    column 73, continued with '$' in column 6; SEP between the items."""
    lines = []
    cur = lead + first
    for i, item in enumerate(items):
        piece = item + (sep if i + 1 < len(items) else last)
        if len(cur) + len(piece.rstrip()) > 72:
            lines.append(cur.rstrip())
            cur = "     $                   "[:6 + 3] + piece
        else:
            cur += piece
    if not items:
        cur += last
    lines.append(cur.rstrip())
    return lines


def decl(type_name, names):
    out = []
    for i in range(0, len(names), 6):
        out += wrap(type_name + " ", names[i:i + 6], "")
    return out


class Body:
    """Writes the executable part of one routine."""

    def __init__(self, rng, name, cplx, args, callees):
        self.rng = rng
        self.cplx = cplx
        self.args = args
        self.callees = callees
        self.called = []
        self.funs = []
        self.ints = [a for a, k, _ in args if k == "int" and a not in ("INFO", "LWORK")]
        self.mats = [(a, k) for a, k, _ in args if k in ("dmat", "zmat")]
        self.vecs = [(a, k) for a, k, _ in args if k in ("dvec", "zvec")]
        self.dsc = [a for a, k, _ in args if k == "dsc"]
        self.chars = [a for a, k, _ in args if k == "char"]
        self.has_info = any(a == "INFO" for a, _, _ in args)
        self.loopvars = []
        self.lead = "      "
        self.labels = 10

    def scalar(self):
        pool = ["TEMP", "TEMP1", "RNORM", "SCAL"] + self.dsc
        return self.rng.choice(pool)

    def term(self):
        rng = self.rng
        choices = [self.scalar(), "ONE", "HALF", "DBLE( %s )" % rng.choice(self.ints + ["J"])]
        if self.loopvars:
            i = self.loopvars[-1]
            j = self.loopvars[0]
            if self.mats:
                m, k = rng.choice(self.mats)
                ref = "%s( %s, %s )" % (m, i, j)
                choices += [("DBLE( %s )" % ref) if k == "zmat" else ref] * 3
            if self.vecs:
                v, k = rng.choice(self.vecs)
                ref = "%s( %s )" % (v, i)
                choices += [("ABS( %s )" % ref) if k == "zvec" else ref] * 2
        t = rng.choice(choices)
        r = rng.random()
        if r < 0.3:
            t = "%s*%s" % (t, rng.choice(choices))
        elif r < 0.4:
            t = "ABS( %s )" % t
        elif r < 0.45:
            t = "SQRT( ABS( %s ) )" % t
        return t

    def expr(self):
        """An expression as pieces to wrap: a term, then '+ term' or
        '- term'."""
        terms = [self.term() for _ in range(self.rng.randint(1, 3))]
        return terms[:1] + [self.rng.choice("+-") + " " + t for t in terms[1:]]

    def assign(self):
        rng = self.rng
        lhs = self.scalar()
        if self.loopvars and rng.random() < 0.8:
            i = self.loopvars[-1]
            if self.mats and rng.random() < 0.6:
                m, k = rng.choice(self.mats)
                lhs = "%s( %s, %s )" % (m, i, self.loopvars[0])
                if k == "zmat":
                    return wrap("%s = DCMPLX( " % lhs, self.expr(), ", ZERO )", self.lead, " ")
            elif self.vecs:
                v, k = rng.choice(self.vecs)
                lhs = "%s( %s )" % (v, i)
                if k == "zvec":
                    return [self.lead + "%s = %s*CTEMP + DCMPLX( %s )" % (lhs, lhs, self.scalar())]
        if self.funs and rng.random() < 0.15:
            f, fargs = rng.choice(self.funs)
            return wrap("%s = %s*%s( " % (lhs, self.scalar(), f), fargs, " )", self.lead)
        return wrap("%s = " % lhs, self.expr(), "", self.lead, " ")

    def iassign(self):
        rng = self.rng
        v = rng.choice(["KK", "JJ", "NB", "K1"])
        n = rng.choice(self.ints)
        return [self.lead + rng.choice(["%s = MIN( %s, %s + 1 )" % (v, n, rng.choice(["J", "KK", "NB"])),
                            "%s = MAX( 1, %s - %s )" % (v, n, rng.choice(["JJ", "NB", "K1"])),
                            "%s = %s + 1" % (v, v)])]

    def call(self):
        rng = self.rng
        if not self.callees:
            return self.assign()
        cname, ckind, _, cargs = rng.choice(self.callees)
        if ckind != "sub":
            return self.assign()
        actual = []
        for a, k, _ in cargs:
            if k == "char":
                actual.append("'%s'" % rng.choice("NTULC"))
            elif k == "int":
                actual.append(rng.choice(self.ints + ["IINFO", "NB", "KK"]) if a != "INFO" else "IINFO")
            elif k == "ivec":
                actual.append("IWTMP")
            elif k in ("dmat", "dvec"):
                own = [m for m, mk in self.mats + self.vecs if mk[0] == "d"]
                actual.append(rng.choice(own) if own and rng.random() < 0.7 else "DWTMP")
            elif k in ("zmat", "zvec"):
                own = [m for m, mk in self.mats + self.vecs if mk[0] == "z"]
                actual.append(rng.choice(own) if own and rng.random() < 0.7 else "ZWTMP")
            elif k == "dsc":
                actual.append(self.scalar())
            elif k == "zsc":
                actual.append("CTEMP")
            elif k == "lsc":
                actual.append(".TRUE.")
            else:
                actual.append("LWTMP")
        if cname.upper() not in self.called:
            self.called.append(cname.upper())
        out = wrap("CALL %s( " % cname.upper(), actual, " )", self.lead)
        if self.has_info and rng.random() < 0.5:
            out += [self.lead + "IF( IINFO.NE.0 ) INFO = IINFO"]
        return out

    def cond(self):
        rng = self.rng
        r = rng.random()
        if self.chars and r < 0.35:
            return "%s.EQ.'%s'" % (rng.choice(self.chars), rng.choice("NTULC"))
        if r < 0.7:
            return "%s.GT.%s" % (self.scalar(), rng.choice(["ZERO", "ONE", self.scalar()]))
        return "%s.LT.%s" % (rng.choice(self.ints), rng.choice(self.ints + ["0", "1", "NB"]))

    def block(self, depth, budget):
        """Statements of about BUDGET lines at nesting DEPTH."""
        out = []
        while len(out) < budget:
            out += self.statement(depth, budget - len(out))
        return out

    def statement(self, depth, room):
        rng = self.rng
        r = rng.random()
        ind = "   " * depth
        if r < 0.3 and depth < 3 and room >= 3:
            var = ["J", "I", "L"][len(self.loopvars)]
            self.loopvars.append(var)
            body = self.block(depth + 1, min(room - 2, rng.randint(1, 8)))
            self.loopvars.pop()
            hi = rng.choice(self.ints + ["KK", "JJ"])
            if rng.random() < 0.5:
                label = self.labels
                self.labels += 10
                return (["      " + ind + "DO %d %s = 1, %s" % (label, var, hi)] + body
                        + ["%5d %sCONTINUE" % (label, ind)])
            return ["      " + ind + "DO %s = 1, %s" % (var, hi)] + body + ["      " + ind + "END DO"]
        if r < 0.42 and depth < 3 and room >= 3:
            out = ["      " + ind + "IF( %s ) THEN" % self.cond()]
            out += self.block(depth + 1, min(room - 2, rng.randint(1, 6)))
            if rng.random() < 0.4 and room >= 5:
                out += ["      " + ind + "ELSE"]
                out += self.block(depth + 1, rng.randint(1, 4))
            return out + ["      " + ind + "END IF"]
        if r < 0.46:
            return wrap("IF( %s ) %s = " % (self.cond(), self.scalar()), [self.term()], "",
                        "      " + ind)
        self.lead = "      " + ind
        if r < 0.52:
            return self.iassign()
        if r < 0.64:
            return self.call()
        return self.assign()

def header(rng, name, kind, args, budget):
    """The documentation block before the routine: about BUDGET lines."""
    up = name.upper()
    out = ["*> \\brief \\b %s %s" % (up, text(rng, 6)), "*",
           "*  =========== DOCUMENTATION ===========", "*",
           "*  Definition:", "*  ===========", "*"]
    out += ["*" + s[1:] for s in wrap("SUBROUTINE %s( " % up, [a for a, _, _ in args], " )",
                                      "       ")]
    out += ["*", "*", "*> \\par Purpose:", "*  =============", "*>", "*> \\verbatim", "*>"]
    per_arg = max(5, (budget - len(out) - 20) * 2 // 3 // max(1, len(args)))
    for _ in range(max(2, (budget - len(out) - 20) // 3 - 8) // 2):
        out.append("*> " + text(rng, rng.randint(6, 11)))
    out += ["*> \\endverbatim", "*", "*  Arguments:", "*  ==========", "*"]
    for a, k, _ in args:
        io = "in,out" if k.endswith(("mat", "vec")) and rng.random() < 0.5 else "in"
        out += ["*> \\param[%s] %s" % (io, a), "*> \\verbatim",
                "*>          %s is %s%s" % (a, FTYPE[k], " array" if k[1:] in ("mat", "vec") else "")]
        for _ in range(per_arg - 4):
            out.append("*>          " + text(rng, rng.randint(5, 9)))
        out += ["*> \\endverbatim", "*>"]
    out += ["*  Authors:", "*  ========", "*", "*> \\ingroup synthetic", "*",
            "*  ====================================================================="]
    return out


def is_code(line):
    return not line.startswith(("*", "C", "c", "!")) and line.strip() != ""


def fortran(rng, name, kind, cplx, args, callees):
    total = line_count(rng)
    code_share = min(0.6, max(0.15, rng.gauss(0.31, 0.07)))
    code = max(12, int(total * code_share))
    comments = max(20, total - code)
    up = name.upper()
    head = {"sub": "SUBROUTINE ", "dfun": "DOUBLE PRECISION FUNCTION ",
            "lfun": "LOGICAL FUNCTION "}[kind]
    top = header(rng, name, kind, args, int(comments * 0.7))
    lines = wrap(head + up + "( ", [a for a, _, _ in args], " )")
    lines += ["*", "*  -- synthetic library routine --", "*", "*     .. Scalar Arguments .."]
    body = Body(rng, name, cplx, args, callees)
    for t in ("CHARACTER", "LOGICAL", "INTEGER", "DOUBLE PRECISION", "COMPLEX*16"):
        names = [a for a, k, _ in args if FTYPE[k] == t and not k.endswith(("mat", "vec"))]
        if names:
            lines += decl(t, names)
    lines += ["*     ..", "*     .. Array Arguments .."]
    for t in ("LOGICAL", "INTEGER", "DOUBLE PRECISION", "COMPLEX*16"):
        names = [("%s( %s, * )" % (a, d)) if d else "%s( * )" % a
                 for a, k, d in args if FTYPE[k] == t and k.endswith(("mat", "vec"))]
        if names:
            lines += decl(t, names)
    lines += ["*     ..", "*",
              "*  =====================================================================",
              "*", "*     .. Parameters ..", "      DOUBLE PRECISION   ZERO, ONE, HALF",
              "      PARAMETER          ( ZERO = 0.0D+0, ONE = 1.0D+0, HALF = 0.5D+0 )"]
    if cplx:
        lines += ["      COMPLEX*16         CZERO",
                  "      PARAMETER          ( CZERO = ( 0.0D+0, 0.0D+0 ) )"]
    lines += ["*     ..", "*     .. Local Scalars ..",
              "      INTEGER            I, J, L, KK, JJ, NB, K1, IINFO",
              "      DOUBLE PRECISION   TEMP, TEMP1, RNORM, SCAL",
              "      COMPLEX*16         CTEMP",
              "*     ..", "*     .. Local Arrays ..",
              "      INTEGER            IWTMP( 4 )", "      LOGICAL            LWTMP( 4 )",
              "      DOUBLE PRECISION   DWTMP( 4 )", "      COMPLEX*16         ZWTMP( 4 )"]
    if not body.ints:
        body.ints = ["NB"]
    # Functions written earlier that this one may call in its expressions.
    for cname, ckind, _, cargs in callees:
        if ckind == "dfun" and len(body.funs) < 2 and rng.random() < 0.3:
            fargs = [{"int": rng.choice(body.ints), "char": "'N'"}.get(k, "DWTMP")
                     for a, k, _ in cargs]
            body.funs.append((cname.upper(), fargs))
    start = ["*     ..", "*     .. Intrinsic Functions ..",
             "      INTRINSIC          ABS, DBLE, DCMPLX, MAX, MIN, SQRT", "*     ..",
             "*     .. Executable Statements ..", "*",
             "      TEMP = ZERO", "      TEMP1 = ONE", "      RNORM = ZERO", "      SCAL = ONE",
             "      CTEMP = DCMPLX( ONE, ZERO )", "      NB = 1", "      KK = 1", "      JJ = 1",
             "      K1 = 1", "      IINFO = 0", "      J = 1"]
    # The executable part, as top-level chunks with comments among them.
    chunks = []
    if body.has_info:
        chunks.append(["      INFO = 0"])
        for a in body.ints[:2]:
            chunks.append(["      IF( %s.LT.0 ) THEN" % a, "         INFO = -1",
                           "         RETURN", "      END IF"])
    rest = code - sum(map(is_code, lines + start)) - 4
    made = sum(map(len, chunks))
    while made < max(rest, 6):
        chunk = body.statement(0, max(3, min(rest - made, 14)))
        chunks.append(chunk)
        made += len(chunk)
    tail = []
    if kind == "dfun":
        tail += ["      %s = TEMP" % up]
    if kind == "lfun":
        tail += ["      %s = CA.EQ.CB .OR. TEMP.GT.ZERO" % up]
    tail += ["      RETURN", "*", "*     End of %s" % up, "*", "      END"]
    ext = []
    if body.called or body.funs:
        ext += ["*     ..", "*     .. External Functions and Subroutines .."]
        if body.funs:
            ext += decl("DOUBLE PRECISION ", sorted({f for f, _ in body.funs}))
        ext += decl("EXTERNAL ", sorted(set(body.called) | {f for f, _ in body.funs}))
    inline = comments - sum(not is_code(s) for s in top + lines + ext + start + tail)
    gaps = len(chunks)
    exe = []
    for i, chunk in enumerate(chunks):
        share = inline // gaps + (1 if i < inline % gaps else 0)
        if share >= 2:
            exe += ["*"] + ["*     " + text(rng, rng.randint(4, 8)).capitalize()
                            for _ in range(share - 1)]
        exe += chunk
    return "\n".join(top + lines + ext + start + exe + tail) + "\n"


def main():
    count, seed, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    os.makedirs(os.path.join(out, "src"), exist_ok=True)
    made = []
    sources = []
    total = 0
    code = 0
    for i in range(1, count + 1):
        name, kind, cplx, args = routine(rng, i)
        # The callees: a few routines written before this one.
        callees = rng.sample(made, min(len(made), rng.randint(1, 6))) if made else []
        src = fortran(rng, name, kind, cplx, args, callees)
        made.append((name, kind, cplx, args))
        with open(os.path.join(out, "src", name + ".f"), "w") as f:
            f.write(src)
        sources.append("src/%s.f" % name)
        total += src.count("\n")
        code += sum(map(is_code, src.splitlines()))
    with open(os.path.join(out, "sources.txt"), "w") as s:
        s.write("\n".join(sources) + "\n")
    print(count, total, code)


main()
