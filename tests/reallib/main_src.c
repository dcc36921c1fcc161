/* Calls, through the prototypes that tarnvox-protos writes from src/,
   the routines it writes: the one whose arguments are named like C
   keywords, the COMPLEX functions through their shims, and those whose
   data has types of the prototypes file. */
#include <stdio.h>
#include "config.h"
#include "src_f.h"

/* Called back by APPLY: X = 3 X. */
static void triple(F77_DOUBLE *x)
{
    *x *= 3;
}

int main(void)
{
    F77_INTEGER n = 3;
    F77_REAL factor = 1.5f;
    F77_DOUBLE result = 0;
    kwargs(&n, &factor, "abcd", 4, &result);
    printf("kwargs: %.1f\n", result);

    F77_REAL z[2] = {1.5f, -2}, w[2] = {0, 0};
    ctwicesub(z, w);
    printf("ctwicesub: %.1f %.1f\n", w[0], w[1]);
    ctwsub(w, z);
    printf("ctwsub: %.1f %.1f\n", z[0], z[1]);

    F77_DOUBLE zz[2] = {0.5, 8}, ww[2] = {0, 0};
    zswapsub(zz, ww);
    printf("zswapsub: %.1f %.1f\n", ww[0], ww[1]);

    F77_DOUBLE x[5] = {1, 2, 3, 4, 5}, sum = -1;
    F77_INTEGER five = 5, count = -1;
    reset();
    addto(x, &five);
    total(&sum, &count);
    printf("addto, total: %.1f %d\n", sum, (int)count);

    apply((void *)triple, x, &n);
    printf("apply(triple): %.1f %.1f %.1f %.1f\n", x[0], x[1], x[2], x[3]);
    return 0;
}
