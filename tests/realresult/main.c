/*
 * Passes 1.5 to half by address and prints the returned value.
 */
#include <stdio.h>

#include "config.h"
#include "half_f.h"

int main(void)
{
    F77_REAL x = 1.5f;

    printf("half: %.4f\n", (double)half(&x));
    return 0;
}
