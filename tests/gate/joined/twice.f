C     B once more: the joined text fails on it, and each source is
C     printed alone.
      SUBROUTINE B(N)
      INTEGER N
      END
