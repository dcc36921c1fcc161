C     The routines that main.c calls by their own names.
      SUBROUTINE SCALE(X, N, F)
      INTEGER N, I
      DOUBLE PRECISION X(N), F
      DO 10 I = 1, N
         X(I) = X(I) * F
   10 CONTINUE
      END

C     A DOUBLE PRECISION function: C calls it through its shim, TOTALSUB.
      DOUBLE PRECISION FUNCTION TOTAL(X, N)
      INTEGER N, I
      DOUBLE PRECISION X(N)
      TOTAL = 0
      DO 20 I = 1, N
         TOTAL = TOTAL + X(I)
   20 CONTINUE
      END

      INTEGER FUNCTION NWORDS(TEXT)
      CHARACTER*(*) TEXT
      INTEGER I
      LOGICAL INWORD
      NWORDS = 0
      INWORD = .FALSE.
      DO 30 I = 1, LEN(TEXT)
         IF (TEXT(I:I) .EQ. ' ') THEN
            INWORD = .FALSE.
         ELSE IF (.NOT. INWORD) THEN
            NWORDS = NWORDS + 1
            INWORD = .TRUE.
         END IF
   30 CONTINUE
      END
