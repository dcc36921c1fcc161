/* C side of detect_check.  Everything platform-dependent comes from the
   config header, used as the wrappers that tarnvox generates use it: the
   external name of a Fortran routine is its name followed by "_" under
   APPEND_FOR and the name alone otherwise; a character argument is its
   text pointer, and its length an int behind all the other arguments
   (ST_BY_EXTRA_LEN); every other argument goes by address, with the
   F77_* types.  Prints one line per wrong value and ends with status 1,
   or prints "detect check: all values as expected". */
#include "config.h"

#include <stdio.h>
#include <string.h>

#ifndef ST_BY_EXTRA_LEN
#error "config.h does not define ST_BY_EXTRA_LEN"
#endif
#ifndef PROTOTYPES
#error "config.h does not define PROTOTYPES"
#endif

#ifdef APPEND_FOR
#define FORTRAN_NAME(name) name##_
#else
#define FORTRAN_NAME(name) name
#endif

/* The Fortran routines of routines.f. */
void FORTRAN_NAME(dtsum)(F77_INTEGER *a, F77_INTEGER *n, F77_REAL *x,
                         F77_DOUBLE *d, F77_LOGICAL *l, char *s,
                         F77_INTEGER *r, int s_len);
void FORTRAN_NAME(dtcall)(F77_INTEGER *k);
void FORTRAN_NAME(dtpeek)(F77_POINTER *p, F77_DOUBLE *v);

/* The C functions that routines.f calls. */
void FORTRAN_NAME(dtnote)(char *s, F77_INTEGER *k, int s_len);
void FORTRAN_NAME(dtderef)(F77_POINTER *p, F77_DOUBLE *v);

static int failures;

static void expect(int ok, const char *what)
{
    if (!ok) {
        printf("wrong: %s\n", what);
        failures++;
    }
}

/* What DTCALL passed to dtnote. */
static int note_len = -1;
static char note_text[16];
static F77_INTEGER note_k;

void FORTRAN_NAME(dtnote)(char *s, F77_INTEGER *k, int s_len)
{
    note_len = s_len;
    if (s_len > 0 && s_len < (int)sizeof note_text)
        memcpy(note_text, s, (size_t)s_len);
    note_k = *k;
}

void FORTRAN_NAME(dtderef)(F77_POINTER *p, F77_DOUBLE *v)
{
    *v = *(F77_DOUBLE *)*p;
}

int main(void)
{
    F77_INTEGER a[4];
    F77_INTEGER n = 4;
    F77_INTEGER r[3] = {0, 0, 0};
    F77_INTEGER k = 42;
    F77_REAL x = 1.5f;
    F77_DOUBLE d = 1.25;
    F77_DOUBLE target = 6.5;
    F77_DOUBLE got = 0.0;
    F77_LOGICAL l = 0; /* .FALSE. */
    F77_POINTER p;
    char s[] = "hello";

    a[0] = 1;
    a[1] = 20;
    a[2] = 300;
    a[3] = 4000;
    FORTRAN_NAME(dtsum)(a, &n, &x, &d, &l, s, r, 5);
    expect(r[0] == 4321, "INTEGER array sum (R(1) should be 4321)");
    expect(r[1] == 5, "LEN of the character argument (R(2) should be 5)");
    expect(r[2] == 1, "text of the character argument (R(3) should be 1)");
    expect(x == 3.0f, "REAL doubled (X should be 3.0)");
    expect(d == 3.75, "DOUBLE PRECISION tripled (D should be 3.75)");
    expect(l != 0, "LOGICAL negated (L should be .TRUE.)");
    expect(strcmp(s, "Jello") == 0, "character argument written (S should be Jello)");

    FORTRAN_NAME(dtcall)(&k);
    expect(note_len == 7, "length of the character constant passed to C (should be 7)");
    expect(memcmp(note_text, "fortran", 7) == 0, "text passed to C (should be fortran)");
    expect(note_k == 42, "INTEGER passed back to C (should be 42)");

    expect(sizeof(F77_POINTER) == sizeof(void *), "F77_POINTER as wide as an address");
    p = (F77_POINTER)&target;
    FORTRAN_NAME(dtpeek)(&p, &got);
    expect(got == 6.5, "address through F77_POINTER and back (V should be 6.5)");

    if (failures != 0)
        return 1;
    printf("detect check: all values as expected\n");
    return 0;
}
