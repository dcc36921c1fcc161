// tarnvox-protos: the interfaces header (-i) declares every routine that C
// can declare, also those that the prototypes file leaves out; arguments
// named like a word of C are renamed, never skipped; --keep-going leaves
// out a source that cannot be read; INCLUDE files through -I, and skips
// told at the file and line of the statement that causes them. Each row:
// the files of a run, its arguments, and the whole standard output,
// standard error, status and files after it, written from the rules.
#include <gtest/gtest.h>

#include "harness.h"
#include "protos_check.h"

namespace {

using namespace protos_check;

// A name of 59 characters, one more than the prototypes file takes, and
// the same in lower case, as C has it.
const std::string LONG_NAME = "LONG" + std::string(55, 'X');
// 4 + 55 is 59, against the limit of 58 in the skip message. Both constants need the same count of
// x, since the source is written with one and the expected texts with the other. Only the
// prototypes file leaves the routine out; the interfaces header declares it with its underscore.
const std::string LONG_LOWER = "long" + std::string(55, 'x');

// The last row follows names that are already taken. The result of RF would be result_rf, but an
// argument has that name, so it becomes result_rf_. Its length would then be result_rf__len, which
// is the other argument's name, so it becomes result_rf__len_. The arguments keep their own names,
// and the length of S comes last, after all of them.
TEST(ProtosIface, KindsThatOnlyCDeclares)
{
    // The number behind each line is the one the messages give, so a line put in the middle moves
    // all later ones. A skip for an argument points at its declaration (kinds at 2, still at 34),
    // a skip for a result at the FUNCTION statement, and untyp, whose A has no declaration, at 38.
    // The long name stands on a continuation line because in one line the statement would reach
    // column 79, past the 72 that the fixed form reads; its message gives 41, where the statement
    // starts.
    const std::string a_f =
        "      SUBROUTINE KINDS(I1, I2, I8, L1, L2, L8, B, N)\n" // 1
        "      INTEGER*1 I1\n"                                   // 2
        "      INTEGER*2 I2\n"                                   // 3
        "      INTEGER*8 I8\n"                                   // 4
        "      LOGICAL*1 L1\n"                                   // 5
        "      LOGICAL*2 L2\n"                                   // 6
        "      LOGICAL*8 L8\n"                                   // 7
        "      BYTE B\n"                                         // 8
        "      END\n"                                            // 9
        "      CHARACTER*8 FUNCTION CF(I)\n"                     // 10
        "      INTEGER*8 I\n"                                    // 11
        "      END\n"                                            // 12
        "      CHARACTER*(*) FUNCTION CG(S, N)\n"                // 13
        "      CHARACTER*(*) S\n"                                // 14
        "      END\n"                                            // 15
        "      COMPLEX FUNCTION CS(N, Z)\n"                      // 16
        "      COMPLEX Z(*)\n"                                   // 17
        "      END\n"                                            // 18
        "      COMPLEX*16 FUNCTION ZS(N, Z)\n"                   // 19
        "      COMPLEX*16 Z\n"                                   // 20
        "      END\n"                                            // 21
        "      DOUBLE COMPLEX FUNCTION DZ()\n"                   // 22
        "      END\n"                                            // 23
        "      INTEGER*2 FUNCTION I2F(K)\n"                      // 24
        "      INTEGER*2 K\n"                                    // 25
        "      END\n"                                            // 26
        "      LOGICAL*1 FUNCTION L1F()\n"                       // 27
        "      END\n"                                            // 28
        "      INTEGER*8 FUNCTION I8F()\n"                       // 29
        "      END\n"                                            // 30
        "      BYTE FUNCTION BF()\n"                             // 31
        "      END\n"                                            // 32
        "      SUBROUTINE STILL(X, Y)\n"                         // 33
        "      REAL*16 X\n"                                      // 34
        "      END\n"                                            // 35
        "      SUBROUTINE ALT(N, *)\n"                           // 36
        "      END\n"                                            // 37
        "      SUBROUTINE UNTYP(A)\n"                            // 38
        "      IMPLICIT NONE\n"                                  // 39
        "      END\n"                                            // 40
        "      SUBROUTINE\n"                                     // 41
        "     &" + LONG_NAME + "(N)\n"                           // 42
        "      END\n"                                            // 43
        "      SUBROUTINE PLAIN(N)\n"                            // 44
        "      END\n";                                           // 45
    // Used in three expected texts: the comment in the prototypes file, the message on standard
    // error and the declaration in i.h.
    const std::string &lname = LONG_LOWER;
    // The first summary adds up as 3 without -s (cs, zs, dz), 2 CHARACTER functions (cf, cg), 6
    // types (kinds, i2f, l1f, i8f, bf, still), 1 alternate return, 1 untyped and 1 long name: 14
    // skipped, and plain makes 15. The header declares 12 of the 15, all but still, alt and untyp.
    // A routine is told once, for the first cause: w4 has both an INTEGER*4 and a LOGICAL*4
    // argument, and just I4 is named.
    const Case cases[] = {
        {"INTEGER*1, *2, *8, LOGICAL*1, *2, *8, BYTE, CHARACTER, COMPLEX and DOUBLE COMPLEX "
         "results, a long name: comments in -o, prototypes in -i; REAL*16, an alternate return "
         "and an untyped argument in neither",
         {{"a.f", a_f}},
         {"-i", "i.h", "a.f"},
         H + "/* kinds (a.f:2): INTEGER*1 argument I1 */\n"
             "/* cf (a.f:10): CHARACTER function */\n"
             "/* cg (a.f:13): CHARACTER function */\n"
             "/* cs (a.f:16): COMPLEX function: its shim needs -s */\n"
             "/* zs (a.f:19): COMPLEX*16 function: its shim needs -s */\n"
             "/* dz (a.f:22): DOUBLE COMPLEX function: its shim needs -s */\n"
             "/* i2f (a.f:24): INTEGER*2 function */\n"
             "/* l1f (a.f:27): LOGICAL*1 function */\n"
             "/* i8f (a.f:29): INTEGER*8 function */\n"
             "/* bf (a.f:31): BYTE function */\n"
             "/* still (a.f:34): REAL*16 argument X */\n"
             "/* alt (a.f:36): alternate return */\n"
             "/* untyp (a.f:38): argument A has no type */\n"
             "/* " + lname + " (a.f:41): name longer than 58 characters */\n"
             "void plain(F77_INTEGER *n);\n",
         "a.f:2: skipped kinds: INTEGER*1 argument I1\n"
         "a.f:10: skipped cf: CHARACTER function\n"
         "a.f:13: skipped cg: CHARACTER function\n"
         "a.f:16: skipped cs: COMPLEX function: its shim needs -s\n"
         "a.f:19: skipped zs: COMPLEX*16 function: its shim needs -s\n"
         "a.f:22: skipped dz: DOUBLE COMPLEX function: its shim needs -s\n"
         "a.f:24: skipped i2f: INTEGER*2 function\n"
         "a.f:27: skipped l1f: LOGICAL*1 function\n"
         "a.f:29: skipped i8f: INTEGER*8 function\n"
         "a.f:31: skipped bf: BYTE function\n"
         "a.f:34: skipped still: REAL*16 argument X\n"
         "a.f:36: skipped alt: alternate return\n"
         "a.f:38: skipped untyp: argument A has no type\n"
         "a.f:41: skipped " + lname + ": name longer than 58 characters\n" +
             sum("15 routines in 1 file: 1 written, 14 skipped (3 without -s, "
                 "2 CHARACTER function, 6 type not expressible, 1 alternate return, 1 untyped, "
                 "1 name too long)"),
         0,
         {{"i.h", iface("void kinds_(signed char *i1, short *i2, long *i8, int_fast8_t *l1, "
                        "int_least16_t *l2, long *l8, signed char *b, int *n);\n"
                        "void cf_(char *result_cf, size_t result_cf_len, long *i);\n"
                        "void cg_(char *result_cg, size_t result_cg_len, char *s, int *n, "
                        "size_t s_len);\n"
                        "float _Complex cs_(int *n, float *z);\n"
                        "double _Complex zs_(int *n, double *z);\n"
                        "double _Complex dz_(void);\n"
                        "short i2f_(short *k);\n"
                        "int_fast8_t l1f_(void);\n"
                        "long i8f_(void);\n"
                        "signed char bf_(void);\n"
                        "void " + lname + "_(int *n);\n"
                        "void plain_(int *n);\n")}}},
        {"--integer-8: INTEGER and LOGICAL are long, INTEGER*4 and LOGICAL*4 int, "
         "a CHARACTER function's arguments follow",
         {{"a.f", "      SUBROUTINE W4(I4, L4, I, L, I8, L1)\n" // 1
                  "      INTEGER*4 I4\n"                        // 2
                  "      LOGICAL*4 L4\n"                        // 3
                  "      LOGICAL L\n"                           // 4
                  "      INTEGER*8 I8\n"                        // 5
                  "      LOGICAL*1 L1\n"                        // 6
                  "      END\n"                                 // 7
                  "      INTEGER*4 FUNCTION IF4()\n"            // 8
                  "      END\n"                                 // 9
                  "      CHARACTER*1 FUNCTION C1(N)\n"          // 10
                  "      END\n"                                 // 11
                  "      LOGICAL FUNCTION OK8(N)\n"             // 12
                  "      END\n"}},                              // 13
         {"--integer-8", "-o", "p.proto", "-i", "i.h", "a.f"},
         "",
         "a.f:2: skipped w4: INTEGER*4 argument I4\n"
         "a.f:8: skipped if4: INTEGER*4 function\n"
         "a.f:10: skipped c1: CHARACTER function\n" +
             sum("4 routines in 1 file: 1 written, 3 skipped (1 CHARACTER function, "
                 "2 type not expressible)"),
         0,
         {{"p.proto", H + "/* w4 (a.f:2): INTEGER*4 argument I4 */\n"
                          "/* if4 (a.f:8): INTEGER*4 function */\n"
                          "/* c1 (a.f:10): CHARACTER function */\n"
                          "F77_LOGICAL ok8(F77_INTEGER *n);\n"},
          {"i.h", iface("void w4_(int *i4, int *l4, long *i, long *l, long *i8, int_fast8_t *l1);\n"
                        "int if4_(void);\n"
                        "void c1_(char *result_c1, size_t result_c1_len, long *n);\n"
                        "long ok8_(long *n);\n")}}},
        {"the name of a CHARACTER function's result and its length are free of the arguments'",
         {{"a.f", "      CHARACTER*(*) FUNCTION RF(RESULT_RF, RESULT_RF__LEN, S)\n"
                  "      CHARACTER*(*) S\n"
                  "      END\n"
                  "      SUBROUTINE ONE(X)\n"
                  "      END\n"}},
         {"-i", "i.h", "a.f"},
         H + "/* rf (a.f:1): CHARACTER function */\n"
             "void one(F77_REAL *x);\n",
         "a.f:1: skipped rf: CHARACTER function\n" +
             sum("2 routines in 1 file: 1 written, 1 skipped (1 CHARACTER function)"),
         0,
         {{"i.h", iface("void rf_(char *result_rf_, size_t result_rf__len_, float *result_rf, "
                        "float *result_rf__len, char *s, size_t s_len);\n"
                        "void one_(float *x);\n")}}},
    };
    // The first and third rows have no -o, so their prototypes come on standard output and check()
    // hands that text to tarnvox -f; for the second it takes p.proto from the files made. Either
    // way the comments left for skipped routines go through tarnvox too.
    for (const Case &c : cases)
        check(c);
}

// An argument named like a word of C gets a '_' behind in every prototype,
// and its CHARACTER length follows the new name; more '_' where another
// argument has the name already. The shim is Fortran, where the names are
// free, and keeps them.
TEST(ProtosIface, ArgumentsNamedLikeCWords)
{
    const std::string a_f =
        "      SUBROUTINE FPCOSP(M, X, CONST, CHAR, INT, INT_)\n"      // 1
        "      CHARACTER*(*) CHAR\n"                                  // 2
        "      DOUBLE PRECISION CONST\n"                              // 3
        "      END\n"                                                 // 4
        "      DOUBLE PRECISION FUNCTION DK(DOUBLE, BOOL, N)\n"       // 5
        "      DOUBLE PRECISION DOUBLE\n"                             // 6
        "      LOGICAL BOOL\n"                                        // 7
        "      END\n"                                                 // 8
        "      SUBROUTINE CS(CHAR, CHAR_SIZE)\n"                      // 9
        "      CHARACTER*(*) CHAR\n"                                  // 10
        "      INTEGER CHAR_SIZE\n"                                   // 11
        "      END\n"                                                 // 12
        "      SUBROUTINE CZ(CHAR, CHAR__SIZE)\n"                     // 13
        "      CHARACTER*(*) CHAR\n"                                  // 14
        "      INTEGER CHAR__SIZE\n"                                  // 15
        "      END\n"                                                 // 16
        "      SUBROUTINE CX(SIGNED, NULLPTR, TYPEOF, ALIGNAS,\n"     // 17
        "     &  STATIC_ASSERT, THREAD_LOCAL, CONSTEXPR, FALSE,\n"    // 18
        "     &  TYPEOF_UNQUAL, ALIGNOF, SIZE_T, INT_FAST8_T)\n"      // 19
        "      COMPLEX SIGNED\n"                                      // 20
        "      END\n";                                                // 21
    // cz is skipped only for the prototypes file, where the length would be char__size; in i.h the
    // length is char__len, so cz_ is declared there. The skip message keeps the Fortran names,
    // CHAR__SIZE and CHAR, while the note before cx has the renamed signed_. The shim of DK
    // declares INTEGER N although the source does not, because the shim says IMPLICIT NONE and
    // every name in it then needs a type.
    const Case c = {
        "C words as arguments: -o, -i and the shim; a collision after the rename",
        {{"a.f", a_f}},
        {"-o", "p.proto", "-s", "s.f", "-i", "i.h", "a.f"},
        "",
        "a.f:15: skipped cz: argument CHAR__SIZE collides with the length of CHAR\n" +
            sum("5 routines in 1 file: 4 written, 1 skipped (1 _size collision)"),
        0,
        {{"p.proto",
          H + "void fpcosp(F77_INTEGER *m, F77_REAL *x, F77_DOUBLE *const_, char *char_, "
              "int char__size, F77_INTEGER *int__, F77_INTEGER *int_);\n"
              "/* dk: DOUBLE PRECISION function, called through dksub (value in val) */\n"
              "void dksub(F77_DOUBLE *double_, F77_LOGICAL *bool_, F77_INTEGER *n, "
              "F77_DOUBLE *val);\n"
              "void cs(char *char_, int char__size, F77_INTEGER *char_size);\n"
              "/* cz (a.f:15): argument CHAR__SIZE collides with the length of CHAR */\n" +
              cnote("cx", "COMPLEX signed_") +
              "void cx(F77_REAL *signed_, F77_INTEGER *nullptr_, F77_REAL *typeof_, "
              "F77_REAL *alignas_, F77_REAL *static_assert_, F77_REAL *thread_local_, "
              "F77_REAL *constexpr_, F77_REAL *false_, F77_REAL *typeof_unqual_, "
              "F77_REAL *alignof_, F77_REAL *size_t_, F77_INTEGER *int_fast8_t_);\n"},
         {"s.f", SH + "\n"
                      "      SUBROUTINE DKSUB(DOUBLE, BOOL, N, VAL)\n"
                      "      IMPLICIT NONE\n"
                      "      DOUBLE PRECISION DOUBLE\n"
                      "      LOGICAL BOOL\n"
                      "      INTEGER N\n"
                      "      DOUBLE PRECISION VAL\n"
                      "      DOUBLE PRECISION DK\n"
                      "      EXTERNAL DK\n"
                      "      VAL = DK(DOUBLE, BOOL, N)\n"
                      "      END\n"},
         {"i.h", iface("void fpcosp_(int *m, float *x, double *const_, char *char_, int *int__, "
                       "int *int_, size_t char__len);\n"
                       "double dk_(double *double_, int *bool_, int *n);\n"
                       "void dksub_(double *double_, int *bool_, int *n, double *val);\n"
                       "void cs_(char *char_, int *char_size, size_t char__len);\n"
                       "void cz_(char *char_, int *char__size, size_t char__len);\n"
                       "void cx_(float *signed_, int *nullptr_, float *typeof_, float *alignas_, "
                       "float *static_assert_, float *thread_local_, float *constexpr_, "
                       "float *false_, float *typeof_unqual_, float *alignof_, float *size_t_, "
                       "int *int_fast8_t_);\n")}}};
    // With status 0 and a p.proto made, check() also passes the renamed arguments through tarnvox
    // -f, which must accept them without a message. The shim and i.h are compared as text.
    check(c);
}

// --keep-going: a source that cannot be read is told as always, then in
// one line of its own, and its routines are left out, also those read
// before the error; the others are written with status 0.
TEST(ProtosIface, KeepGoing)
{
    // Each file that fails does so in its own way: b.f in a statement after a good routine, d.f in
    // an INCLUDE, e.f90 in the free form, f.f at a missing END after a good routine. GC is in both
    // b.f and c.f with different arguments, so the result shows which one was kept: gc with
    // F77_INTEGER *n comes from c.f, and F77_REAL *y would mean that b.f had leaked in. Later rows
    // pick a.f and b.f as files[0] and files[1], so those two must stay first.
    const Files files = {
        {"a.f", "      SUBROUTINE GA(X)\n"
                "      END\n"},
        {"b.f", "      SUBROUTINE GC(Y)\n"
                "      END\n"
                "      SUBROUTINE BAD(X,\n"
                "      END\n"},
        {"c.f", "      SUBROUTINE GC(N)\n"
                "      END\n"},
        {"d.f", "      SUBROUTINE GD(X)\n"
                "      INCLUDE 'none.h'\n"
                "      END\n"},
        {"e.f90", "subroutine ge(x\nend subroutine\n"},
        {"f.f", "      SUBROUTINE GF(X)\n"
                "      END\n"
                "      SUBROUTINE OPEN(X)\n"
                "      X = 1\n"},
        {"g.f", "      SUBROUTINE GG(K)\n"
                "      INTEGER*2 K\n"
                "      END\n"},
    };
    // What the run without --keep-going prints: all five errors, in the order of the sources, so
    // it does not stop at the first one. There is no "not read" line, no skip message for gg and
    // no summary. The last line ends in the system's text for a file that does not exist.
    const std::string errors = "b.f:3: cannot read this SUBROUTINE statement\n"
                               "d.f:2: cannot find INCLUDE file 'none.h'\n"
                               "e.f90:1: cannot read this SUBROUTINE statement\n"
                               "f.f:3: SUBROUTINE OPEN has no END statement\n"
                               "nosuch.f: cannot read: No such file or directory\n";
    // nosuch.f is named here but is not among the files, so the run meets a source it cannot open.
    // It stands before g.f so that a readable source still follows it. Messages and prototypes
    // come out in this order: ga, gc, then gg.
    const std::vector<std::string> sources = {"a.f", "b.f", "c.f", "d.f", "e.f90",
                                              "f.f", "nosuch.f", "g.f"};
    // This list and the next one differ in --keep-going alone, so any difference between the first
    // two rows comes from that option.
    std::vector<std::string> keep = {"--keep-going", "-o", "p.proto", "-i", "i.h"};
    // The sources go in behind the options, in their own order, which the expected messages rely
    // on.
    keep.insert(keep.end(), sources.begin(), sources.end());
    // The same outputs are asked for as in the other list, so that the row can show that neither
    // p.proto nor i.h is left after a failure.
    std::vector<std::string> stop = {"-o", "p.proto", "-i", "i.h"};
    stop.insert(stop.end(), sources.begin(), sources.end());
    // Of the 8 sources 5 are left out, which leaves a.f, c.f and g.f: 3 routines in 3 files, with
    // ga and gc written and gg skipped but declared in i.h. GF and the GC of b.f are good
    // routines, yet they are not counted, since their sources failed further down. Leaving sources
    // out does not by itself make the status 1; having no routine at all does, as in the third
    // row. In the last row ga was read, but bad belongs to a source left out, so --only fails and
    // not even ga is printed.
    const Case cases[] = {
        {"--keep-going: every source that cannot be read is left out, the rest written",
         files,
         keep,
         "",
         "b.f:3: cannot read this SUBROUTINE statement\n"
         "tarnvox-protos: b.f: not read, its routines are left out\n"
         "d.f:2: cannot find INCLUDE file 'none.h'\n"
         "tarnvox-protos: d.f: not read, its routines are left out\n"
         "e.f90:1: cannot read this SUBROUTINE statement\n"
         "tarnvox-protos: e.f90: not read, its routines are left out\n"
         "f.f:3: SUBROUTINE OPEN has no END statement\n"
         "tarnvox-protos: f.f: not read, its routines are left out\n"
         "nosuch.f: cannot read: No such file or directory\n"
         "tarnvox-protos: nosuch.f: not read, its routines are left out\n"
         "g.f:2: skipped gg: INTEGER*2 argument K\n" +
             sum("3 routines in 3 files: 2 written, 1 skipped (1 type not expressible)"),
         0,
         {{"p.proto", H + "void ga(F77_REAL *x);\n"
                          "void gc(F77_INTEGER *n);\n"
                          "/* gg (g.f:2): INTEGER*2 argument K */\n"},
          {"i.h", iface("void ga_(float *x);\n"
                        "void gc_(int *n);\n"
                        "void gg_(short *k);\n")}}},
        {"without --keep-going the same sources fail, and nothing is written",
         files, stop, "", errors, 1, {}},
        {"--keep-going with no source read: no routine written",
         {files[1]},
         {"--keep-going", "-o", "p.proto", "b.f"},
         "",
         "b.f:3: cannot read this SUBROUTINE statement\n"
         "tarnvox-protos: b.f: not read, its routines are left out\n" +
             sum("0 routines in 0 files: 0 written, 0 skipped") +
             "tarnvox-protos: no routine written, and tarnvox needs one prototype at least\n",
         1,
         {}},
        {"--keep-going: --only still needs its routines, and one of a source left out is not",
         {files[0], files[1]},
         {"--keep-going", "--only", "ga,bad", "a.f", "b.f"},
         "",
         "b.f:3: cannot read this SUBROUTINE statement\n"
         "tarnvox-protos: b.f: not read, its routines are left out\n"
         "tarnvox-protos: --only: no routine bad in the sources\n",
         1,
         {}},
    };
    // The three rows with status 1 list no files made, so check() finds a p.proto or i.h left
    // behind as a difference in the snapshot. Only the first row goes on to the tarnvox run.
    for (const Case &c : cases)
        check(c);
}

// INCLUDE files: beside the including file (an INCLUDE file itself), then
// in the -I folders in order; a skip is told at the file and line of the
// declaration that causes it, also in an INCLUDE file.
TEST(ProtosIface, IncludeThroughDashI)
{
    const Case c = {
        "INCLUDE in another folder through -I, nested, and a skip told in the INCLUDE file",
        {{"src/a.f", "      SUBROUTINE INC(K, M, N)\n"
                     "      INCLUDE 'decl.h'\n"
                     "      END\n"
                     "      SUBROUTINE INC2(J)\n"
                     "      INCLUDE 'last.h'\n"
                     "      END\n"},
         {"inc1/decl.h", "      INCLUDE 'more.h'\n"
                         "      DOUBLE PRECISION K\n"},
         {"inc1/more.h", "      LOGICAL M\n"},
         {"inc2/more.h", "      REAL M\n"},
         {"inc2/last.h", "C     the kind of J\n"
                         "      INTEGER*2 J\n"}},
        {"-I", "inc2", "-I", "inc1", "-i", "i.h", "src/a.f"},
        H + "void inc(F77_DOUBLE *k, F77_LOGICAL *m, F77_INTEGER *n);\n"
            "/* inc2 (inc2/last.h:2): INTEGER*2 argument J */\n",
        "inc2/last.h:2: skipped inc2: INTEGER*2 argument J\n" +
            sum("2 routines in 1 file: 1 written, 1 skipped (1 type not expressible)"),
        0,
        {{"i.h", iface("void inc_(double *k, int *m, int *n);\n"
                       "void inc2_(short *j);\n")}}};
    // The files lie in folders here, so check() also expects an entry "<dir>" for src, inc1 and
    // inc2 beside the files themselves. i.h is written in the folder of the run, not beside
    // src/a.f.
    check(c);
}

} // namespace
