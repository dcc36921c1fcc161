/* C functions that Fortran calls through the wrappers that tarnvox -c
   generates from c_functions.proto: what Fortran 77 has no routine for. */
#include <ctype.h>
#include <stdlib.h>
#include "c_functions.h"

static int compare(const void *p, const void *q)
{
    F77_REAL x = *(const F77_REAL *)p, y = *(const F77_REAL *)q;
    return (x > y) - (x < y);
}

void csort(F77_REAL *x, int n)
{
    qsort(x, (size_t)n, sizeof *x, compare);
}

/* A Fortran text is not NUL-terminated: text_size is its length. */
F77_INTEGER cupper(char *text, int text_size)
{
    F77_INTEGER changed = 0;
    int i;
    for (i = 0; i < text_size; i++) {
        int c = toupper((unsigned char)text[i]);
        if (c != text[i]) {
            text[i] = (char)c;
            changed++;
        }
    }
    return changed;
}

F77_INTEGER cwords(char *text, int text_size)
{
    F77_INTEGER words = 0;
    int i;
    for (i = 0; i < text_size; i++)
        if (text[i] != ' ' && (i == 0 || text[i - 1] == ' '))
            words++;
    return words;
}
