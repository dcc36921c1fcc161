/* Calls the Fortran routines through the generated wrappers. */
#include <stdio.h>

#include "config.h"
#include "routines_f.h"
#include "more_f.h"

/* Passes on the low half of n as the length. Optimized, the register keeps
   its upper half, and the wrapper must still hand on 6, not 0x100000006. */
__attribute__((noipa)) static F77_INTEGER length_of(char *s, long n)
{
    return textlen(s, (int)n);
}

int main(void)
{
    F77_INTEGER a[4] = {3, 1, 4, 1};
    F77_INTEGER n = 4, three = 3;
    F77_DOUBLE x[3] = {1.5, 2.0, -0.25};
    F77_DOUBLE factor = 2.0, v = 7.0;
    F77_REAL r = -1.0f;
    char text[] = "a b  c";

    printf("isum %d\n", (int)isum(a, &n));
    scale(x, &three, &factor);
    printf("scale %.2f %.2f %.2f\n", x[0], x[1], x[2]);
    printf("nblank %d\n", (int)nblank(text, 6));
    printf("textlen %d\n", (int)length_of(text, 0x100000006L));
    printf("ispos %d\n", ispos(&r) ? 1 : 0);
    printf("imax %d\n", (int)imax(a, &n));
    fill(x, &three, &v);
    printf("fill %.1f %.1f %.1f\n", x[0], x[1], x[2]);
    printf("nvowel %d\n", (int)nvowel("education"));
    return 0;
}
