/* Calls the Fortran routines of fdef_routines.f by their own names; the
   generated header turns each call into a call of its wrapper.  Checks
   every value that the routines are written to produce, reports each
   wrong one, and exits with status 1 if there was any. */
#include <stdio.h>
#include <string.h>
#include "config.h"
#include "fdef.h"

static int failures = 0;

#define CHECK(cond)                                                  \
    do {                                                             \
        if (!(cond)) {                                               \
            fprintf(stderr, "%s:%d: wrong value: %s\n", __FILE__,    \
                    __LINE__, #cond);                                \
            failures++;                                              \
        }                                                            \
    } while (0)

#define N 5

static void scalars(void)
{
    F77_INTEGER i = 41;
    F77_REAL r = 1.25f;
    F77_DOUBLE d = 3.0;
    F77_LOGICAL l = 0;
    F77_POINTER p = ((F77_POINTER)1 << 40) + 3;
    int ci = 17;
    float cf = 2.0f;
    double cd = -1.5;

    fscal(&i, &r, &d, &l, &p, &ci, &cf, &cd);
    CHECK(i == 42);
    CHECK(r == 2.5f);
    CHECK(d == 1.5);
    CHECK(l == 1);
    CHECK(p == ((F77_POINTER)1 << 40) + 11);
    CHECK(ci == -17);
    CHECK(cf == 2.5f);
    CHECK(cd == -6.0);

    fscal(&i, &r, &d, &l, &p, &ci, &cf, &cd);
    CHECK(l == 0);
}

static void arrays(void)
{
    F77_INTEGER n = N, ia[N];
    F77_REAL ra[N];
    F77_DOUBLE da[N];
    F77_LOGICAL la[N];
    F77_POINTER pa[N];
    int ca[N];
    float fa[N];
    double xa[N];
    int k;

    for (k = 0; k < N; k++) {
        ia[k] = 100 * k;
        ra[k] = 0.5f;
        da[k] = 10.0;
        la[k] = k % 2;
        pa[k] = ((F77_POINTER)1 << 33) + k;
        ca[k] = k;
        fa[k] = -0.25f;
        xa[k] = 12.0;
    }
    farr(&n, ia, ra, da, la, pa, ca, fa, xa);
    /* Fortran index K is C index k + 1. */
    for (k = 0; k < N; k++) {
        CHECK(ia[k] == 100 * k + (k + 1));
        CHECK(ra[k] == 0.5f * (k + 1));
        CHECK(da[k] == 10.0 - (k + 1));
        CHECK(la[k] == !(k % 2));
        CHECK(pa[k] == (((F77_POINTER)1 << 33) + k) * 2);
        CHECK(ca[k] == 10 * k + (k + 1));
        CHECK(fa[k] == -0.25f + (k + 1));
        CHECK(xa[k] == 12.0 / (k + 1));
    }
}

static void values(void)
{
    F77_DOUBLE out[6];
    F77_POINTER p = ((F77_POINTER)1 << 40) + 5;

    fvals(12, 2.5f, -7, 0.75f, 1, p, out);
    CHECK(out[0] == 12.0);
    CHECK(out[1] == 2.5);
    CHECK(out[2] == -7.0);
    CHECK(out[3] == 0.75);
    CHECK(out[4] == 1.0);
    CHECK(out[5] == (double)p);

    fvals(0, -1.0f, 65536, 1e-3f, 0, -p, out);
    CHECK(out[0] == 0.0);
    CHECK(out[1] == -1.0);
    CHECK(out[2] == 65536.0);
    CHECK(out[3] == (double)1e-3f);
    CHECK(out[4] == 0.0);
    CHECK(out[5] == -(double)p);
}

static void characters(void)
{
    char s[] = "abcdefgh";
    char t[] = "hello";
    char a[] = "xyz";
    char b[] = "123456";
    char u[] = "##########";
    F77_INTEGER k = 4, n = -1;

    /* Only the first s_size characters are the argument. */
    CHECK(frevs(s, 5) == 5);
    CHECK(strcmp(s, "edcbafgh") == 0);

    /* Without a size variable the length is strlen. */
    CHECK(frevt(t) == 5);
    CHECK(strcmp(t, "olleh") == 0);

    /* a by strlen, b by b_size. */
    CHECK(ftwo(a, b, 4, &k) == 3 * 100 + 4);
    CHECK(strcmp(a, "zyx") == 0);
    CHECK(strcmp(b, "432156") == 0);
    CHECK(k == 40);

    /* The size variable stands first; the routine pads to the length. */
    fbefor(9, u, &n);
    CHECK(n == 9);
    CHECK(memcmp(u, "fortran  #", 11) == 0);
}

/* The wrapper's size variable is an int; these types make the call fill
   the whole 64-bit register or stack slot, upper half set, as a caller's
   own register or slot may be. The wrapper must hand on the low half. */
typedef void (*flenr_dirty)(F77_POINTER *, char *, long);
typedef void (*flens_dirty)(F77_POINTER *, F77_POINTER *, F77_POINTER *,
                            F77_POINTER *, F77_POINTER *, F77_POINTER *,
                            char *, long, char *, long);
#define DIRTY(n) ((long)(0xffffffff00000000UL | (n)))

/* Leaves ones in the stack below its caller, where the wrapper's frame and
   its outgoing arguments will be. */
__attribute__((noinline)) static void dirty_stack(void)
{
    volatile unsigned char junk[8192];
    int k;

    for (k = 0; k < (int)sizeof junk; k++)
        junk[k] = 0xff;
}

static void lengths(void)
{
    char s[] = "abcd";
    char t[] = "uvwxyz";
    F77_POINTER n = 0, a = 0, b = 0, c = 10, d = 20, e = 30, f = 40;
    volatile flenr_dirty lenr = (flenr_dirty)flenr;
    volatile flens_dirty lens = (flens_dirty)flens;

    flenr(&n, s, 3);
    CHECK(n == 3);
    dirty_stack();
    lenr(&n, s, DIRTY(4));
    CHECK(n == 4);
    dirty_stack();
    lens(&a, &b, &c, &d, &e, &f, s, DIRTY(4), t, DIRTY(6));
    CHECK(a == 4);
    CHECK(b == 6);
    CHECK(c == 11 && d == 22 && e == 33 && f == 44);
    dirty_stack();
    lens(&a, &b, &c, &d, &e, &f, t, 5, s, 2);
    CHECK(a == 5);
    CHECK(b == 2);
}

static void returns(void)
{
    F77_INTEGER k = 5;
    F77_REAL x = 3.0f;
    F77_INTEGER ia[4];

    fvoid(&k);
    CHECK(k == 6);
    fnone(&k);
    CHECK(k == 18);
    CHECK(fint(&k) == 126);
    CHECK(freal(&x) == 0.75f);
    CHECK(flogic(3) == 1);
    CHECK(flogic(-3) == 0);
    CHECK(fcint(1) == -99);
    CHECK(fcflt(-2.0f) == -5.0f);
    {
        F77_POINTER p = (F77_POINTER)&ia[0];
        CHECK(fptr(&p, 3) == (F77_POINTER)&ia[3]);
    }

    freset();
    CHECK(fcount() == 1);
    CHECK(fcount() == 2);
    freset();
    CHECK(fcount() == 1);
}

int main(void)
{
    scalars();
    arrays();
    values();
    characters();
    lengths();
    returns();
    if (failures != 0) {
        fprintf(stderr, "%d wrong values\n", failures);
        return 1;
    }
    printf("C called every Fortran routine: all values as expected.\n");
    return 0;
}
