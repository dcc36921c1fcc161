/* C calls the routines of tricky.f through the wrappers of tricky.proto. */
#include <stdio.h>
#include "config.h"
#include "tricky_f.h"

int main(void)
{
    F77_INTEGER n = 3;
    F77_REAL factor = 1.5f;
    F77_DOUBLE result = 0;
    kwargs(&n, &factor, "abcd", 4, &result);
    printf("kwargs 3 1.5 abcd: %.1f\n", result);

    F77_REAL z[2] = {1.5f, -2}, w[2] = {0, 0};
    ctwsub(z, w);
    printf("ctwsub 1.5-2i: %.1f %.1f\n", w[0], w[1]);

    F77_DOUBLE x = 4;
    scaled(&x);
    printf("scaled 4: %.1f\n", x);
    return 0;
}
