C     Two routines that C calls: one with a CHARACTER argument, whose
C     length the wrapper passes.
      SUBROUTINE SCALE(X, N, F)
      INTEGER N, I
      DOUBLE PRECISION X(*), F
      DO 10 I = 1, N
         X(I) = X(I) * F
   10 CONTINUE
      END

      SUBROUTINE LABEL(NAME, N)
      CHARACTER*(*) NAME
      INTEGER N
      N = LEN(NAME)
      END
