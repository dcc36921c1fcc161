C     COMPLEX functions, as a library has them. CTWICE doubles its
C     argument, ZSWAP swaps the real and imaginary parts of its own.
C     A prototypes file cannot wrap a COMPLEX result: CTWSUB stores that
C     of CTWICE in an argument, as a caller of such a library writes.
      COMPLEX FUNCTION CTWICE(Z)
      COMPLEX Z
      CTWICE = Z + Z
      END

      DOUBLE COMPLEX FUNCTION ZSWAP(Z)
      COMPLEX*16 Z
      ZSWAP = DCMPLX(DIMAG(Z), DBLE(Z))
      END

      SUBROUTINE CTWSUB(Z, W)
      COMPLEX Z, W, CTWICE
      EXTERNAL CTWICE
      W = CTWICE(Z)
      END
