/* Fortran types for gcc and gfortran on Linux.  The wrapper sources that
   tarnvox generates include this file first; the platform symbols
   (APPEND_FOR, ST_BY_EXTRA_LEN, PROTOTYPES) come from the compile line. */
#ifndef CONFIG_H
#define CONFIG_H

#include <stdint.h>

typedef int F77_INTEGER;       /* INTEGER */
typedef float F77_REAL;        /* REAL */
typedef double F77_DOUBLE;     /* DOUBLE PRECISION */
typedef int F77_LOGICAL;       /* LOGICAL: .TRUE. is 1, .FALSE. is 0 */
typedef intptr_t F77_POINTER;  /* INTEGER*8: an integer as wide as an address */

#endif
