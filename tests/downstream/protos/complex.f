C     Z = i Z, for COMPLEX*16 data: C passes the address of the real
C     part of Z(1), real and imaginary parts interleaved.
      SUBROUTINE ZROT90(Z, N)
      INTEGER N, I
      COMPLEX*16 Z(N)
      DO 10 I = 1, N
         Z(I) = Z(I) * (0D0, 1D0)
   10 CONTINUE
      END

      LOGICAL FUNCTION ISNEG(X)
      DOUBLE PRECISION X
      ISNEG = X .LT. 0
      END

C     The greater of A and B.
      INTEGER FUNCTION IMAX2(A, B)
      INTEGER A, B
      IMAX2 = MAX(A, B)
      END
