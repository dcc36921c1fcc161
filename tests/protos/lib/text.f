C     Texts: CHARACTER*(*) arguments written and read, a CHARACTER*1
C     flag, and a unit with two entries.
      SUBROUTINE UPCASE(S)
      CHARACTER*(*) S
      INTEGER I, K
      DO 10 I = 1, LEN(S)
         K = ICHAR(S(I:I))
         IF (K .GE. ICHAR('a') .AND. K .LE. ICHAR('z'))
     &      S(I:I) = CHAR(K - ICHAR('a') + ICHAR('A'))
   10 CONTINUE
      END
      INTEGER FUNCTION LENTRM(S)
      CHARACTER*(*) S
      DO 10 LENTRM = LEN(S), 1, -1
         IF (S(LENTRM:LENTRM) .NE. ' ') RETURN
   10 CONTINUE
      LENTRM = 0
      END
      SUBROUTINE MATVEC(TRANS, M, N, A, LDA, X, Y)
C     Y = A X, or A' X when TRANS is 'T'.
      CHARACTER*1 TRANS
      INTEGER M, N, LDA, I, J
      DOUBLE PRECISION A(LDA,*), X(*), Y(*)
      IF (TRANS .EQ. 'N') THEN
         DO 20 I = 1, M
            Y(I) = 0
            DO 10 J = 1, N
               Y(I) = Y(I) + A(I,J) * X(J)
   10       CONTINUE
   20    CONTINUE
      ELSE
         DO 40 J = 1, N
            Y(J) = 0
            DO 30 I = 1, M
               Y(J) = Y(J) + A(I,J) * X(I)
   30       CONTINUE
   40    CONTINUE
      END IF
      END
      SUBROUTINE SETV(V)
C     SETV keeps a value that the entry GETV gives back.
      DOUBLE PRECISION V, SAVED
      SAVE SAVED
      DATA SAVED /0.0D0/
      SAVED = V
      RETURN
      ENTRY GETV(V)
      V = SAVED
      END
