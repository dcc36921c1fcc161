#include "functions_c.h"
      PROGRAM DRIVER
      INTEGER CUPCOUNT, CADD, N
      DOUBLE PRECISION X(3)
      DATA X /1.0D0, 2.5D0, -3.0D0/
      N = CUPCOUNT('Hello World FORTRAN')
      WRITE (*, '(A, I0)') 'cupcount ', N
      CALL CDOUBLE(X, 3)
      WRITE (*, '(A, 3F7.2)') 'cdouble', X
      WRITE (*, '(A, I0)') 'cadd ', CADD(40, 2)
      END
