C     Four routines, one with an EXTERNAL subroutine argument, one with
C     an EXTERNAL LOGICAL function argument.
      SUBROUTINE APPLY(F, X, N)
      EXTERNAL F
      INTEGER N, I
      DOUBLE PRECISION X(N)
      DO 10 I = 1, N
         CALL F(X(I))
   10 CONTINUE
      END
      LOGICAL FUNCTION SEL(X)
      DOUBLE PRECISION X
      SEL = X .GT. 1.0D0
      END
      INTEGER FUNCTION NSEL(SELECT, X, N)
      LOGICAL SELECT
      EXTERNAL SELECT
      INTEGER N, I
      DOUBLE PRECISION X(N)
      NSEL = 0
      DO 10 I = 1, N
         IF (SELECT(X(I))) NSEL = NSEL + 1
   10 CONTINUE
      END
      SUBROUTINE TWICE(X, N)
      INTEGER N, I
      DOUBLE PRECISION X(N)
      DO 10 I = 1, N
         X(I) = 2 * X(I)
   10 CONTINUE
      END
