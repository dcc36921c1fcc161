      INTEGER FUNCTION ISUM(A, N)
      INTEGER N, A(N), I
      ISUM = 0
      DO 10 I = 1, N
         ISUM = ISUM + A(I)
   10 CONTINUE
      END

      SUBROUTINE SCALE(X, N, FACTOR)
      INTEGER N, I
      DOUBLE PRECISION X(N), FACTOR
      DO 10 I = 1, N
         X(I) = X(I) * FACTOR
   10 CONTINUE
      END

      INTEGER FUNCTION NBLANK(TEXT)
      CHARACTER*(*) TEXT
      INTEGER I
      NBLANK = 0
      DO 10 I = 1, LEN(TEXT)
         IF (TEXT(I:I) .EQ. ' ') NBLANK = NBLANK + 1
   10 CONTINUE
      END

C     The length as gfortran passes it, 64 bits wide, capped at 1000.
      INTEGER FUNCTION TEXTLEN(TEXT)
      CHARACTER*(*) TEXT
      TEXTLEN = INT(MIN(LEN(TEXT, KIND=8), 1000_8))
      END

      LOGICAL FUNCTION ISPOS(X)
      REAL X
      ISPOS = X .GT. 0.0
      END

C     Behind six pointers the lengths of S and T travel on the stack.
      SUBROUTINE LENS(A, B, C, D, E, F, S, T)
      INTEGER*8 A, B, C, D, E, F
      CHARACTER*(*) S, T
      A = LEN(S, KIND=8)
      B = LEN(T, KIND=8)
      END
