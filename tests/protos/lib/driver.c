/* Calls every routine of the fixture library through the wrappers that
   tarnvox generated from the prototypes that tarnvox-protos wrote, and
   prints what comes back; expected.txt holds the values worked by hand. */
#include <stdio.h>
#include <string.h>

#include "config.h"
#include "lib_f.h"

/* The callbacks, with the Fortran routines' view of their arguments:
   every argument by address. */
static void rhs(F77_INTEGER *n, F77_DOUBLE *t, F77_DOUBLE *y, F77_DOUBLE *dy)
{
    (void)n;
    (void)t;
    /* The slopes depend on y[0] alone: an explicit Euler step of 0.1 would multiply y[0] by 0.9
       and add 0.2 to y[1]. */
    dy[0] = -y[0];
    dy[1] = 2.0;
}

static F77_DOUBLE square(F77_DOUBLE *x) { return *x * *x; }

static void show(F77_DOUBLE *x) { printf("apply: %.6f\n", *x); }

/* The comparison is strict, so exactly 1.5 is not selected. */
static F77_LOGICAL above(F77_DOUBLE *x) { return *x > 1.5 ? 1 : 0; }

int main(void)
{
    F77_INTEGER n, incx, lda, m;
    F77_DOUBLE alpha, v, t, h, a, b;
    F77_REAL r;

    /* vecops.f */
    F77_DOUBLE x6[6] = {1, 2, 3, 4, 5, 6};
    /* Scalars go by address, so constants need variables too; n is shared by later calls and must
       be set again whenever the count changes. */
    n = 3;
    alpha = 2;
    incx = 2;
    dscale(&n, &alpha, x6, &incx);
    printf("dscale: %.1f %.1f %.1f %.1f %.1f %.1f\n", x6[0], x6[1], x6[2], x6[3], x6[4], x6[5]);
    F77_DOUBLE x4[4] = {1.5, 2.5, -1, 3};
    n = 4;
    dsumsub(&n, x4, &v);
    printf("dsum: %.6f\n", v);
    v = -2;
    printf("ispos(-2): %s\n", ispos(&v) ? "true" : "false");
    v = 0.5;
    printf("ispos(0.5): %s\n", ispos(&v) ? "true" : "false");
    /* -7 and 7 tie in magnitude, so the index printed also shows how a tie is settled; n is still
       4. */
    F77_DOUBLE y4[4] = {1, -7, 3, 7};
    printf("imaxab: %d\n", (int)imaxab(&n, y4));

    /* cplx.f */
    F77_DOUBLE za[2] = {0, 1}, zx[4] = {1, 2, 3, -1}, zy[4] = {2, 0, 0, 1}, zv[2];
    /* n counts complex elements: zx holds 1+2i and 3-i in four doubles. zscal2 comes last because
       its result is read back from zx. */
    n = 2;
    zdotu2sub(&n, zx, zy, zv);
    printf("zdotu2: (%.6f, %.6f)\n", zv[0], zv[1]);
    zscal2(&n, za, zx);
    printf("zscal2: (%.6f, %.6f) (%.6f, %.6f)\n", zx[0], zx[1], zx[2], zx[3]);
    F77_REAL c[2] = {3, -4};
    scabssub(c, &r);
    printf("scabs: %.6f\n", (double)r);

    /* text.f */
    char s[] = "Hello, world";
    /* strlen leaves out the terminating NUL, so s remains printable as a C string. */
    upcase(s, (int)strlen(s));
    printf("upcase: %s\n", s);
    char pad[] = "abc   ";
    printf("lentrm: %d\n", (int)lentrm(pad, (int)strlen(pad)));
    F77_DOUBLE am[6] = {1, 4, 2, 5, 3, 6}, xv[3] = {1, 1, 1}, yv[3];
    m = 2;
    n = 3;
    /* Fortran stores by columns: with lda 2, am is the matrix with rows 1 2 3 and 4 5 6. */
    lda = 2;
    matvec("N", &m, &n, am, &lda, xv, yv);
    printf("matvec N: %.1f %.1f\n", yv[0], yv[1]);
    xv[0] = 1;
    xv[1] = 2;
    matvec("T", &m, &n, am, &lda, xv, yv);
    printf("matvec T: %.1f %.1f %.1f\n", yv[0], yv[1], yv[2]);
    v = 3.25;
    setv(&v);
    /* Cleared so that a printed 3.25 can only come from getv. */
    v = 0;
    getv(&v);
    printf("getv: %.6f\n", v);

    /* ode.f */
    F77_DOUBLE y[2] = {1, 0};
    F77_INTEGER steps = 10;
    n = 2;
    t = 0;
    h = 0.1;
    euler((void *)rhs, &n, y, &t, &h, &steps);
    printf("euler: t %.6f y %.6f %.6f\n", t, y[0], y[1]);
    a = 0;
    b = 1;
    n = 4;
    trapzsub((void *)square, &a, &b, &n, &v);
    printf("trapz: %.6f\n", v);

    /* apply.f */
    F77_DOUBLE xs[3] = {0.5, 2, 4};
    n = 3;
    apply((void *)show, xs, &n);
    /* xs is changed in place, so nsel below works on the values left here. */
    twice(xs, &n);
    printf("twice: %.1f %.1f %.1f\n", xs[0], xs[1], xs[2]);
    printf("nsel: %d\n", (int)nsel((void *)above, xs, &n));
    v = 1.5;
    printf("sel(1.5): %s\n", sel(&v) ? "true" : "false");
    v = 0.5;
    printf("sel(0.5): %s\n", sel(&v) ? "true" : "false");
    return 0;
}
