C     Routines shaped like those of real libraries: a COMPLEX and a
C     DOUBLE COMPLEX function, which C does not call (a prototypes file
C     cannot wrap a COMPLEX result), a subroutine that stores the value of
C     the first in an argument, arguments named like the keywords of C,
C     and a constant from an INCLUDE file in a folder of its own.
      COMPLEX FUNCTION CTWICE(Z)
      COMPLEX Z
      CTWICE = Z + Z
      END

      DOUBLE COMPLEX FUNCTION ZSWAP(Z)
      COMPLEX*16 Z
      ZSWAP = DCMPLX(DIMAG(Z), DBLE(Z))
      END

      SUBROUTINE CTWSUB(Z, W)
      COMPLEX Z, W, CTWICE
      EXTERNAL CTWICE
      W = CTWICE(Z)
      END

C     DOUBLE = INT * CONST + the length of CHAR.
      SUBROUTINE KWARGS(INT, CONST, CHAR, DOUBLE)
      INTEGER INT
      REAL CONST
      CHARACTER*(*) CHAR
      DOUBLE PRECISION DOUBLE
      DOUBLE = INT * CONST + LEN(CHAR)
      END

C     X = FACTOR * X, with the FACTOR of inc/factor.inc.
      SUBROUTINE SCALED(X)
      INCLUDE 'factor.inc'
      DOUBLE PRECISION X
      X = FACTOR * X
      END
