/*
 * Calls Fortran routines through their C wrappers and prints the results.
 */
#include <stdio.h>

#include "config.h"
#include "solve_f.h"

int main(void)
{
    F77_DOUBLE x[3] = {1.5, 2.0, 4.0};
    F77_INTEGER n = 3;
    F77_DOUBLE f = 2.0, sum;
    char text[] = "C calls Fortran by name";

    scale(x, &n, &f);
    totalsub(x, &n, &sum);
    printf("scale: %g %g %g\n", x[0], x[1], x[2]);
    printf("total: %g\n", sum);
    /* The length leaves out the closing NUL: 24 - 1 = 23. */
    printf("nwords: %d\n", (int)nwords(text, (int)sizeof text - 1));
    return 0;
}
