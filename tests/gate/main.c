/*
 * Calls scale and label, then prints the array and the length.
 */
#include "config.h"
#include "lib_f.h"
#include <stdio.h>

int main(void)
{
    F77_DOUBLE x[3] = {1.0, 2.0, 3.5};
    F77_DOUBLE f = 2.0;
    F77_INTEGER n = 3, len = 0;
    scale(x, &n, &f);
    /* 5 leaves out the terminating NUL. */
    label("seven", 5, &len);
    printf("scale: %.1f %.1f %.1f\nlabel: %d\n", x[0], x[1], x[2], (int)len);
    return 0;
}
