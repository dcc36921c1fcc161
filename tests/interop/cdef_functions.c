/* C functions called from Fortran (cdef_driver.F) through the wrappers
   generated from cdef.proto.  Each one changes or returns what shows that
   every argument arrived: values, addresses, and for character arguments
   their length and their text. */
#include <string.h>
#include "config.h"

/* Every scalar changes in its own way. */
void cscal(F77_INTEGER *i, F77_REAL *r, F77_DOUBLE *d, F77_LOGICAL *l,
           F77_POINTER *p, int *ci, float *cf, double *cd)
{
    *i += 1;
    *r *= 2.0f;
    *d /= 2.0;
    *l = !*l;
    *p += 8;
    *ci = -*ci;
    *cf += 0.5f;
    *cd *= 4.0;
}

/* Element k (Fortran index k + 1) of every array changes by k + 1. */
void carr(F77_INTEGER *n, F77_INTEGER *ia, F77_REAL *ra, F77_DOUBLE *da,
          F77_LOGICAL *la, F77_POINTER *pa, int *ca, float *fa, double *xa)
{
    int k;
    for (k = 0; k < *n; k++) {
        ia[k] += k + 1;
        ra[k] *= k + 1;
        da[k] -= k + 1;
        la[k] = !la[k];
        pa[k] *= 2;
        ca[k] = ca[k] * 10 + (k + 1);
        fa[k] += k + 1;
        xa[k] /= k + 1;
    }
}

/* The values are copied out. */
void cvals(int i, float r, F77_INTEGER k, F77_REAL q, F77_LOGICAL l,
           F77_POINTER p, F77_DOUBLE *out)
{
    out[0] = i;
    out[1] = r;
    out[2] = k;
    out[3] = q;
    out[4] = l ? 1.0 : 0.0;
    out[5] = (double)p;
}

static void reverse(char *s, int n)
{
    int i;
    for (i = 0; i < n / 2; i++) {
        char c = s[i];
        s[i] = s[n - 1 - i];
        s[n - 1 - i] = c;
    }
}

/* Reverses the s_size characters of s. */
F77_INTEGER crevs(char *s, int s_size)
{
    reverse(s, s_size);
    return s_size;
}

/* t has no size variable: the caller ends its text with a NUL. */
F77_INTEGER cstrln(char *t)
{
    return (F77_INTEGER)strlen(t);
}

F77_INTEGER ctwo(char *a, char *b, int b_size, F77_INTEGER *k)
{
    reverse(b, b_size);
    *k *= 10;
    return 100 * (F77_INTEGER)strlen(a) + b_size;
}

/* Fills s as a Fortran assignment would: the text, then blanks up to the
   length. */
void cbefor(F77_INTEGER s_size, char *s, F77_INTEGER *n)
{
    static const char text[] = "c-side";
    int i;
    for (i = 0; i < s_size; i++)
        s[i] = i < (int)sizeof text - 1 ? text[i] : ' ';
    *n = s_size;
}

void cvoid(F77_INTEGER *k) { *k += 1; }

void cnone(F77_INTEGER *k) { *k *= 3; }

F77_INTEGER cint(F77_INTEGER *k) { return 7 * *k; }

F77_REAL cquart(F77_REAL *x) { return *x / 4.0f; }

F77_LOGICAL clogic(F77_INTEGER k) { return k > 0; }

int ccint(int i) { return i - 100; }

float ccflt(float x) { return x * 2.5f; }

/* p is an address: the result is the address of the n-th F77_INTEGER
   after it. */
F77_POINTER cptr(F77_POINTER *p, F77_INTEGER n)
{
    return *p + n * (F77_POINTER)sizeof(F77_INTEGER);
}

static F77_INTEGER counter;

void creset(void) { counter = 0; }

F77_INTEGER ccount(void) { return ++counter; }
