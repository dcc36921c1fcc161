C     The sign of N by an alternate return: no C caller can take one, so
C     this file has no routine for C (and gfortran 12 crashes printing it).
      SUBROUTINE NSIGN(N, *, *)
      INTEGER N
      IF (N .LT. 0) RETURN 1
      IF (N .GT. 0) RETURN 2
      END
