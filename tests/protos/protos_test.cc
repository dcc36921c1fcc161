// tarnvox-protos against small fixed-form sources: each row gives the files
// of a run, its arguments, and the whole standard output, standard error,
// status and files after the run, written from the rules of the fixed
// form, the typing rules and the mapping.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "harness.h"
#include "protos.h"
#include "protos_check.h"

namespace {

namespace fs = std::filesystem;
using namespace protos_check;

// ---------------------------------------------------------------------
// The fixed form

TEST(Protos, FixedForm)
{
    const Case cases[] = {
        {"labels in 1-5, statements from 7",
         {{"a.f", "      SUBROUTINE LAB(N, X)\n"
                  "  100 DOUBLE PRECISION X\n"
                  "99999 END\n"}},
         {"a.f"},
         H + "void lab(F77_INTEGER *n, F77_DOUBLE *x);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"column 6 continues a line, unless blank or 0",
         {{"a.f", "      SUBROUTINE CONT(A,\n"
                  "     $  B,\n"
                  "     1  C)\n"
                  "      DOUBLE PRECISION A,\n"
                  "     &B\n"
                  "      INTEGER\n"
                  "     *C\n"
                  "      END\n"
                  "      SUBROUTINE ZERO(A)\n"
                  "     0INTEGER A\n"
                  "      END\n"}},
         {"a.f"},
         H + "void cont(F77_DOUBLE *a, F77_DOUBLE *b, F77_INTEGER *c);\n"
             "void zero(F77_INTEGER *a);\n",
         sum("2 routines in 1 file: 2 written, 0 skipped"), 0, {}},
        {"column 72 is read, columns 73-80 are not",
         {{"a.f", cols("      SUBROUTINE COLS(A,", "SEQ00010") +
                      cols("     &                                                                B)",
                           "(JUNK") +
                      cols("      INTEGER B", ", A") + cols("      END", "SEQ00040")}},
         {"a.f"},
         H + "void cols(F77_REAL *a, F77_INTEGER *b);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"comment lines: C, c, *, ! in column 1, ! in the label field, blank lines",
         {{"a.f", "C     SUBROUTINE NOTME(X)\n"
                  "      SUBROUTINE CMT(K)\n"
                  "C     INTEGER*2 K\n"
                  "c     INTEGER*2 K\n"
                  "*     INTEGER*2 K\n"
                  "!     INTEGER*2 K\n"
                  "   !  INTEGER*2 K\n"
                  "          \n"
                  "\n"
                  "      END\n"}},
         {"a.f"},
         H + "void cmt(F77_INTEGER *k);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"an inline ! starts a comment, one inside a character constant does not",
         {{"a.f", "      SUBROUTINE BANG(S, N, X, M, J)\n"
                  "      CHARACTER*(*) S\n"
                  "      INTEGER N ! , X\n"
                  "      PRINT *, 'it''s ! no', M(1)\n"
                  "      PRINT *, \"a ! b\", J(2)\n"
                  "      END\n"}},
         {"a.f"},
         H + "void bang(char *s, int s_size, F77_INTEGER *n, F77_REAL *x, void *m, void *j);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"a character constant goes on over a continuation line, its ! with it",
         {{"a.f", "      SUBROUTINE CS(S, N)\n"
                  "      CHARACTER*(*) S\n"
                  "      PRINT *, 'a text that goes\n"
                  "     &on ! still text', N(1)\n"
                  "      END\n"}},
         {"a.f"},
         H + "void cs(char *s, int s_size, void *n);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"tab form: a tab in the label field, a digit after it continues",
         {{"a.f", "\tSUBROUTINE TABS(X,\n"
                  "\t1Y)\n"
                  "\tREAL*8 X\n"
                  "10\tINTEGER Y\n"
                  "\tEND\n"}},
         {"a.f"},
         H + "void tabs(F77_DOUBLE *x, F77_INTEGER *y);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"CRLF line ends",
         {{"a.f", "      SUBROUTINE CR(A,\r\n     &B)\r\n      DOUBLE PRECISION A\r\n      END\r\n"}},
         {"a.f"},
         H + "void cr(F77_DOUBLE *a, F77_REAL *b);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"bytes above 127 in comments and character constants",
         {{"a.f", "      SUBROUTINE HIGH(T)\n"
                  "C     d\xe9j\xe0 vu \xff\xfe\n"
                  "      CHARACTER*(*) T\n"
                  "      T = '\xc3\xa9t\xe9 \xff'\n"
                  "      END\n"}},
         {"a.f"},
         H + "void high(char *t, int t_size);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"a UTF-8 byte order mark at the start of a file",
         {{"a.f", "\xef\xbb\xbf" "C     comment\n"
                  "      SUBROUTINE BOM(X)\n"
                  "      END\n"}},
         {"a.f"},
         H + "void bom(F77_REAL *x);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"blanks do not matter outside character constants",
         {{"a.f", "      SUBROUTINEBLANK(X,Y)\n"
                  "      DOUBLEPRECISION X\n"
                  "      D O U B L E P R E C I S I O N Y\n"
                  "      END SUBROUTINE BLANK\n"
                  "      SUB ROUTINE NEXT(I)\n"
                  "      E N D\n"}},
         {"a.f"},
         H + "void blank(F77_DOUBLE *x, F77_DOUBLE *y);\n"
             "void next(F77_INTEGER *i);\n",
         sum("2 routines in 1 file: 2 written, 0 skipped"), 0, {}},
        {"a statement with a top-level = is an assignment",
         {{"a.f", "      SUBROUTINE ASG(X, Y)\n"
                  "      DOUBLE PRECISION X = 1\n"
                  "      INTEGER Y(2)\n"
                  "      END\n"}},
         {"a.f"},
         H + "void asg(F77_REAL *x, F77_INTEGER *y);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"INCLUDE: beside the source first, then the -I folders in order",
         {{"src/a.f", "      SUBROUTINE INC(K, M, N)\n"
                      "      INCLUDE 'k.h'\n"
                      "      INCLUDE \"m.h\"\n"
                      "      include 'n.h'\n"
                      "      END\n"},
          {"src/k.h", "      DOUBLE PRECISION K\n"},
          {"i1/k.h", "      REAL K\n"},
          {"i1/n.h", "      LOGICAL N\n"},
          {"i2/n.h", "      REAL N\n"},
          {"i2/m.h", "      DOUBLE PRECISION M\n"}},
         {"-I", "i1", "-Ii2", "src/a.f"},
         H + "void inc(F77_DOUBLE *k, F77_DOUBLE *m, F77_LOGICAL *n);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {".F files: preprocessor lines (continued with \\) are skipped, both branches read",
         {{"a.F", "#include \"defs.h\"\n"
                  "#define WIDE \\\n"
                  "      INTEGER X\n"
                  "      SUBROUTINE PRE(X, Y)\n"
                  "#ifdef WIDE\n"
                  "      DOUBLE PRECISION X\n"
                  "#else\n"
                  "      INTEGER Y\n"
                  "#endif\n"
                  "      END\n"}},
         {"a.F"},
         H + "void pre(F77_DOUBLE *x, F77_INTEGER *y);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"a line of form feeds is blank, also between continuation lines",
         {{"a.f", "      SUBROUTINE FF(A,\n"
                  "\f\n"
                  "     &B)\n"
                  "      DOUBLE PRECISION B\n"
                  "      END\n"}},
         {"a.f"},
         H + "void ff(F77_REAL *a, F77_DOUBLE *b);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"a .f90 source is read in free form",
         {{"a.f90", "subroutine f(x)\nend subroutine\n"}},
         {"a.f90"},
         H + "void f(F77_REAL *x);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
    };
    // Some rows above turn on a declaration that must lose. For INCLUDE, K is DOUBLE PRECISION
    // beside the source and REAL in i1, so the first wins; M is found only in i2; N is LOGICAL
    // from i1, not REAL from i2. With blanks ignored, "DOUBLE PRECISION X = 1" sets a variable
    // DOUBLEPRECISIONX, which leaves the argument X a REAL. In the .F row, "INTEGER X" is the tail
    // of the continued #define and is dropped, so X takes its type from the #ifdef branch and Y
    // from the #else branch.
    for (const Case &c : cases)
        check(c);
}

// ---------------------------------------------------------------------
// Routines and typing

TEST(Protos, Typing)
{
    const Case cases[] = {
        {"FUNCTION typed before, in the body, by the default rule, by IMPLICIT",
         {{"a.f", "      INTEGER FUNCTION IBEFOR(A)\n"
                  "      END\n"
                  "      FUNCTION LINBDY(A)\n"
                  "      LOGICAL LINBDY\n"
                  "      END\n"
                  "      FUNCTION KDEF(A)\n"
                  "      END\n"
                  "      FUNCTION LIMP(A)\n"
                  "      IMPLICIT LOGICAL (L)\n"
                  "      END\n"
                  "      INTEGER*4 FUNCTION I4(A)\n"
                  "      END\n"
                  "      RECURSIVE INTEGER FUNCTION IREC(N)\n"
                  "      END\n"
                  "      LOGICAL FUNCTION LNONE()\n"
                  "      END\n"}},
         {"a.f"},
         H + "F77_INTEGER ibefor(F77_REAL *a);\n"
             "F77_LOGICAL linbdy(F77_REAL *a);\n"
             "F77_INTEGER kdef(F77_REAL *a);\n"
             "F77_LOGICAL limp(F77_REAL *a);\n"
             "F77_INTEGER i4(F77_REAL *a);\n"
             "F77_INTEGER irec(F77_INTEGER *n);\n"
             "F77_LOGICAL lnone();\n",
         sum("7 routines in 1 file: 7 written, 0 skipped"), 0, {}},
        {"ENTRY: one routine each, typed by the unit's declarations",
         {{"a.f", "      SUBROUTINE MAIN1(A)\n"
                  "      INTEGER A, B\n"
                  "      CHARACTER*(*) C\n"
                  "      RETURN\n"
                  "      ENTRY SIDE(B, C)\n"
                  "      RETURN\n"
                  "      ENTRY NOARGS\n"
                  "      END\n"
                  "      INTEGER FUNCTION IFN(X)\n"
                  "      LOGICAL LFN\n"
                  "      IFN = 1\n"
                  "      RETURN\n"
                  "      ENTRY LFN(Y)\n"
                  "      LFN = .TRUE.\n"
                  "      END\n"}},
         {"a.f"},
         H + "void main1(F77_INTEGER *a);\n"
             "void side(F77_INTEGER *b, char *c, int c_size);\n"
             "void noargs();\n"
             "F77_INTEGER ifn(F77_REAL *x);\n"
             "F77_LOGICAL lfn(F77_REAL *y);\n",
         sum("5 routines in 1 file: 5 written, 0 skipped"), 0, {}},
        {"PROGRAM, BLOCK DATA and statement functions are not routines",
         {{"a.f", "      PROGRAM P\n"
                  "      F(X) = X + 1\n"
                  "      END\n"
                  "      BLOCK DATA BD\n"
                  "      END\n"
                  "      SUBROUTINE SF(Y)\n"
                  "      G(Z) = Z * 2\n"
                  "      Y = G(Y)\n"
                  "      END\n"}},
         {"a.f"},
         H + "void sf(F77_REAL *y);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"IMPLICIT: ranges, several types, REAL*8, CHARACTER*(*), COMPLEX*16, NONE",
         {{"a.f", "      SUBROUTINE IMP1(A, I, Z, C)\n"
                  "      IMPLICIT DOUBLE PRECISION (A-B,D-H,O-Z), INTEGER (I-N)\n"
                  "      IMPLICIT CHARACTER*(*) (C)\n"
                  "      END\n"
                  "      SUBROUTINE IMP2(A, I)\n"
                  "      IMPLICIT REAL*8 (A-H, O-Z)\n"
                  "      END\n"
                  "      SUBROUTINE IMP3(A, I)\n"
                  "      IMPLICIT NONE\n"
                  "      DOUBLE PRECISION A\n"
                  "      END\n"
                  "      SUBROUTINE IMP4(X, L)\n"
                  "      IMPLICIT LOGICAL (L), COMPLEX*16 (X)\n"
                  "      END\n"
                  "      SUBROUTINE IMP5(A, U)\n"
                  "      IMPLICIT UNDEFINED (A-Z)\n"
                  "      INTEGER A\n"
                  "      END\n"}},
         {"a.f"},
         H + "void imp1(F77_DOUBLE *a, F77_INTEGER *i, F77_DOUBLE *z, char *c, int c_size);\n"
             "void imp2(F77_DOUBLE *a, F77_INTEGER *i);\n"
             "/* imp3 (a.f:8): argument I has no type */\n" +
             cnote("imp4", "COMPLEX*16 x") + "void imp4(F77_DOUBLE *x, F77_LOGICAL *l);\n"
             "/* imp5 (a.f:15): argument U has no type */\n",
         "a.f:8: skipped imp3: argument I has no type\n"
         "a.f:15: skipped imp5: argument U has no type\n" +
             sum("5 routines in 1 file: 3 written, 2 skipped (2 untyped)"),
         0, {}},
        {"CHARACTER*(*) A, B*1 and the other length forms",
         {{"a.f", "      SUBROUTINE CHR(A, B, C, D, E, F, G)\n"
                  "      CHARACTER*(*) A, B*1\n"
                  "      CHARACTER C, D*(*), E(3)\n"
                  "      CHARACTER*1 F\n"
                  "      CHARACTER*(1) G\n"
                  "      END\n"}},
         {"a.f"},
         H + "void chr(char *a, int a_size, char *b, int b_size, char *c, int c_size, char *d, "
             "int d_size, char *e, int e_size, char *f, int f_size, char *g, int g_size);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"--strlen-char1: no size for CHARACTER*1 that is not an array",
         {{"a.f", "      SUBROUTINE CHR(A, B, C, D, E, F, G)\n"
                  "      CHARACTER*(*) A, B*1\n"
                  "      CHARACTER C, D*(*), E(3)\n"
                  "      CHARACTER*1 F\n"
                  "      CHARACTER*(1) G\n"
                  "      END\n"}},
         {"--strlen-char1", "a.f"},
         H + "void chr(char *a, int a_size, char *b, char *c, char *d, int d_size, char *e, "
             "int e_size, char *f, char *g);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"REAL*8, per-entity kinds, kind selectors, F90 declarations",
         {{"a.f", "      SUBROUTINE KINDS(A, B, C, D, E, F, G)\n"
                  "      REAL*8 A\n"
                  "      REAL B*8, C\n"
                  "      INTEGER*4 D\n"
                  "      REAL(KIND=8) E\n"
                  "      INTEGER, DIMENSION(*) :: F\n"
                  "      DOUBLE PRECISION, INTENT(IN) :: G\n"
                  "      END\n"}},
         {"a.f"},
         H + "void kinds(F77_DOUBLE *a, F77_DOUBLE *b, F77_REAL *c, F77_INTEGER *d, "
             "F77_DOUBLE *e, F77_INTEGER *f, F77_DOUBLE *g);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"procedure arguments: EXTERNAL, called, referenced as a function, an interface",
         {{"a.f", "      SUBROUTINE PROCS(F, G, H, A, S, P, K)\n"
                  "      EXTERNAL F\n"
                  "      DOUBLE PRECISION A(10), H\n"
                  "      CHARACTER*(*) S\n"
                  "      INTERFACE\n"
                  "        SUBROUTINE P(X)\n"
                  "        DOUBLE PRECISION X\n"
                  "        END SUBROUTINE\n"
                  "      END INTERFACE\n"
                  "      CALL G(A)\n"
                  "      IF (H(A(1)) .GT. 0) PRINT *, S(1:2)\n"
                  "      CALL F(K)\n"
                  "      END\n"}},
         {"a.f"},
         H + "void procs(void *f, void *g, void *h, F77_DOUBLE *a, char *s, int s_size, "
             "void *p, F77_INTEGER *k);\n",
         sum("1 routine in 1 file: 1 written, 0 skipped"), 0, {}},
        {"INTERFACE bodies and derived types (also DEC structures) are not routines; an "
         "internal procedure and a module procedure are named and skipped",
         {{"a.f", "      SUBROUTINE HOST(P, N)\n"
                  "      INTEGER N\n"
                  "      TYPE PAIR\n"
                  "        REAL N\n"
                  "      END TYPE\n"
                  "      INTERFACE\n"
                  "        LOGICAL FUNCTION P(X)\n"
                  "        REAL X\n"
                  "        END\n"
                  "      END INTERFACE\n"
                  "      N = INNER(N)\n"
                  "      CONTAINS\n"
                  "        INTEGER FUNCTION INNER(K)\n"
                  "        INNER = K\n"
                  "        END FUNCTION\n"
                  "      END SUBROUTINE HOST\n"
                  "      MODULE M\n"
                  "      CONTAINS\n"
                  "        SUBROUTINE MODSUB(X)\n"
                  "        END SUBROUTINE\n"
                  "      END MODULE\n"
                  "      SUBROUTINE TYP(T)\n"
                  "      TYPE(PAIR) T\n"
                  "      END\n"
                  "      SUBROUTINE REC(R, X)\n"
                  "      STRUCTURE /PT/\n"
                  "        INTEGER X\n"
                  "      END STRUCTURE\n"
                  "      RECORD /PT/ R\n"
                  "      END\n"
                  "      SUBROUTINE NEST(P, Y)\n"
                  "      INTERFACE\n"
                  "        SUBROUTINE P(F, Y)\n"
                  "        EXTERNAL F\n"
                  "        INTERFACE\n"
                  "          INTEGER FUNCTION F(Y)\n"
                  "          END FUNCTION\n"
                  "        END INTERFACE\n"
                  "        END SUBROUTINE\n"
                  "      END INTERFACE\n"
                  "      DOUBLE PRECISION Y\n"
                  "      END\n"}},
         {"a.f"},
         H + "void host(void *p, F77_INTEGER *n);\n"
             "/* inner (a.f:13): an internal procedure of host: it has no external name */\n"
             "/* modsub (a.f:19): a procedure of module m: its external name is the "
             "compiler's own */\n"
             "/* typ (a.f:23): TYPE(PAIR) argument T */\n"
             "/* rec (a.f:29): RECORD argument R */\n"
             "void nest(void *p, F77_DOUBLE *y);\n",
         "a.f:13: skipped inner: an internal procedure of host: it has no external name\n"
         "a.f:19: skipped modsub: a procedure of module m: its external name is the "
         "compiler's own\n"
         "a.f:23: skipped typ: TYPE(PAIR) argument T\n"
         "a.f:29: skipped rec: RECORD argument R\n" +
             sum("6 routines in 1 file: 2 written, 4 skipped (2 type not expressible, 1 module "
                 "procedure, 1 internal procedure)"),
         0, {}},
    };
    // In the procedure row a name followed by parentheses is a function only when nothing else
    // explains them: A has dimensions, S(1:2) is a substring, but H is a scalar DOUBLE PRECISION,
    // so H(A(1)) makes it void *. K is merely passed on and stays F77_INTEGER. NEST checks that
    // INTERFACE blocks are counted: the inner END INTERFACE must not close the outer block, and Y
    // gets its type from the declaration after both. The bodies P and F add nothing to the total,
    // which is host, inner, modsub, typ, rec and nest.
    for (const Case &c : cases)
        check(c);
}

// ---------------------------------------------------------------------
// The mapping, shims and the interfaces header

TEST(Protos, Mapping)
{
    // One argument stands for each accepted spelling of a type: the plain name, the name with a
    // byte count, the array form, and the three ways to write a complex type. The list runs over a
    // continuation line, so the order of arguments is tested across the break as well. IRES has no
    // arguments and LRES has a single CHARACTER, which gives the two functions that can return
    // their value directly, INTEGER and LOGICAL, an empty list and a hidden length.
    const std::string map_f =
        "      SUBROUTINE MAP(I, I4, R, R4, D, R8, L, L4, S, IA, DA,\n"
        "     &               CX, ZX, DZ, F)\n"
        "      INTEGER I, IA(*)\n"
        "      INTEGER*4 I4\n"
        "      REAL R\n"
        "      REAL*4 R4\n"
        "      DOUBLE PRECISION D, DA(10, *)\n"
        "      REAL*8 R8\n"
        "      LOGICAL L\n"
        "      LOGICAL*4 L4\n"
        "      CHARACTER*10 S\n"
        "      COMPLEX CX(*)\n"
        "      COMPLEX*16 ZX(*)\n"
        "      DOUBLE COMPLEX DZ\n"
        "      EXTERNAL F\n"
        "      END\n"
        "      INTEGER FUNCTION IRES()\n"
        "      END\n"
        "      LOGICAL FUNCTION LRES(S)\n"
        "      CHARACTER S\n"
        "      END\n";
    // The two outputs place a string's length differently. In the prototypes "int s_size" comes
    // right after "char *s"; in the interfaces header "size_t s_len" comes after the last
    // argument, here behind "void *f". The header also adds an underscore to the name and writes
    // an empty list as (void). With --integer-8 the plain INTEGER and LOGICAL become long, and
    // INTEGER*4 no longer fits F77_INTEGER, so narrow is left out of the prototypes but still
    // declared in the header with int *k. Without the option it is INTEGER*8 that is skipped, as
    // sk2 in the Skips test shows.
    const Case cases[] = {
        {"each row of the mapping, -o and -i",
         {{"a.f", map_f}},
         {"-o", "p.proto", "-i", "i.h", "a.f"},
         "",
         sum("3 routines in 1 file: 3 written, 0 skipped"),
         0,
         {{"p.proto",
           H + cnote("map", "COMPLEX cx; COMPLEX*16 zx, dz") +
               "void map(F77_INTEGER *i, F77_INTEGER *i4, F77_REAL *r, F77_REAL *r4, "
               "F77_DOUBLE *d, F77_DOUBLE *r8, F77_LOGICAL *l, F77_LOGICAL *l4, char *s, "
               "int s_size, F77_INTEGER *ia, F77_DOUBLE *da, F77_REAL *cx, F77_DOUBLE *zx, "
               "F77_DOUBLE *dz, void *f);\n"
               "F77_INTEGER ires();\n"
               "F77_LOGICAL lres(char *s, int s_size);\n"},
          {"i.h", iface("void map_(int *i, int *i4, float *r, float *r4, double *d, double *r8, "
                        "int *l, int *l4, char *s, int *ia, double *da, float *cx, double *zx, "
                        "double *dz, void *f, size_t s_len);\n"
                        "int ires_(void);\n"
                        "int lres_(char *s, size_t s_len);\n")}}},
        {"--integer-8: INTEGER and INTEGER*8 are F77_INTEGER, INTEGER*4 is skipped (C: int)",
         {{"a.f", "      SUBROUTINE WIDE(I, J, L, M)\n"
                  "      INTEGER I\n"
                  "      INTEGER*8 J\n"
                  "      LOGICAL L\n"
                  "      LOGICAL*8 M\n"
                  "      END\n"
                  "      SUBROUTINE NARROW(K)\n"
                  "      INTEGER*4 K\n"
                  "      END\n"
                  "      INTEGER FUNCTION IW(I, S)\n"
                  "      CHARACTER*(*) S\n"
                  "      END\n"}},
         {"--integer-8", "-i", "i.h", "a.f"},
         H + "void wide(F77_INTEGER *i, F77_INTEGER *j, F77_LOGICAL *l, F77_LOGICAL *m);\n"
             "/* narrow (a.f:8): INTEGER*4 argument K */\n"
             "F77_INTEGER iw(F77_INTEGER *i, char *s, int s_size);\n",
         "a.f:8: skipped narrow: INTEGER*4 argument K\n" +
             sum("3 routines in 1 file: 2 written, 1 skipped (1 type not expressible)"),
         0,
         {{"i.h", iface("void wide_(long *i, long *j, long *l, long *m);\n"
                        "void narrow_(int *k);\n"
                        "long iw_(long *i, char *s, size_t s_len);\n")}}},
    };
    // Giving -o moves the prototypes into p.proto, so the first row expects an empty standard
    // output while the summary still goes to standard error. The second row has no -o and mixes
    // both routes: prototypes on standard output, the header in i.h.
    for (const Case &c : cases)
        check(c);
}

// A function whose result is REAL, DOUBLE PRECISION or complex is reached through a generated
// subroutine that calls it and stores the result in one more argument at the end. One run checks
// the three outputs together, since they have to agree on the shim's name, on the name of the
// value argument and on the order of the arguments.
TEST(Protos, Shims)
{
    // The shim for DLNG starts with IMPLICIT NONE, so the types that DLNG itself gets from an
    // IMPLICIT statement have to be spelled out there, one line for each argument. This string
    // builds those twelve lines for the expected s.f.
    std::string lng_decl;
    // The bounds must match the argument list of DLNG in a.f below, ALPHA01 to ALPHA12; a longer
    // list there needs a higher limit here and changes in the expected prototypes, shim and
    // header.
    for (int i = 1; i <= 12; i++) {
        // ALPHA and two digits take seven characters and the terminating null an eighth, so
        // sixteen leave room to spare.
        char n[16];
        // The zero padding keeps the names equal to those in the source: 3 gives ALPHA03, and 12
        // gives ALPHA12.
        snprintf(n, sizeof n, "ALPHA%02d", i);
        // Six leading blanks put the statement in column 7, as the fixed form asks. The explicit
        // std::string is needed because two character pointers cannot be added with +.
        lng_decl += std::string("      DOUBLE PRECISION ") + n + "\n";
    }
    // The second file provokes both name clashes. DDOTSUB is a routine of b.f, so the shim for
    // DDOT becomes DDOTSUB2 although a.f comes first: routine names of the whole run must be known
    // before a shim is named. FV has an argument VAL, so its value goes to VAL2. In ZDOT, F is
    // EXTERNAL with a type: the prototype shows void *f, while the shim must repeat both DOUBLE
    // PRECISION F and EXTERNAL F to pass it on. In the total of seven, shims are not counted.
    const Case c = {
        "REAL, DOUBLE PRECISION, COMPLEX, COMPLEX*16 functions through shims; a name taken "
        "by a routine gets a digit, so does the value's; lines past column 72 continue",
        {{"a.f", "      REAL FUNCTION SNRM(N, X)\n"
                 "      INTEGER N\n"
                 "      REAL X(*)\n"
                 "      END\n"
                 "      DOUBLE PRECISION FUNCTION DDOT(N, X, Y)\n"
                 "      INTEGER N\n"
                 "      DOUBLE PRECISION X(*), Y(*)\n"
                 "      END\n"
                 "      COMPLEX FUNCTION CDOT(N, X)\n"
                 "      INTEGER N\n"
                 "      COMPLEX X(*)\n"
                 "      END\n"
                 "      COMPLEX*16 FUNCTION ZDOT(N, X, T, F)\n"
                 "      INTEGER N\n"
                 "      COMPLEX*16 X(*)\n"
                 "      CHARACTER*(*) T\n"
                 "      EXTERNAL F\n"
                 "      DOUBLE PRECISION F\n"
                 "      END\n"
                 "      DOUBLE PRECISION FUNCTION DLNG(ALPHA01, ALPHA02, ALPHA03, ALPHA04,\n"
                 "     &   ALPHA05, ALPHA06, ALPHA07, ALPHA08, ALPHA09, ALPHA10, ALPHA11,\n"
                 "     &   ALPHA12)\n"
                 "      IMPLICIT DOUBLE PRECISION (A-H,O-Z)\n"
                 "      END\n"},
         {"b.f", "      SUBROUTINE DDOTSUB(A)\n"
                 "      END\n"
                 "      REAL FUNCTION FV(VAL)\n"
                 "      END\n"}},
        {"-s", "s.f", "-i", "i.h", "a.f", "b.f"},
        H + "/* snrm: REAL function, called through snrmsub (value in val) */\n"
            "void snrmsub(F77_INTEGER *n, F77_REAL *x, F77_REAL *val);\n"
            "/* ddot: DOUBLE PRECISION function, called through ddotsub2 (value in val) */\n"
            "void ddotsub2(F77_INTEGER *n, F77_DOUBLE *x, F77_DOUBLE *y, F77_DOUBLE *val);\n"
            "/* cdot: COMPLEX function, called through cdotsub (value in val) */\n" +
            cnote("cdotsub", "COMPLEX x, val") +
            "void cdotsub(F77_INTEGER *n, F77_REAL *x, F77_REAL *val);\n"
            "/* zdot: COMPLEX*16 function, called through zdotsub (value in val) */\n" +
            cnote("zdotsub", "COMPLEX*16 x, val") +
            "void zdotsub(F77_INTEGER *n, F77_DOUBLE *x, char *t, int t_size, void *f, "
            "F77_DOUBLE *val);\n"
            "/* dlng: DOUBLE PRECISION function, called through dlngsub (value in val) */\n"
            "void dlngsub(F77_DOUBLE *alpha01, F77_DOUBLE *alpha02, F77_DOUBLE *alpha03, "
            "F77_DOUBLE *alpha04, F77_DOUBLE *alpha05, F77_DOUBLE *alpha06, F77_DOUBLE *alpha07, "
            "F77_DOUBLE *alpha08, F77_DOUBLE *alpha09, F77_DOUBLE *alpha10, F77_DOUBLE *alpha11, "
            "F77_DOUBLE *alpha12, F77_DOUBLE *val);\n"
            "void ddotsub(F77_REAL *a);\n"
            "/* fv: REAL function, called through fvsub (value in val2) */\n"
            "void fvsub(F77_REAL *val, F77_REAL *val2);\n",
        sum("7 routines in 2 files: 7 written, 0 skipped"),
        0,
        {{"s.f", SH + "\n"
                      "      SUBROUTINE SNRMSUB(N, X, VAL)\n"
                      "      IMPLICIT NONE\n"
                      "      INTEGER N\n"
                      "      REAL X(*)\n"
                      "      REAL VAL\n"
                      "      REAL SNRM\n"
                      "      EXTERNAL SNRM\n"
                      "      VAL = SNRM(N, X)\n"
                      "      END\n"
                      "\n"
                      "      SUBROUTINE DDOTSUB2(N, X, Y, VAL)\n"
                      "      IMPLICIT NONE\n"
                      "      INTEGER N\n"
                      "      DOUBLE PRECISION X(*)\n"
                      "      DOUBLE PRECISION Y(*)\n"
                      "      DOUBLE PRECISION VAL\n"
                      "      DOUBLE PRECISION DDOT\n"
                      "      EXTERNAL DDOT\n"
                      "      VAL = DDOT(N, X, Y)\n"
                      "      END\n"
                      "\n"
                      "      SUBROUTINE CDOTSUB(N, X, VAL)\n"
                      "      IMPLICIT NONE\n"
                      "      INTEGER N\n"
                      "      COMPLEX X(*)\n"
                      "      COMPLEX VAL\n"
                      "      COMPLEX CDOT\n"
                      "      EXTERNAL CDOT\n"
                      "      VAL = CDOT(N, X)\n"
                      "      END\n"
                      "\n"
                      "      SUBROUTINE ZDOTSUB(N, X, T, F, VAL)\n"
                      "      IMPLICIT NONE\n"
                      "      INTEGER N\n"
                      "      COMPLEX*16 X(*)\n"
                      "      CHARACTER*(*) T\n"
                      "      DOUBLE PRECISION F\n"
                      "      EXTERNAL F\n"
                      "      COMPLEX*16 VAL\n"
                      "      COMPLEX*16 ZDOT\n"
                      "      EXTERNAL ZDOT\n"
                      "      VAL = ZDOT(N, X, T, F)\n"
                      "      END\n"
                      "\n"
                      "      SUBROUTINE DLNGSUB(ALPHA01, ALPHA02, ALPHA03, ALPHA04, ALPHA05,\n"
                      "     &ALPHA06, ALPHA07, ALPHA08, ALPHA09, ALPHA10, ALPHA11, ALPHA12,\n"
                      "     &VAL)\n"
                      "      IMPLICIT NONE\n" +
                      lng_decl +
                      "      DOUBLE PRECISION VAL\n"
                      "      DOUBLE PRECISION DLNG\n"
                      "      EXTERNAL DLNG\n"
                      "      VAL = DLNG(ALPHA01, ALPHA02, ALPHA03, ALPHA04, ALPHA05, ALPHA06,\n"
                      "     &ALPHA07, ALPHA08, ALPHA09, ALPHA10, ALPHA11, ALPHA12)\n"
                      "      END\n"
                      "\n"
                      "      SUBROUTINE FVSUB(VAL, VAL2)\n"
                      "      IMPLICIT NONE\n"
                      "      REAL VAL\n"
                      "      REAL VAL2\n"
                      "      REAL FV\n"
                      "      EXTERNAL FV\n"
                      "      VAL2 = FV(VAL)\n"
                      "      END\n"},
         // A function is declared by its own name too, before its shim: a
         // COMPLEX one with a _Complex result, its COMPLEX arguments as the
         // type of their real parts.
         {"i.h", iface("float snrm_(int *n, float *x);\n"
                       "void snrmsub_(int *n, float *x, float *val);\n"
                       "double ddot_(int *n, double *x, double *y);\n"
                       "void ddotsub2_(int *n, double *x, double *y, double *val);\n"
                       "float _Complex cdot_(int *n, float *x);\n"
                       "void cdotsub_(int *n, float *x, float *val);\n"
                       "double _Complex zdot_(int *n, double *x, char *t, void *f, size_t t_len);\n"
                       "void zdotsub_(int *n, double *x, char *t, void *f, double *val, "
                       "size_t t_len);\n"
                       "double dlng_(double *alpha01, double *alpha02, double *alpha03, "
                       "double *alpha04, double *alpha05, double *alpha06, double *alpha07, "
                       "double *alpha08, double *alpha09, double *alpha10, double *alpha11, "
                       "double *alpha12);\n"
                       "void dlngsub_(double *alpha01, double *alpha02, double *alpha03, "
                       "double *alpha04, double *alpha05, double *alpha06, double *alpha07, "
                       "double *alpha08, double *alpha09, double *alpha10, double *alpha11, "
                       "double *alpha12, double *val);\n"
                       "void ddotsub_(float *a);\n"
                       "float fv_(float *val);\n"
                       "void fvsub_(float *val, float *val2);\n")}},
    };
    // The breaks in DLNGSUB follow from column 72. Its first line ends at column 69 after
    // "ALPHA05,", and " ALPHA06," would take it to 78. The next line ends at 68, and " VAL)" would
    // reach 73, one too many, so VAL stands alone on a third line. The assignment stops at column
    // 70 for the same reason. Renaming an argument or the function moves these breaks, and the
    // expected text must then be counted out again.
    check(c);
}

// Without -s a REAL, DOUBLE PRECISION or COMPLEX function has no line in
// the prototypes file, but the interfaces header still declares it (a
// prototypes file written by hand may wrap it).
TEST(Protos, FunctionsWithoutShims)
{
    // The three functions count as skipped, under "without -s", yet the status stays 0 because sub
    // is written. The header has all four routines, each function by its own name with no shim
    // beside it. DNRM shows where the hidden length goes: NORM is the first argument, but norm_len
    // follows a, the last one. The complex result appears as float _Complex, while the COMPLEX
    // argument X is a plain float *.
    const Case c = {"REAL, DOUBLE PRECISION and COMPLEX functions in -i without -s",
                    {{"a.f", "      REAL FUNCTION SLAM(CMACH)\n"
                             "      CHARACTER CMACH\n"
                             "      END\n"
                             "      DOUBLE PRECISION FUNCTION DNRM(NORM, N, A)\n"
                             "      CHARACTER*1 NORM\n"
                             "      INTEGER N\n"
                             "      DOUBLE PRECISION A(*)\n"
                             "      END\n"
                             "      COMPLEX FUNCTION CF(X)\n"
                             "      COMPLEX X\n"
                             "      END\n"
                             "      SUBROUTINE SUB(N)\n"
                             "      INTEGER N\n"
                             "      END\n"}},
                    {"-i", "i.h", "a.f"},
                    H + "/* slam (a.f:1): REAL function: its shim needs -s */\n"
                        "/* dnrm (a.f:4): DOUBLE PRECISION function: its shim needs -s */\n"
                        "/* cf (a.f:9): COMPLEX function: its shim needs -s */\n"
                        "void sub(F77_INTEGER *n);\n",
                    "a.f:1: skipped slam: REAL function: its shim needs -s\n"
                    "a.f:4: skipped dnrm: DOUBLE PRECISION function: its shim needs -s\n"
                    "a.f:9: skipped cf: COMPLEX function: its shim needs -s\n" +
                        sum("4 routines in 1 file: 1 written, 3 skipped (3 without -s)"),
                    0,
                    {{"i.h", iface("float slam_(char *cmach, size_t cmach_len);\n"
                                   "double dnrm_(char *norm, int *n, double *a, size_t norm_len);\n"
                                   "float _Complex cf_(float *x);\n"
                                   "void sub_(int *n);\n")}}};
    // The skipped functions still leave comments in the prototypes on standard output, so a reader
    // of that output learns which routines need -s. The same reasons appear on standard error with
    // the place in front.
    check(c);
}

// ---------------------------------------------------------------------
// Skips

TEST(Protos, Skips)
{
    // The trailing numbers are the lines of a.f that the expected messages cite, so a line added
    // here shifts the ones after it in both texts below. A type that cannot be mapped is cited at
    // its declaration (sk1 at 2), an untyped argument or an unsuitable function at the routine's
    // statement (sk9 at 23, sk5 at 12). The long name stands on a continuation line because it
    // would not fit before column 72 after SUBROUTINE; it is cited at 14, where its statement
    // begins.
    const std::string a_f =
        "      SUBROUTINE SK1(K)\n"                                                       // 1
        "      INTEGER*2 K\n"                                                             // 2
        "      END\n"                                                                     // 3
        "      SUBROUTINE SK2(K)\n"                                                       // 4
        "      INTEGER*8 K\n"                                                             // 5
        "      END\n"                                                                     // 6
        "      SUBROUTINE SK3(L)\n"                                                       // 7
        "      LOGICAL*1 L\n"                                                             // 8
        "      END\n"                                                                     // 9
        "      SUBROUTINE SK4(N, *)\n"                                                    // 10
        "      END\n"                                                                     // 11
        "      CHARACTER*8 FUNCTION SK5(N)\n"                                             // 12
        "      END\n"                                                                     // 13
        "      SUBROUTINE\n"                                                              // 14
        "     &SK6XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX(N)\n"          // 15
        "      END\n"                                                                     // 16
        "      SUBROUTINE SK7(S, S_SIZE)\n"                                               // 17
        "      CHARACTER*(*) S\n"                                                         // 18
        "      INTEGER S_SIZE\n"                                                          // 19
        "      END\n"                                                                     // 20
        "      SUBROUTINE SK8(INT)\n"                                                     // 21
        "      END\n"                                                                     // 22
        "      SUBROUTINE SK9(A)\n"                                                       // 23
        "      IMPLICIT NONE\n"                                                           // 24
        "      END\n"                                                                     // 25
        "      DOUBLE PRECISION FUNCTION SK10(X)\n"                                       // 26
        "      END\n"                                                                     // 27
        "      SUBROUTINE DUP(X)\n"                                                       // 28
        "      END\n"                                                                     // 29
        "      SUBROUTINE SIGNED(X)\n"                                                    // 30
        "      END\n"                                                                     // 31
        "      SUBROUTINE SK11(X)\n"                                                      // 32
        "      REAL*16 X\n"                                                               // 33
        "      END\n";                                                                    // 34
    // In a folder: the place comes before the reason in a comment, since
    // tarnvox ends a comment at the first '/' after its first '*'.
    const std::string b_f = "      SUBROUTINE OTHER(X)\n"
                            "      END\n"
                            "      SUBROUTINE DUP(Y)\n"
                            "      INTEGER Y\n"
                            "      END\n"
                            "      SUBROUTINE SK12(K)\n"
                            "      INTEGER*2 K\n"
                            "      END\n"
                            "      SUBROUTINE SK13(X)\n"
                            "      REAL(KIND=16/2) X\n"
                            "      END\n";
    // Entries follow the order of the sources on the command line, and routines and skip comments
    // are mixed as they come. A reserved word is handled in two ways: as an argument, INT is
    // renamed int_ and sk8 is written; as a routine name, SIGNED leads to a skip. The first DUP
    // wins, and the second one's comment points back to it. The kind 16/2 in sk13 is not worked
    // out, so it counts as unknown, whereas the literal KIND=8 in the Typing test is accepted.
    const std::string text =
        "/* sk1 (a.f:2): INTEGER*2 argument K */\n"
        "/* sk2 (a.f:5): INTEGER*8 argument K */\n"
        "/* sk3 (a.f:8): LOGICAL*1 argument L */\n"
        "/* sk4 (a.f:10): alternate return */\n"
        "/* sk5 (a.f:12): CHARACTER function */\n"
        "/* sk6xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx (a.f:14): name longer than "
        "58 characters */\n"
        "/* sk7 (a.f:19): argument S_SIZE collides with the length of S */\n"
        "void sk8(F77_INTEGER *int_);\n"
        "/* sk9 (a.f:23): argument A has no type */\n"
        "/* sk10 (a.f:26): DOUBLE PRECISION function: its shim needs -s */\n"
        "void dup(F77_REAL *x);\n"
        "/* signed (a.f:30): the name SIGNED is reserved in C */\n"
        "/* sk11 (a.f:33): REAL*16 argument X */\n"
        "void other(F77_REAL *x);\n"
        "/* dup (lib/b.f:3): defined before at a.f:28 */\n"
        "/* sk12 (lib/b.f:7): INTEGER*2 argument K */\n"
        "/* sk13 (lib/b.f:10): REAL(...) argument X */\n";
    // These are the same reasons as in the comments above, with the place first and the word
    // "skipped" before the name. sk8, the first dup and other have no line here because they are
    // written. A change to the wording of a reason has to be made in both strings.
    const std::string err =
        "a.f:2: skipped sk1: INTEGER*2 argument K\n"
        "a.f:5: skipped sk2: INTEGER*8 argument K\n"
        "a.f:8: skipped sk3: LOGICAL*1 argument L\n"
        "a.f:10: skipped sk4: alternate return\n"
        "a.f:12: skipped sk5: CHARACTER function\n"
        "a.f:14: skipped sk6xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx: name longer "
        "than 58 characters\n"
        "a.f:19: skipped sk7: argument S_SIZE collides with the length of S\n"

        "a.f:23: skipped sk9: argument A has no type\n"
        "a.f:26: skipped sk10: DOUBLE PRECISION function: its shim needs -s\n"
        "a.f:30: skipped signed: the name SIGNED is reserved in C\n"
        "a.f:33: skipped sk11: REAL*16 argument X\n"
        "lib/b.f:3: skipped dup: defined before at a.f:28\n"
        "lib/b.f:7: skipped sk12: INTEGER*2 argument K\n"
        "lib/b.f:10: skipped sk13: REAL(...) argument X\n";
    // The total is thirteen routines in a.f and four in lib/b.f, of which sk8, the first dup and
    // other are written. The six types not expressible are those of sk1, sk2, sk3, sk11, sk12 and
    // sk13; with the eight other reasons, one routine each, that makes fourteen. Skips alone do
    // not fail a run, hence status 0. Skips of internal and module procedures are covered in the
    // Typing test.
    const Case c = {"each reason for a skip: a comment, a line on standard error, the summary",
                    {{"a.f", a_f}, {"lib/b.f", b_f}},
                    {"a.f", "lib/b.f"},
                    H + text,
                    err + sum("17 routines in 2 files: 3 written, 14 skipped (1 without -s, "
                              "1 CHARACTER function, 6 type not expressible, 1 alternate return, "
                              "1 untyped, 1 name too long, 1 reserved in C, 1 _size collision, "
                              "1 defined before)"),
                    0,
                    {}};
    check(c);
}

// ---------------------------------------------------------------------
// --only

TEST(Protos, Only)
{
    // Two subroutines and two functions let a selection take one of each kind and leave one of
    // each kind out.
    const std::string a_f = "      SUBROUTINE A1(X)\n"
                            "      END\n"
                            "      SUBROUTINE A2(X)\n"
                            "      END\n"
                            "      DOUBLE PRECISION FUNCTION DDOT(N)\n"
                            "      END\n"
                            "      REAL FUNCTION SDOT(N)\n"
                            "      END\n";
    // Names after --only match without regard to case, so a2 finds A2. The unselected A1 and SDOT
    // are not skips: they get no comment or message, and the total says 2 routines, not 4. In the
    // second row a1 exists, but the unknown nosuch stops the run before p.proto is made. The
    // message starts with the program's name instead of a file and line, since the mistake is not
    // in a source. The rows also cover both spellings, "--only list" and "--only=list".
    const Case cases[] = {
        {"--only: the named routines and their shims",
         {{"a.f", a_f}},
         {"--only", "a2,DDOT", "-s", "s.f", "a.f"},
         H + "void a2(F77_REAL *x);\n"
             "/* ddot: DOUBLE PRECISION function, called through ddotsub (value in val) */\n"
             "void ddotsub(F77_INTEGER *n, F77_DOUBLE *val);\n",
         sum("2 routines in 1 file: 2 written, 0 skipped"),
         0,
         {{"s.f", SH + "\n"
                       "      SUBROUTINE DDOTSUB(N, VAL)\n"
                       "      IMPLICIT NONE\n"
                       "      INTEGER N\n"
                       "      DOUBLE PRECISION VAL\n"
                       "      DOUBLE PRECISION DDOT\n"
                       "      EXTERNAL DDOT\n"
                       "      VAL = DDOT(N)\n"
                       "      END\n"}}},
        {"--only: a name that no source defines is an error, and nothing is written",
         {{"a.f", a_f}},
         {"--only=a1,nosuch", "-o", "p.proto", "a.f"},
         "",
         "tarnvox-protos: --only: no routine nosuch in the sources\n",
         1,
         {}},
    };
    for (const Case &c : cases)
        check(c);
}

// ---------------------------------------------------------------------
// Errors: file:line: message, status 1, no output written or changed

TEST(Protos, Errors)
{
    // Some rows put this text in p.proto before a run that must fail. An output opened and emptied
    // before the sources have been read would lose it, so the run may touch its outputs only after
    // it knows it has succeeded.
    const std::string old = "/* the prototypes of an earlier run */\n";
    const Case cases[] = {
        {"an unreadable file",
         {{"p.proto", old}},
         {"-o", "p.proto", "-s", "s.f", "nosuch.f"},
         "",
         "nosuch.f: cannot read: No such file or directory\n",
         1,
         {}},
        {"a folder given as a source",
         {{"d/x", ""}},
         {"d"},
         "",
         "d: cannot read: Is a directory\n",
         1,
         {}},
        {"an unterminated unit, at the line where it starts",
         {{"a.f", "      SUBROUTINE OK(X)\n"
                  "      END\n"
                  "      SUBROUTINE OPEN(X)\n"
                  "      X = 1\n"},
          {"p.proto", old}},
         {"-o", "p.proto", "a.f"},
         "",
         "a.f:3: SUBROUTINE OPEN has no END statement\n",
         1,
         {}},
        {"a unit left open by the next one",
         {{"a.f", "      INTEGER FUNCTION FIRST(X)\n"
                  "      FIRST = 1\n"
                  "      SUBROUTINE SECOND(Y)\n"
                  "      END\n"}},
         {"-o", "p.proto", "-i", "i.h", "a.f"},
         "",
         "a.f:1: FUNCTION FIRST has no END statement\n",
         1,
         {}},
        {"a declaration that cannot be read",
         {{"a.f", "      SUBROUTINE BAD(X, N)\n"
                  "      INTEGER N\n"
                  "      DOUBLE PRECISION X(N\n"
                  "      END\n"}},
         {"a.f"},
         "",
         "a.f:3: cannot read this type statement\n",
         1,
         {}},
        {"DIMENSION without dimensions, IMPLICIT with a bad range",
         {{"a.f", "      SUBROUTINE BAD(X)\n"
                  "      DIMENSION X\n"
                  "      END\n"},
          {"b.f", "      SUBROUTINE BAD2(X)\n"
                  "      IMPLICIT REAL (Z-A)\n"
                  "      END\n"}},
         {"a.f", "b.f"},
         "",
         "a.f:2: cannot read this DIMENSION statement\n"
         "b.f:2: cannot read this IMPLICIT statement\n",
         1,
         {}},
        {"a SUBROUTINE statement that cannot be read",
         {{"a.f", "      SUBROUTINE BAD(X,\n"
                  "      END\n"}},
         {"a.f"},
         "",
         "a.f:1: cannot read this SUBROUTINE statement\n",
         1,
         {}},
        {"a dummy argument named twice",
         {{"a.f", "      SUBROUTINE TWO(A, B,\n"
                  "     &               A)\n"
                  "      END\n"},
          {"b.f", "      SUBROUTINE ONE(A)\n"
                  "      ENTRY ANOTHER(B, B)\n"
                  "      END\n"}},
         {"a.f", "b.f"},
         "",
         "a.f:1: cannot read this SUBROUTINE statement\n"
         "b.f:2: cannot read this ENTRY statement\n",
         1,
         {}},
        {"an INCLUDE file that is not found, reported in the file that includes it",
         {{"a.f", "      SUBROUTINE INC(X)\n"
                  "      INCLUDE 'x.h'\n"
                  "      END\n"},
          {"x.h", "      INCLUDE 'nope.h'\n"}},
         {"a.f"},
         "",
         "x.h:1: cannot find INCLUDE file 'nope.h'\n",
         1,
         {}},
        {"no routine written: tarnvox needs one prototype at least",
         {{"a.f", "      SUBROUTINE ONLY(K)\n"
                  "      INTEGER*2 K\n"
                  "      END\n"},
          {"b.f", "C     no routine here\n"},
          {"p.proto", old}},
         {"-o", "p.proto", "a.f", "b.f"},
         "",
         "a.f:2: skipped only: INTEGER*2 argument K\n"
         "tarnvox-protos: 1 routine in 2 files: 0 written, 1 skipped (1 type not expressible)\n"
         "tarnvox-protos: no routine written, and tarnvox needs one prototype at least\n",
         1,
         {}},
        {"no source named",
         {},
         {"-o", "p.proto"},
         "",
         "tarnvox-protos: no Fortran source named\nTry 'tarnvox-protos --help'.\n",
         2,
         {}},
        {"one file for two outputs",
         {{"a.f", "      END\n"}},
         {"-o", "x", "-i", "x", "a.f"},
         "",
         "tarnvox-protos: the same file x for two outputs\nTry 'tarnvox-protos --help'.\n",
         2,
         {}},
        {"an unknown option",
         {{"a.f", "      END\n"}},
         {"-x", "a.f"},
         "",
         "tarnvox-protos: unknown option -x\nTry 'tarnvox-protos --help'.\n",
         2,
         {}},
    };
    // Skips are harmless while something is written, but the row with only an INTEGER*2 routine
    // ends with status 1: zero prototypes is an error even though each source could be read. It
    // keeps its skip line and its summary, and the error follows them. In the row where FIRST is
    // left open by SECOND, a single message names FIRST at the line where it starts.
    for (const Case &c : cases)
        check(c);
}

// The version needs no source, so this run has no files to set up and does not go through the
// table.
TEST(Protos, Version)
{
    // Only the arguments and the folder are set; the other fields of the run keep their defaults.
    harness::Run r;
    r.args = {"--version"};
    r.cwd = fs::current_path();
    harness::Result res = harness::run(PROTOS_PATH, r);
    // The whole text is compared, line end included, so a new version number has to be changed
    // here too.
    EXPECT_EQ("tarnvox-protos 1.0.0\n", res.out);
    EXPECT_EQ("", res.err);
    EXPECT_EQ(0, res.status);
}

// A source that is a pipe gives its text once: the routines are written
// from it, not lost to the pass that looks for modules.
TEST(Protos, SourceFromPipe)
{
    // The pipe lives in a folder of its own, so that its name, which the source argument repeats
    // below, cannot meet another file.
    harness::TempDir dir;
    // The suffix matters even for a pipe: .f selects the fixed form, for which the text below is
    // laid out, while .f90 would select the free form.
    fs::path fifo = dir.path / "a.f";
    // Without the pipe the rest has no meaning, so a failure ends the test here.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // Opening a pipe for writing waits until someone opens it for reading. The writer therefore
    // has to be a process of its own, started before the run; in a single process the open would
    // block and the tool would never start.
    pid_t writer = fork();
    // This check must stop the test, not just record a failure: a failed fork gives -1, and kill
    // with -1 further down would signal every process that the user may signal.
    ASSERT_GE(writer, 0);
    // The child never leaves this block. It either exits on an error or stays in the loop until it
    // is killed, so it cannot go on to run the rest of the test a second time.
    if (writer == 0) {
        // REAL X repeats the default type, so the expected prototype is the same with or without
        // that line; what counts here is that the routine is seen at all.
        const char text[] = "      SUBROUTINE A(X)\n      REAL X\n      END\n";
        // This waits until the tool opens the source, which also puts the two processes in step
        // without a signal or a delay.
        int fd = open(fifo.c_str(), O_WRONLY);
        // The size less one leaves out the terminating null, which is not part of the source. The
        // cast avoids comparing a signed count with an unsigned one. A short write counts as a
        // failure, and _exit leaves without running the exit handlers or flushing the buffers
        // inherited from the test process.
        if (fd < 0 || write(fd, text, sizeof text - 1) != (ssize_t)(sizeof text - 1))
            _exit(1);
        // Closing the last writing end is what gives the reader its end of file; while it stayed
        // open, the tool would go on waiting for more text.
        close(fd);
        // A run that opens the pipe a second time would wait for a writer
        // for ever: it gets an empty one, so that the test fails instead.
        for (;;) {
            // The pause keeps the loop from using a whole processor while the tool works, and is
            // still short enough that a second open waits about a twentieth of a second.
            usleep(50000);
            // With O_NONBLOCK the open fails at once when nobody has the pipe open for reading, so
            // the child does not hang here. When there is a reader, it succeeds, and the close
            // that follows gives that reader an empty source.
            fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
        }
    }
    // The parent goes on here with the tool as the reader. The prototypes go to a file, so that
    // standard output can be expected to be empty.
    harness::Run r;
    r.args = {"-o", "p.proto", "a.f"};
    r.cwd = dir.path;
    harness::Result res = harness::run(PROTOS_PATH, r);
    // The loop in the child has no end of its own, so it has to be killed, and only after the run,
    // since the tool depends on it. This also ends a child still waiting in its first open because
    // the tool never opened the pipe.
    kill(writer, SIGKILL);
    // Collecting the child keeps it from staying behind as a zombie for the rest of the test
    // program. It comes before the checks, so no result below can leave the child running.
    waitpid(writer, nullptr, 0);
    EXPECT_EQ("", res.out);
    // One routine written shows that the text reached the pass that reads routines. Had an earlier
    // pass used it up, the total would be zero and the status 1.
    EXPECT_EQ("tarnvox-protos: 1 routine in 1 file: 1 written, 0 skipped\n", res.err);
    EXPECT_EQ(0, res.status);
    EXPECT_EQ(H + "void a(F77_REAL *x);\n", harness::read_file(dir.path / "p.proto"));
}

// A failed write is reported with status 1: to a device that is full, as
// -o or as standard output, also for --help and --version.
TEST(Protos, WriteFailures)
{
    // One source and one run description serve all the steps below. Each step changes just the
    // fields it needs, so the order of the steps matters: a field that is not set again keeps its
    // value from the step before.
    harness::TempDir dir;
    // The source is correct and gives one routine, so a failure below can come only from the
    // output.
    harness::write_file(dir.path / "a.f", "      SUBROUTINE A(X)\n      END\n");
    harness::Run r;
    r.cwd = dir.path;
    // On Linux, /dev/full can be opened for writing, but a write to it fails for lack of space.
    // The error therefore arises after a successful open, which a path that cannot be opened would
    // not test.
    r.args = {"-o", "/dev/full", "a.f"};
    harness::Result res = harness::run(PROTOS_PATH, r);
    EXPECT_EQ("", res.out);
    // The message stands alone: the usual line with the totals is not printed when the prototypes
    // could not be written.
    EXPECT_EQ("tarnvox-protos: /dev/full: cannot write: No space left on device\n", res.err);
    EXPECT_EQ(1, res.status);

    // Without -o the prototypes go to standard output, so the same failure is now met on the other
    // route.
    r.args = {"a.f"};
    r.out = harness::Out::Path;
    // This path stays set for the steps below; the last one goes back to Out::Path and relies on
    // it.
    r.out_path = "/dev/full";
    res = harness::run(PROTOS_PATH, r);
    // The message names standard output where it named the file before. The captured output is not
    // checked here, since it was sent to the device.
    EXPECT_EQ("tarnvox-protos: standard output: cannot write: No space left on device\n", res.err);
    EXPECT_EQ(1, res.status);

    // A closed standard output is a failed write too.
    r.out = harness::Out::Closed;
    // The arguments are still those of the step before. With descriptor 1 closed the write fails
    // with a different error, a bad descriptor, so the reason at the end of the message changes
    // while the rest stays the same.
    res = harness::run(PROTOS_PATH, r);
    EXPECT_EQ("tarnvox-protos: standard output: cannot write: Bad file descriptor\n", res.err);
    EXPECT_EQ(1, res.status);

    // --help and --version lose nothing silently either.
    r.out = harness::Out::Path;
    // Both options print their text without reading a source, so they could end early with status
    // 0 and never notice that the text was lost.
    for (const char *opt : {"--help", "--version"}) {
        // The two passes share their checks, so the trace tells which option a failure belongs to.
        SCOPED_TRACE(opt);
        r.args = {opt};
        res = harness::run(PROTOS_PATH, r);
        EXPECT_EQ("tarnvox-protos: standard output: cannot write: No space left on device\n", res.err);
        EXPECT_EQ(1, res.status);
    }
}

// Runs in one process start from fresh state: options, the open unit and
// the error count of a run do not reach the next.
TEST(Protos, InProcessRunsAreIndependent)
{
    // Here the program's main function is called directly instead of starting the binary, so that
    // anything it keeps in static variables lives on from one call to the next.
    harness::TempDir dir;
    // The paths are absolute because both calls run in the test's own working folder, which is not
    // changed. Both write to the same output, so the text found at the end must come from the
    // second call.
    std::string bad = (dir.path / "bad.f").string(), good = (dir.path / "good.f").string(),
                out = (dir.path / "p.proto").string();
    // This unit has no END, so the first call stops with an error while a unit is still open: the
    // state most likely to leak.
    harness::write_file(bad, "      SUBROUTINE OPEN(S)\n      CHARACTER*1 S\n");
    // The CHARACTER*1 argument is the probe for a leaked option: with --strlen-char1 still in
    // force, s_size would be missing from the prototype.
    harness::write_file(good, "      SUBROUTINE OK(S)\n      CHARACTER*1 S\n      END\n");
    // The list is taken by value because the function inserts into it and hands out pointers to
    // its characters; it lives until the call returns.
    auto run = [](std::vector<std::string> args) {
        // The program name takes the place of argv[0]. It must go in before the pointers are
        // gathered, since inserting moves the strings and would leave earlier pointers invalid.
        args.insert(args.begin(), "tarnvox-protos");
        std::vector<char *> argv;
        // The reference is needed: with a copy, each pointer would refer to a string that is gone
        // after its turn of the loop. Since C++11 the address of the first character also gives a
        // null-terminated text, even for an empty string.
        for (auto &a : args)
            argv.push_back(&a[0]);
        // The closing null pointer follows the rule for argv and is not counted, because argc is
        // taken from args, not from argv.
        argv.push_back(nullptr);
        return protos_main((int)args.size(), argv.data());
    };
    // The first call is meant to fail, so its messages are kept out of the test's own log.
    testing::internal::CaptureStderr();
    // This call must come first: it sets two options, selects a routine named open and ends in an
    // error, all of which the next call has to start without. A leaked --only would make that call
    // fail, since good.f defines no routine open, and a leaked error count would spoil its status.
    EXPECT_EQ(1, run({"--strlen-char1", "--only", "open", "-o", out, bad}));
    EXPECT_EQ(0, run({"-o", out, good}));
    // The text is dropped on purpose, as the Errors test checks such messages. The call is still
    // needed to end the capture and give standard error back.
    testing::internal::GetCapturedStderr();
    // The s_size in the prototype shows that --strlen-char1 was forgotten, and ok standing alone
    // shows that nothing of the open unit was carried over.
    EXPECT_EQ(H + "void ok(char *s, int s_size);\n", harness::read_file(out));
}

} // namespace
