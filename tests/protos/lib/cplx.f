C     COMPLEX*16 arrays and functions, and a REAL function of a COMPLEX.
      SUBROUTINE ZSCAL2(N, ZA, ZX)
      INTEGER N, I
      COMPLEX*16 ZA, ZX(*)
      DO 10 I = 1, N
         ZX(I) = ZA * ZX(I)
   10 CONTINUE
      END
      COMPLEX*16 FUNCTION ZDOTU2(N, ZX, ZY)
      INTEGER N, I
      COMPLEX*16 ZX(*), ZY(*)
      ZDOTU2 = (0.0D0, 0.0D0)
      DO 10 I = 1, N
         ZDOTU2 = ZDOTU2 + ZX(I) * ZY(I)
   10 CONTINUE
      END
      REAL FUNCTION SCABS(C)
      COMPLEX C
      SCABS = ABS(REAL(C)) + ABS(AIMAG(C))
      END
