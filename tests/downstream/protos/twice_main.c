/* Calls the one routine of callback.f that twice.proto names. */
#include <stdio.h>
#include "config.h"
#include "twice_f.h"

int main(void)
{
    F77_DOUBLE x[3] = {1.5, -2, 4};
    F77_INTEGER n = 3;
    twice(x, &n);
    printf("twice: %g %g %g\n", x[0], x[1], x[2]);
    return 0;
}
