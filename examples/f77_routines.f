C     A small Fortran 77 library that C calls through the wrappers that
C     tarnvox -f generates from f77_routines.proto.
C
C     Solves the N-by-N system A x = B by Gaussian elimination with
C     partial pivoting.  A is stored by columns and is overwritten; on
C     return B holds x.  The result is 0, or the column in which no
C     pivot other than zero was found.
      INTEGER FUNCTION SOLVE(A, B, N)
      INTEGER N
      REAL A(N, N), B(N)
      INTEGER I, J, K, P, NRUNS
      REAL T, F
      COMMON /SOLVES/ NRUNS
      NRUNS = NRUNS + 1
      DO 40 K = 1, N
         P = K
         DO 10 I = K + 1, N
            IF (ABS(A(I, K)) .GT. ABS(A(P, K))) P = I
   10    CONTINUE
         IF (A(P, K) .EQ. 0.0) THEN
            SOLVE = K
            RETURN
         END IF
         IF (P .NE. K) THEN
            DO 20 J = 1, N
               T = A(K, J)
               A(K, J) = A(P, J)
               A(P, J) = T
   20       CONTINUE
            T = B(K)
            B(K) = B(P)
            B(P) = T
         END IF
         DO 30 I = K + 1, N
            F = A(I, K) / A(K, K)
            DO 25 J = K, N
               A(I, J) = A(I, J) - F * A(K, J)
   25       CONTINUE
            B(I) = B(I) - F * B(K)
   30    CONTINUE
   40 CONTINUE
      DO 60 I = N, 1, -1
         T = B(I)
         DO 50 J = I + 1, N
            T = T - A(I, J) * B(J)
   50    CONTINUE
         B(I) = T / A(I, I)
   60 CONTINUE
      SOLVE = 0
      END
C
C     Writes TEXT into the middle of LINE, with blanks around it.
      SUBROUTINE CENTRE(TEXT, LINE)
      CHARACTER*(*) TEXT, LINE
      INTEGER I, N
      N = LEN(TEXT)
      LINE = ' '
      IF (N .GE. LEN(LINE)) THEN
         LINE = TEXT
      ELSE
         I = (LEN(LINE) - N) / 2
         LINE(I+1:I+N) = TEXT
      END IF
      END
C
      INTEGER FUNCTION NSOLVE()
      INTEGER NRUNS
      COMMON /SOLVES/ NRUNS
      NSOLVE = NRUNS
      END
C
      SUBROUTINE RESET()
      INTEGER NRUNS
      COMMON /SOLVES/ NRUNS
      NRUNS = 0
      END
C
      BLOCK DATA SOLVED
      INTEGER NRUNS
      COMMON /SOLVES/ NRUNS
      DATA NRUNS /0/
      END
