C     Calls B with a DOUBLE PRECISION where B takes an INTEGER: the
C     joined text must still be printed.
      SUBROUTINE A(X)
      DOUBLE PRECISION X
      CALL B(X)
      END
