C     Fortran calls the C function cvowels by its own name, through the
C     header functions_c.h that tarnvox -c writes.
#include "functions_c.h"
      PROGRAM DRIVER
      INTEGER N, cvowels
      N = cvowels('Fortran calls C')
      WRITE (*, 100) N
  100 FORMAT ('cvowels: ', I2)
      END
