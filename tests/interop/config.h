/* Fortran types of gfortran on Linux (LP64), for the interoperability
   tests.  The generated wrapper sources include this file first. */
#ifndef INTEROP_CONFIG_H
#define INTEROP_CONFIG_H

#include <stdint.h>

typedef int F77_INTEGER;       /* INTEGER */
typedef float F77_REAL;        /* REAL */
typedef double F77_DOUBLE;     /* DOUBLE PRECISION */
typedef int F77_LOGICAL;       /* LOGICAL: .TRUE. is 1, .FALSE. is 0 */
typedef intptr_t F77_POINTER;  /* INTEGER*8: as wide as an address */

#endif
