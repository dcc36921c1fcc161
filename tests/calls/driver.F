#include "functions_c.h"
      PROGRAM DRIVER
      REAL X
      INTEGER CVOWELS, K
      X = 1.5
      K = 4
      CALL CSCALE(X, K)
      WRITE (*, '(A, F4.1)') 'x: ', X
      WRITE (*, '(A, I0)') 'vowels: ', CVOWELS('Fortran calls C')
      END
