C     Kinds that the prototypes file of tarnvox-protos has no word for,
C     and arguments named like words of C: tarnvox-protos -i must declare
C     each routine as GNU Fortran does (scripts/test-protos.sh).
      SUBROUTINE KINDS(I1, I2, I4, I8, L1, L2, L4, L8, B, L, N)
      INTEGER*1 I1
      INTEGER*2 I2(*)
      INTEGER*4 I4
      INTEGER*8 I8
      LOGICAL*1 L1
      LOGICAL*2 L2
      LOGICAL*4 L4
      LOGICAL*8 L8
      BYTE B
      LOGICAL L
      END
      CHARACTER*8 FUNCTION CF(I, S)
      INTEGER*8 I
      CHARACTER*(*) S
      CF = S
      END
      CHARACTER*(*) FUNCTION CG(N)
      CG = 'X'
      END
      CHARACTER FUNCTION C1(N)
      C1 = 'X'
      END
      COMPLEX FUNCTION CS(N, Z)
      COMPLEX Z(*)
      CS = Z(1)
      END
      COMPLEX*16 FUNCTION ZS(N, Z)
      COMPLEX*16 Z
      ZS = Z
      END
      DOUBLE COMPLEX FUNCTION DZ()
      DZ = (1.0D0, 2.0D0)
      END
      INTEGER*2 FUNCTION I2F(K)
      INTEGER*2 K
      I2F = K
      END
      LOGICAL*1 FUNCTION L1F()
      L1F = .TRUE.
      END
      INTEGER*8 FUNCTION I8F()
      I8F = 1
      END
      INTEGER*4 FUNCTION I4F()
      I4F = 1
      END
      BYTE FUNCTION BF()
      BF = 1
      END
      DOUBLE PRECISION FUNCTION DF(INT, DOUBLE)
      DOUBLE PRECISION DOUBLE
      DF = DOUBLE
      END
      SUBROUTINE FPCOSP(M, X, CONST, CHAR, INT, INT_, DOUBLE, BOOL)
      CHARACTER*(*) CHAR
      DOUBLE PRECISION CONST
      COMPLEX*16 DOUBLE
      LOGICAL BOOL
      END
