/* Calls every routine of callback.f and complex.f that C can call,
   through wrappers of prototypes that tarnvox-protos wrote. */
#include <stdio.h>
#include "config.h"
#include "callback_f.h"
#include "complex_f.h"

/* Called back by APPLY: X = -X. */
static void negate(F77_DOUBLE *x, F77_INTEGER *n)
{
    for (F77_INTEGER i = 0; i < *n; i++)
        x[i] = -x[i];
}

int main(void)
{
    F77_DOUBLE x[3] = {1.5, -2, 4};
    F77_INTEGER n = 3;
    apply((void *)negate, x, &n);
    printf("apply(negate): %g %g %g\n", x[0], x[1], x[2]);
    twice(x, &n);
    printf("twice: %g %g %g\n", x[0], x[1], x[2]);
    F77_DOUBLE sum = 0;
    dsumsub(x, &n, &sum);
    printf("dsum: %g\n", sum);
    printf("nblank: %d\n", (int)nblank("a b c ", 6));
    F77_DOUBLE z[4] = {1, 2, 3, 4};
    F77_INTEGER two = 2;
    zrot90(z, &two);
    printf("zrot90: %g %g %g %g\n", z[0], z[1], z[2], z[3]);
    printf("isneg: %s %s\n", isneg(&x[0]) ? "yes" : "no", isneg(&x[1]) ? "yes" : "no");
    F77_INTEGER a = -3, b = 7;
    printf("imax2: %d\n", (int)imax2(&a, &b));
    return 0;
}
