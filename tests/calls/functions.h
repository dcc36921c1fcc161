/* A small C library that Fortran calls: its own header. */
#include "config.h"

/* Multiplies *x by *k. */
void cscale(F77_REAL *x, F77_INTEGER *k);

/* The number of vowels among the first n characters of s. */
F77_INTEGER cvowels(const char *s, int n);
