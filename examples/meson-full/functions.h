/* The C functions of functions.c, as Fortran calls them. */
#include "config.h"

F77_INTEGER cupcount(char *s, int s_size);
void cdouble(F77_DOUBLE *x, F77_INTEGER *n);
F77_INTEGER cadd(int a, int b);
