C     A procedure argument, which gfortran cannot print; the other
C     routine of the file it prints.
      SUBROUTINE P(F, Y)
      EXTERNAL F
      DOUBLE PRECISION Y
      CALL F(Y)
      END
      SUBROUTINE Q(M)
      INTEGER M
      M = 2
      END
