/* The routines of more.f, as routines.h declares those of routines.f. */
#include <stddef.h>

int imax_(int *a, int *n);
void fill_(double *x, int *n, double *v);
int nvowel_(char *word, size_t word_len);
