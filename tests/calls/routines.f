C     Routines that a C++ program calls through the wrappers.
      SUBROUTINE FILL(S, N, D)
      CHARACTER*(*) S
      INTEGER N
      DOUBLE PRECISION D
      S = 'FORTRAN'
      N = LEN(S)
      D = D * 2.5D0
      END

      INTEGER FUNCTION NUPPER(S)
      CHARACTER*(*) S
      INTEGER I
      NUPPER = 0
      DO 10 I = 1, LEN(S)
         IF (S(I:I) .GE. 'A' .AND. S(I:I) .LE. 'Z') NUPPER = NUPPER + 1
   10 CONTINUE
      END
