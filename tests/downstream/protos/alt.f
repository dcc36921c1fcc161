C     The sign of N by an alternate return: no C caller can take one, so
C     the routine has no prototype; gfortran 12 crashes printing this file.
      SUBROUTINE NSIGN(N, *, *)
      INTEGER N
      IF (N .LT. 0) RETURN 1
      IF (N .GT. 0) RETURN 2
      END

C     The greater of A and B.
      INTEGER FUNCTION IMAX2(A, B)
      INTEGER A, B
      IMAX2 = MAX(A, B)
      END
