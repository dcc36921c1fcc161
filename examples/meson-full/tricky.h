/* The routines of tricky.f as gfortran and flang-new define them on
   x86-64 Linux: every argument by address, a size_t length per CHARACTER
   argument at the end; a COMPLEX argument as the address of its real
   part, a COMPLEX result as C's _Complex type. */
#include <stddef.h>

float _Complex ctwice_(float *z);
double _Complex zswap_(double *z);
void ctwsub_(float *z, float *w);
void kwargs_(int *int_, float *const_, char *char_, double *double_, size_t char_len);
void scaled_(double *x);
