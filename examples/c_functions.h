/* The C functions of c_functions.c, as Fortran calls them. */
#include "config.h"

/* Sorts x(1..n) into ascending order. */
void csort(F77_REAL *x, int n);

/* Upper-cases the text in place; returns how many letters changed. */
F77_INTEGER cupper(char *text, int text_size);

/* Counts the words (runs of characters other than blanks) of the text. */
F77_INTEGER cwords(char *text, int text_size);
