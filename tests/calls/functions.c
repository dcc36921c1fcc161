/*
 * Scales a number in place and counts vowels, keeping no state between calls.
 */
#include "functions.h"

void cscale(F77_REAL *x, F77_INTEGER *k)
{
    *x *= (F77_REAL)*k;
}

F77_INTEGER cvowels(const char *s, int n)
{
    F77_INTEGER count = 0;
    /* Only n ends the scan, not a NUL; zero or less gives 0. */
    for (int i = 0; i < n; i++)
        switch (s[i]) {
        case 'a': case 'e': case 'i': case 'o': case 'u':
        case 'A': case 'E': case 'I': case 'O': case 'U':
            count++;
        }
    return count;
}
