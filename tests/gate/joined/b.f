C     Its INCLUDE file stands beside it.
      SUBROUTINE B(N)
      INCLUDE 'b.inc'
      N = N + K
      END
