/* The routines of fdef_routines.f as a Fortran compiler on x86-64 Linux
   defines them (gfortran, flang-new): lower-case names with a trailing
   underscore, every argument by address, and after all other arguments
   one size_t length per CHARACTER argument. Forced into the compile of
   the wrappers, so that each call passes its lengths 64 bits wide.
   INTEGER and LOGICAL are int, INTEGER*8 is long. */
#ifndef FDEF_INTERFACES_H
#define FDEF_INTERFACES_H

#include <stddef.h>

void fscal_(int *i, float *r, double *d, int *l, long *p, int *ci,
            float *cf, double *cd);
void farr_(int *n, int *ia, float *ra, double *da, int *la, long *pa,
           int *ca, float *fa, double *xa);
void fvals_(int *i, float *r, int *k, float *q, int *l, long *p,
            double *out);
void flenr_(long *n, char *s, size_t s_len);
void flens_(long *a, long *b, long *c, long *d, long *e, long *f, char *s,
            char *t, size_t s_len, size_t t_len);
int frevs_(char *s, size_t s_len);
int frevt_(char *t, size_t t_len);
int ftwo_(char *a, char *b, int *k, size_t a_len, size_t b_len);
void fbefor_(char *s, int *n, size_t s_len);
void fvoid_(int *k);
void fnone_(int *k);
int fint_(int *k);
float freal_(float *x);
int flogic_(int *k);
int fcint_(int *i);
float fcflt_(float *x);
long fptr_(long *p, int *n);
void freset_(void);
int fcount_(void);

#endif
