C     Four routines, one of which takes a procedure: gfortran cannot
C     print the prototypes of this file (it stops in mid-prototype).
C
C     APPLY calls F(X, N), a routine that C passes.
      SUBROUTINE APPLY(F, X, N)
      EXTERNAL F
      INTEGER N
      DOUBLE PRECISION X(N)
      CALL F(X, N)
      END

C     X = 2 X.
      SUBROUTINE TWICE(X, N)
      INTEGER N, I
      DOUBLE PRECISION X(N)
      DO 10 I = 1, N
         X(I) = 2 * X(I)
   10 CONTINUE
      END

C     The sum of X: a DOUBLE PRECISION function, called through its shim.
      DOUBLE PRECISION FUNCTION DSUM(X, N)
      INTEGER N, I
      DOUBLE PRECISION X(N)
      DSUM = 0
      DO 10 I = 1, N
         DSUM = DSUM + X(I)
   10 CONTINUE
      END

C     The number of blanks in TEXT.
      INTEGER FUNCTION NBLANK(TEXT)
      CHARACTER*(*) TEXT
      INTEGER I
      NBLANK = 0
      DO 10 I = 1, LEN(TEXT)
         IF (TEXT(I:I) .EQ. ' ') NBLANK = NBLANK + 1
   10 CONTINUE
      END
