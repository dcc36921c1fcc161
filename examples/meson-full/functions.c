/* C functions that the Fortran driver calls through the generated wrappers. */
#include "functions.h"

F77_INTEGER cupcount(char *s, int s_size)
{
    F77_INTEGER n = 0;
    for (int i = 0; i < s_size; i++)
        if (s[i] >= 'A' && s[i] <= 'Z')
            n++;
    return n;
}

void cdouble(F77_DOUBLE *x, F77_INTEGER *n)
{
    for (F77_INTEGER i = 0; i < *n; i++)
        x[i] *= 2.0;
}

F77_INTEGER cadd(int a, int b)
{
    return a + b;
}
