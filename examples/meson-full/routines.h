/* The routines of routines.f as gfortran and flang-new define them on
   x86-64 Linux: every argument by address, a size_t length per CHARACTER
   argument at the end. */
#include <stddef.h>

int isum_(int *a, int *n);
void scale_(double *x, int *n, double *factor);
int nblank_(char *text, size_t text_len);
int textlen_(char *text, size_t text_len);
int ispos_(float *x);
void lens_(long *a, long *b, long *c, long *d, long *e, long *f,
           char *s, char *t, size_t s_len, size_t t_len);
