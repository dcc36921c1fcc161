/* Calls MINPACK's enorm, the Euclidean norm, through the shim and the
   wrappers of the whole library: the norm of (3, 4, 12) is 13. */
#include <stdio.h>
#include "config.h"
#include "wrappers.h"

int main(void)
{
    F77_DOUBLE x[3] = {3, 4, 12}, norm = -1;
    F77_INTEGER n = 3;
    enormsub(&n, x, &norm);
    printf("enorm: %.6f\n", norm);
    return 0;
}
