C     Data of the kinds that have no type of their own in a prototypes
C     file: INTEGER*8, INTEGER*2, LOGICAL*1 and BYTE.
      SUBROUTINE ADD8(A, B, C)
      INTEGER*8 A, B, C
      C = A + B
      END

C     Negates the N values of K.
      SUBROUTINE NEG2(K, N)
      INTEGER*2 K(*)
      INTEGER N, I
      DO 10 I = 1, N
         K(I) = -K(I)
   10 CONTINUE
      END

C     Turns each of the N values of L.
      SUBROUTINE FLIP1(L, N)
      LOGICAL*1 L(*)
      INTEGER N, I
      DO 10 I = 1, N
         L(I) = .NOT. L(I)
   10 CONTINUE
      END

C     S is the sum of the N values of B.
      SUBROUTINE BSUM(B, N, S)
      BYTE B(*)
      INTEGER N, S, I
      S = 0
      DO 10 I = 1, N
         S = S + B(I)
   10 CONTINUE
      END
