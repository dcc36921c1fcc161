/* Calls the free-form and fixed-form routines of src/ through their
   wrappers. */
#include "config.h"
#include <stdio.h>
#include "mixed_f.h"

int main(void)
{
    F77_INTEGER n = 3, k = 0;
    F77_DOUBLE a = 2.0;
    F77_DOUBLE x[3] = {1.0, -2.0, 3.0};
    F77_DOUBLE y[3] = {0.5, 0.5, 0.5};
    dscalx(&n, &a, x);
    daxpyf(&n, &a, x, y);
    dclip(&n, y, &k);
    printf("x: %.1f %.1f %.1f\n", x[0], x[1], x[2]);
    printf("y: %.1f %.1f %.1f (%d clipped)\n", y[0], y[1], y[2], (int)k);
    return 0;
}
