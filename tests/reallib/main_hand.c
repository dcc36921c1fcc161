/* Calls every routine of hand.proto through its wrapper and prints what
   each gives back. */
#include <stdio.h>
#include "config.h"
#include "hand_f.h"

/* Called back by APPLY: X = 3 X. */
static void triple(F77_DOUBLE *x)
{
    *x *= 3;
}

int main(void)
{
    /* Five characters plus the terminator: greet is told the length is 5, so word[5] stays zero
       for the %s below. */
    char word[6] = "-----";
    greet(word, 5);
    printf("greet: %s\n", word);

    F77_INTEGER n = 3;
    F77_REAL factor = 1.5f;
    F77_DOUBLE result = 0;
    kwargs(&n, &factor, "abcd", 4, &result);
    printf("kwargs: %.1f\n", result);

    F77_REAL z[2] = {1.5f, -2}, w[2] = {0, 0};
    ctwsub(z, w);
    printf("ctwsub: %.1f %.1f\n", w[0], w[1]);

    /* The cast comes before the shift because 1 << 40 overflows a 32-bit int; cut to 32 bits, a
       would become 0. */
    F77_POINTER a = (F77_POINTER)1 << 40, b = 5, c = 0;
    add8(&a, &b, &c);
    printf("add8: %lld\n", (long long)c);

    short k[3] = {7, -300, 0};
    /* n is still the 3 set for kwargs, matching the lengths of k, l and bytes. */
    neg2(k, &n);
    printf("neg2: %d %d %d\n", k[0], k[1], k[2]);

    unsigned char l[3] = {1, 0, 1};
    flip1(l, &n);
    printf("flip1: %d %d %d\n", l[0], l[1], l[2]);

    signed char bytes[3] = {1, -2, 100};
    F77_INTEGER s = 0;
    bsum(bytes, &n, &s);
    printf("bsum: %d\n", (int)s);

    F77_DOUBLE x[5] = {1, 2, 3, 4, 5}, sum = -1;
    F77_INTEGER five = 5, count = -1;
    reset();
    addto(x, &five);
    total(&sum, &count);
    printf("addto, total: %.1f %d\n", sum, (int)count);

    /* x has five elements but n is 3, so printing x[3] shows whether tripling stopped after x[2]. */
    apply((void *)triple, x, &n);
    printf("apply(triple): %.1f %.1f %.1f %.1f\n", x[0], x[1], x[2], x[3]);
    return 0;
}
