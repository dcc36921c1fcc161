// tarnvox-protos on the free form and on kinds by name: the fixtures of
// tests/protos/free/ (a module of kinds that the others use, each attribute
// and prefix, each skip) and small sources of the free form's rules, each
// run compared whole with what the rules of the free form, the kinds and
// the mapping make of it. scripts/test-protos.sh holds the -i headers of
// the same fixtures against gfortran's own prototypes.
#include <gtest/gtest.h>

#include "harness.h"
#include "protos_check.h"

namespace {

using namespace protos_check;

// A fixture of tests/protos/free/, as a file of a run.
std::pair<std::string, std::string> fixture(const std::string &name)
{
    // The name stays bare, without its folder, because check() writes each file under its name
    // into the run's own folder and the arguments name it the same way. The text is read when the
    // table is built, and check() expects it unchanged after the run, since the files given are
    // part of the snapshot it wants.
    return {name, harness::read_file(std::string(FREE_DIR) + "/" + name)};
}

// The shim of a REAL*8 function of the fixtures.
std::string shim8(const std::string &name, const std::string &decls, const std::string &args)
{
    // Builds the expected shim text. The argument list goes in twice, before VAL in the SUBROUTINE
    // statement and alone in the call; with no arguments the comma is left out, so that
    // NAMESUB(VAL) results. decls must be whole lines, each with its six blanks and line end. The
    // text opens with an empty line, so shims can be joined straight after SH or after each other.
    // For TWICE with the argument X it gives SUBROUTINE TWICESUB(X, VAL) and VAL = TWICE(X).
    return "\n      SUBROUTINE " + name + "SUB(" + args + (args.empty() ? "" : ", ") + "VAL)\n" +
           "      IMPLICIT NONE\n" + decls + "      REAL*8 VAL\n      REAL*8 " + name +
           "\n      EXTERNAL " + name + "\n      VAL = " + name + "(" + args + ")\n      END\n";
}

// The module's name is appended directly, hence the blank at the end. With tv_isnan and the next
// constant, "skipped sisnan" goes on as ": a procedure of module tv_isnan: its external name is
// the compiler's own".
const std::string modproc = ": a procedure of module ";
const std::string own = ": its external name is the compiler's own";

// The expected messages give the file and line of each skip, so these rows are tied to the layout
// of the fixtures: a line added above a routine in forms.f90 or skips.f90 moves every number after
// it. New routines are best put at the end of a fixture, and then the counts in the summary change
// too.
TEST(ProtosFree, Fixtures)
{
    // The summary can be checked against the rows. For skips.f90 the 13 routines are host and
    // kept, written, and 11 skipped: 6 for an argument (shape, alloc, ptr, opt, val, derived), 2
    // BIND(C), 1 module procedure and 2 internal ones. In forms.f90 dsum and twice count once
    // each, although i.h declares both the function and its shim. There widths is skipped for the
    // prototypes file yet declared in i.h, while quad with its REAL*16 is in neither. For
    // unknown.f90 nothing is written, so the status is 1 and no p.proto may be left behind.
    const Case cases[] = {
        {"forms.f90: continuations, comments, ';', attributes, prefixes, kinds by name from a "
         "module named after it; INTENT(IN) is const in C, not in a shim",
         {fixture("forms.f90"), fixture("kinds.f90")},
         {"-o", "p.proto", "-s", "s.f", "-i", "i.h", "forms.f90", "kinds.f90"},
         "",
         "forms.f90:65: skipped widths: INTEGER*8 argument K\n"
         "forms.f90:75: skipped quad: REAL*16 argument Q\n" +
             sum("11 routines in 2 files: 9 written, 2 skipped (2 type not expressible)"),
         0,
         {{"p.proto",
           H + "void axpy(F77_INTEGER *n, F77_DOUBLE *a, F77_DOUBLE *x, F77_INTEGER *incx, "
               "F77_DOUBLE *y);\n"
               "void scale(F77_INTEGER *n, F77_REAL *s, F77_DOUBLE *t);\n"
               "void text(char *s, int s_size, char *t, int t_size, char *c, int c_size, "
               "char *msg, int msg_size);\n" +
               cnote("pz", "COMPLEX*16 z, w") +
               "void pz(F77_INTEGER *n, F77_DOUBLE *z, F77_DOUBLE *w);\n"
               "void el(F77_REAL *x);\n"
               "F77_INTEGER fact(F77_INTEGER *n);\n"
               "F77_LOGICAL isset(F77_INTEGER *flags, F77_INTEGER *i);\n"
               "/* dsum: REAL*8 function, called through dsumsub (value in val) */\n"
               "void dsumsub(F77_INTEGER *n, F77_DOUBLE *x, F77_DOUBLE *val);\n"
               "/* twice: REAL*8 function, called through twicesub (value in val) */\n"
               "void twicesub(F77_DOUBLE *x, F77_DOUBLE *val);\n"
               "/* widths (forms.f90:65): INTEGER*8 argument K */\n"
               "/* quad (forms.f90:75): REAL*16 argument Q */\n"},
          {"s.f", SH + shim8("DSUM", "      INTEGER N\n      REAL*8 X(*)\n", "N, X") +
                      shim8("TWICE", "      DOUBLE PRECISION X\n", "X")},
          {"i.h", iface("void axpy_(const int *n, const double *a, const double *x, const int *incx, "
                        "double *y);\n"
                        "void scale_(int *n, float *s, double *t);\n"
                        "void text_(const char *s, char *t, char *c, char *msg, size_t s_len, "
                        "size_t t_len, size_t c_len, size_t msg_len);\n"
                        "void pz_(const int *n, double *z, const double *w);\n"
                        "void el_(float *x);\n"
                        "int fact_(const int *n);\n"
                        "int isset_(const int *flags, int *i);\n"
                        "double dsum_(int *n, double *x);\n"
                        "void dsumsub_(int *n, double *x, double *val);\n"
                        "double twice_(double *x);\n"
                        "void twicesub_(double *x, double *val);\n"
                        "void widths_(long *k, long *m, double *d, float *r);\n")}}},
        {"skips.f90: module, internal and BIND(C) procedures, arguments that need an explicit "
         "interface",
         {fixture("skips.f90"), fixture("kinds.f90")},
         {"-o", "p.proto", "-i", "i.h", "skips.f90", "kinds.f90"},
         "",
         "skips.f90:14: skipped modsub" + modproc + "tv_procs" + own + "\n" +
             "skips.f90:17: skipped cfun: BIND(C): C calls it directly as tv_cfun\n"
             "skips.f90:24: skipped cname: BIND(C): C calls it directly as cname\n"
             "skips.f90:32: skipped inner: an internal procedure of host: it has no external "
             "name\n"
             "skips.f90:36: skipped twice_it: an internal procedure of host: it has no external "
             "name\n"
             "skips.f90:43: skipped shape: assumed-shape argument X\n"
             "skips.f90:46: skipped alloc: ALLOCATABLE argument X\n"
             "skips.f90:49: skipped ptr: POINTER argument P\n"
             "skips.f90:53: skipped opt: OPTIONAL argument M\n"
             "skips.f90:56: skipped val: VALUE argument N\n"
             "skips.f90:60: skipped derived: TYPE(TV_PAIR) argument T\n" +
             sum("13 routines in 2 files: 2 written, 11 skipped (6 type not expressible, "
                 "2 BIND(C), 1 module procedure, 2 internal procedure)"),
         0,
         {{"p.proto",
           H + "/* modsub (skips.f90:14)" + modproc + "tv_procs" + own + " */\n" +
               "/* cfun (skips.f90:17): BIND(C): C calls it directly as tv_cfun */\n"
               "/* cname (skips.f90:24): BIND(C): C calls it directly as cname */\n"
               "void host(F77_INTEGER *n);\n"
               "/* inner (skips.f90:32): an internal procedure of host: it has no external "
               "name */\n"
               "/* twice_it (skips.f90:36): an internal procedure of host: it has no external "
               "name */\n"
               "/* shape (skips.f90:43): assumed-shape argument X */\n"
               "/* alloc (skips.f90:46): ALLOCATABLE argument X */\n"
               "/* ptr (skips.f90:49): POINTER argument P */\n"
               "/* opt (skips.f90:53): OPTIONAL argument M */\n"
               "/* val (skips.f90:56): VALUE argument N */\n"
               "/* derived (skips.f90:60): TYPE(TV_PAIR) argument T */\n"
               "void kept(F77_INTEGER *n);\n"},
          {"i.h", iface("void host_(int *n);\n"
                        "void kept_(int *n);\n")}}},
        {"procs.f90: EXTERNAL, an interface block and PROCEDURE() arguments are void *; a "
         "CLASS argument is skipped",
         {fixture("procs.f90")},
         {"procs.f90"},
         H + "void apply(void *f, void *g, void *h, F77_INTEGER *n, F77_REAL *x);\n"
             "/* poly (procs.f90:25): CLASS(TV_SHAPE) argument C */\n",
         "procs.f90:25: skipped poly: CLASS(TV_SHAPE) argument C\n" +
             sum("2 routines in 1 file: 1 written, 1 skipped (1 type not expressible)"),
         0,
         {}},
        {"unknown.f90: a kind that does not resolve is a skip with its spelling, never a type",
         {fixture("unknown.f90"), fixture("kinds.f90")},
         {"-o", "p.proto", "kinds.f90", "unknown.f90"},
         "",
         "unknown.f90:6: skipped elsewhere: REAL(XK) argument X\n"
         "unknown.f90:10: skipped notonly: INTEGER(I8) argument K\n"
         "unknown.f90:14: skipped arith: REAL(...) argument X\n"
         "unknown.f90:18: skipped ofvar: REAL(...) argument X\n" +
             sum("4 routines in 2 files: 0 written, 4 skipped (4 type not expressible)") +
             "tarnvox-protos: no routine written, and tarnvox needs one prototype at least\n",
         1,
         {}},
        {"named.f: kinds by name in the fixed form, from PARAMETER and from a module",
         {fixture("named.f"), fixture("kinds.f90")},
         {"-o", "p.proto", "-i", "i.h", "named.f", "kinds.f90"},
         "",
         "named.f:12: skipped wide: REAL*16 argument C\n" +
             sum("3 routines in 2 files: 2 written, 1 skipped (1 type not expressible)"),
         0,
         {{"p.proto", H + cnote("named", "COMPLEX*16 z") +
                          "void named(F77_DOUBLE *a, F77_REAL *b, F77_DOUBLE *z);\n"
                          "/* wide (named.f:12): REAL*16 argument C */\n"
                          "void user(F77_DOUBLE *x, F77_INTEGER *k);\n"},
          {"i.h", iface("void named_(double *a, float *b, double *z);\n"
                        "void user_(double *x, int *k);\n")}}},
        {"prep.F90: preprocessed text, module procedures behind a generic interface",
         {fixture("prep.F90")},
         {"-o", "p.proto", "-i", "i.h", "prep.F90"},
         "",
         "prep.F90:10: skipped sisnan" + modproc + "tv_isnan" + own + "\n" +
             "prep.F90:14: skipped disnan" + modproc + "tv_isnan" + own + "\n" +
             sum("3 routines in 1 file: 1 written, 2 skipped (2 module procedure)"),
         0,
         {{"p.proto", H + "/* sisnan (prep.F90:10)" + modproc + "tv_isnan" + own + " */\n" +
                          "/* disnan (prep.F90:14)" + modproc + "tv_isnan" + own + " */\n" +
                          "F77_LOGICAL anynan(F77_INTEGER *n, F77_DOUBLE *x);\n"},
          {"i.h", iface("int anynan_(int *n, double *x);\n")}}},
    };
    // A fatal assertion in check() returns from check() alone, so a run killed by a signal does
    // not keep the later rows from running. The row's name is in the trace of each failure.
    for (const Case &c : cases)
        check(c);
}

// MINPACK's module of interface blocks, read in place.
TEST(ProtosFree, MinpackModule)
{
    // Ends the test as skipped, not failed, where the sources are not installed. Only minpack.f90
    // is looked for; chkder.f is taken to lie beside it.
    if (!std::filesystem::exists(std::string(CORPUS_DIR) + "/minpack/minpack.f90"))
        GTEST_SKIP() << "no MINPACK at " << CORPUS_DIR << " (set TARNVOX_CORPUS)";
    // No files are given, so the run starts in an empty folder and names both sources by their
    // paths in the corpus. Without -o the prototypes go to standard output, and the folder must
    // still be empty afterwards. Both sources count as files, but the interface blocks add no
    // routine: the summary has 1 routine in 2 files, and that one is chkder from its own source.
    const Case c = {"MINPACK's minpack.f90, a module of interface blocks, writes nothing and is no error",
         {},
         {std::string(CORPUS_DIR) + "/minpack/minpack.f90",
          std::string(CORPUS_DIR) + "/minpack/chkder.f"},
         H + "void chkder(F77_INTEGER *m, F77_INTEGER *n, F77_DOUBLE *x, F77_DOUBLE *fvec, "
             "F77_DOUBLE *fjac, F77_INTEGER *ldfjac, F77_DOUBLE *xp, F77_DOUBLE *fvecp, "
             "F77_INTEGER *mode, F77_DOUBLE *err);\n",
         sum("1 routine in 2 files: 1 written, 0 skipped"),
         0,
         {}};
    // Status 0 with text on standard output makes check() also feed that text to tarnvox -f, so
    // the prototype made from the real chkder source is read back as well as compared.
    check(c);
}

TEST(ProtosFree, Rules)
{
    // In the first row the types show whether the text was split correctly. n and m are declared
    // INTEGER, but n(1) and call m(1) make them procedures, so both become void *. The n(1) stands
    // behind a ! inside a character constant, and the call behind a ; on a line with a quoted '&'.
    // Were the ! taken for a comment, n(1) would be lost and n would come out as F77_INTEGER *.
    // Arguments without a declaration, such as x in ff or A in FX, get their type from the first
    // letter.
    const Case cases[] = {
        {"a character constant goes on over '&', a ! in it is no comment, comment lines "
         "between continued lines, ';', a leading '&', labels",
         {{"a.f90", "subroutine cs(s, n, &\n"
                    "  ! a comment line between continued lines\n"
                    "\n"
                    "     & m) ! and one after\n"
                    "  character(len=*) :: s\n"
                    "  integer :: n, m\n"
                    "100 continue\n"
                    "  print *, 'a string that goes &\n"
                    "     &on ! not a comment', n(1)\n"
                    "  print *, \"and '&' here\"; call m(1)\n"
                    "end\n"}},
         {"a.f90"},
         H + "void cs(char *s, int s_size, void *n, void *m);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"),
         0,
         {}},
        {"--free-form reads a .f in free form",
         {{"a.f", "subroutine ff(x, &\n  n)\n  integer :: n\nend subroutine ff\n"}},
         {"--free-form", "a.f"},
         H + "void ff(F77_REAL *x, F77_INTEGER *n);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"),
         0,
         {}},
        {"--fixed-form reads a .f90 in fixed form",
         {{"a.f90", "      SUBROUTINE FX(A,\n     &  N)\nC     a comment\n      END\n"}},
         {"--fixed-form", "a.f90"},
         H + "void fx(F77_REAL *a, F77_INTEGER *n);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"),
         0,
         {}},
        {"the free form's INCLUDE file is read in the free form",
         {{"a.f90", "subroutine inc(x, n)\n  include 'decl.h'\nend subroutine\n"},
          {"decl.h", "integer :: n ; double precision :: &\n  x\n"}},
         {"a.f90"},
         H + "void inc(F77_DOUBLE *x, F77_INTEGER *n);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"),
         0,
         {}},
        {"a module of constants only and one of interface blocks only write nothing",
         {{"m.f90", "module consts\n  integer, parameter :: dp = kind(1.d0)\nend module\n"
                    "module ifaces\n  interface\n    subroutine one(x)\n    real :: x\n"
                    "    end subroutine\n  end interface\nend module ifaces\n"},
          {"b.f90", "subroutine two(y)\n  use consts\n  real(dp) :: y\nend subroutine\n"}},
         {"m.f90", "b.f90"},
         H + "void two(F77_DOUBLE *y);\n",
         sum("1 routine in 2 files: 1 written, 0 skipped"),
         0,
         {}},
        {"a kind through modules that use modules, iso_c_binding, selected_int_kind",
         {{"m.f90", "module outer\n  use inner, only: rk => wk\n  use iso_c_binding\nend module\n"
                    "module inner\n  integer, parameter :: wk = selected_real_kind(p=6, r=37)\n"
                    "  integer, parameter :: ik = selected_int_kind(18)\nend module\n"},
          {"b.f90", "subroutine three(x, n, d)\n  use outer\n  real(rk) :: x\n"
                    "  integer(c_int) :: n\n  real(c_double) :: d\nend subroutine\n"
                    "subroutine four(k, j)\n  use outer, only: c_long\n  use inner, only: ik\n"
                    "  integer(ik) :: k\n  integer(kind=c_long) :: j\nend subroutine\n"}},
         {"-o", "p.proto", "-i", "i.h", "b.f90", "m.f90"},
         "",
         "b.f90:10: skipped four: INTEGER*8 argument K\n" +
             sum("2 routines in 2 files: 1 written, 1 skipped (1 type not expressible)"),
         0,
         {{"p.proto", H + "void three(F77_REAL *x, F77_INTEGER *n, F77_DOUBLE *d);\n"
                          "/* four (b.f90:10): INTEGER*8 argument K */\n"},
          {"i.h", iface("void three_(float *x, int *n, double *d);\n"
                        "void four_(long *k, long *j);\n")}}},
        {"no END in the free form",
         {{"a.f90", "subroutine open(x)\n  x = 1\n"}},
         {"a.f90"},
         "",
         "a.f90:1: SUBROUTINE OPEN has no END statement\n",
         1,
         {}},
        {"a SUBROUTINE statement that does not read, over a continuation",
         {{"a.f90", "subroutine bad(x, &\n  & y\nend\n"}},
         {"a.f90"},
         "",
         "a.f90:1: cannot read this SUBROUTINE statement\n",
         1,
         {}},
    };
    for (const Case &c : cases)
        check(c);
}

} // namespace
