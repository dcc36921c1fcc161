/* Calls the Fortran routines through the generated wrappers. */
#include <stdio.h>

#include "config.h"
#include "routines_f.h"
#include "more_f.h"

/* The wrappers' size variables are int; called through these types, the
   whole 64-bit register or stack slot is filled, upper half set, as a
   caller's register or slot may be. The wrapper must hand on the low half. */
typedef F77_INTEGER (*textlen_dirty)(char *, long);
typedef void (*lens_dirty)(F77_POINTER *, F77_POINTER *, F77_POINTER *,
                           F77_POINTER *, F77_POINTER *, F77_POINTER *,
                           char *, long, char *, long);

/* Leaves ones in the stack where the wrapper's frame will be. */
__attribute__((noinline)) static void dirty_stack(void)
{
    volatile unsigned char junk[8192];
    int k;

    for (k = 0; k < (int)sizeof junk; k++)
        junk[k] = 0xff;
}

int main(void)
{
    F77_INTEGER a[4] = {3, 1, 4, 1};
    F77_INTEGER n = 4, three = 3;
    F77_DOUBLE x[3] = {1.5, 2.0, -0.25};
    F77_DOUBLE factor = 2.0, v = 7.0;
    F77_REAL r = -1.0f;
    char text[] = "a b  c";
    char word[] = "word";
    F77_POINTER la = 0, lb = 0, lc = 0, ld = 0, le = 0, lf = 0;
    volatile textlen_dirty textlen_long = (textlen_dirty)textlen;
    volatile lens_dirty lens_long = (lens_dirty)lens;

    printf("isum %d\n", (int)isum(a, &n));
    scale(x, &three, &factor);
    printf("scale %.2f %.2f %.2f\n", x[0], x[1], x[2]);
    printf("nblank %d\n", (int)nblank(text, 6));
    dirty_stack();
    printf("textlen %d\n", (int)textlen_long(text, (long)0xffffffff00000006UL));
    dirty_stack();
    lens_long(&la, &lb, &lc, &ld, &le, &lf, word, (long)0xffffffff00000004UL,
              text, (long)0xffffffff00000006UL);
    printf("lens %ld %ld\n", (long)la, (long)lb);
    printf("ispos %d\n", ispos(&r) ? 1 : 0);
    printf("imax %d\n", (int)imax(a, &n));
    fill(x, &three, &v);
    printf("fill %.1f %.1f %.1f\n", x[0], x[1], x[2]);
    printf("nvowel %d\n", (int)nvowel("education"));
    return 0;
}
