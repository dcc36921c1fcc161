/* Calls one routine of MINPACK and two of FITPACK through the wrappers
   written from their sources. */
#include <stdio.h>
#include "config.h"
#include "fitpack_f.h"
#include "minpack_f.h"

int main(void)
{
    /* ENORM, a DOUBLE PRECISION function, through its shim: the
       Euclidean norm of (1, 2, 2). */
    F77_INTEGER n = 3;
    F77_DOUBLE v[3] = {1, 2, 2}, norm = 0;
    enormsub(&n, v, &norm);
    printf("enorm: %.6f\n", norm);

    /* FPBACK solves [2 1; 0 4] c = (5, 8); A holds the diagonal in its
       first column and the band above it in the second. */
    F77_DOUBLE a[4] = {2, 4, 1, 0}, z[2] = {5, 8}, c[2] = {0, 0};
    F77_INTEGER two = 2, k = 2, nest = 2;
    fpback(a, z, &two, &k, c, &nest);
    printf("fpback: %.6f %.6f\n", c[0], c[1]);

    /* SPLEV: the linear spline with knots 0, 0, 1, 1 and coefficients
       1, 3 is 1 + 2x. */
    F77_DOUBLE t[4] = {0, 0, 1, 1}, coef[4] = {1, 3, 0, 0};
    F77_DOUBLE x[3] = {0.25, 0.5, 1}, y[3] = {0, 0, 0};
    F77_INTEGER nk = 4, degree = 1, m = 3, e = 0, ier = -1;
    splev(t, &nk, coef, &degree, x, y, &m, &e, &ier);
    printf("splev: %.6f %.6f %.6f ier %d\n", y[0], y[1], y[2], (int)ier);
    return 0;
}
