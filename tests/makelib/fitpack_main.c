/* Calls FITPACK's splev through the wrappers of the whole library: the
   spline of degree 1 on the knots 0 0 1 2 2 with the coefficients 0 1 4 is
   the broken line through (0, 0), (1, 1) and (2, 4). */
#include <stdio.h>
#include "config.h"
#include "wrappers.h"

int main(void)
{
    F77_DOUBLE t[5] = {0, 0, 1, 2, 2}, c[5] = {0, 1, 4, 0, 0};
    F77_DOUBLE x[3] = {0.5, 1.5, 2}, y[3] = {-1, -1, -1};
    F77_INTEGER n = 5, k = 1, m = 3, e = 0, ier = -1;
    splev(t, &n, c, &k, x, y, &m, &e, &ier);
    printf("splev: ier %d, y %.2f %.2f %.2f\n", (int)ier, y[0], y[1], y[2]);
    return 0;
}
