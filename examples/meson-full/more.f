      INTEGER FUNCTION IMAX(A, N)
      INTEGER N, A(N), I
      IMAX = A(1)
      DO 10 I = 2, N
         IF (A(I) .GT. IMAX) IMAX = A(I)
   10 CONTINUE
      END

      SUBROUTINE FILL(X, N, V)
      INTEGER N, I
      DOUBLE PRECISION X(N), V
      DO 10 I = 1, N
         X(I) = V
   10 CONTINUE
      END

      INTEGER FUNCTION NVOWEL(WORD)
      CHARACTER*(*) WORD
      INTEGER I
      NVOWEL = 0
      DO 10 I = 1, LEN(WORD)
         IF (INDEX('aeiou', WORD(I:I)) .GT. 0) NVOWEL = NVOWEL + 1
   10 CONTINUE
      END
