C     A running sum kept in a COMMON block that the INCLUDE file
C     declares, with the number of values it takes at most (MAXN); and a
C     routine that calls the procedure it is given on each value.
      SUBROUTINE RESET()
      INCLUDE 'stats.inc'
      SUM = 0
      COUNT = 0
      END

C     Adds the first N values of X, MAXN at most.
      SUBROUTINE ADDTO(X, N)
      INCLUDE 'stats.inc'
      INTEGER N, I
      DOUBLE PRECISION X(MAXN)
      DO 10 I = 1, MIN(N, MAXN)
         SUM = SUM + X(I)
         COUNT = COUNT + 1
   10 CONTINUE
      END

      SUBROUTINE TOTAL(S, M)
      INCLUDE 'stats.inc'
      DOUBLE PRECISION S
      INTEGER M
      S = SUM
      M = COUNT
      END

C     Calls F(X(I)) for each of the N values of X.
      SUBROUTINE APPLY(F, X, N)
      EXTERNAL F
      INTEGER N, I
      DOUBLE PRECISION X(*)
      DO 10 I = 1, N
         CALL F(X(I))
   10 CONTINUE
      END
