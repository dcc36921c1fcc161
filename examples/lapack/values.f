C     DDOT and DLANGE are DOUBLE PRECISION functions.  C cannot call
C     them through tarnvox's wrappers, since a function's REAL or DOUBLE
C     PRECISION result comes back differently from one compiler to the
C     next; these subroutines call them and store the value in their
C     last argument, and C calls the subroutines.
C
C     DOT = the dot product of the vectors X and Y (DDOT).
      SUBROUTINE DDOTSUB(N, X, INCX, Y, INCY, DOT)
      INTEGER N, INCX, INCY
      DOUBLE PRECISION X(*), Y(*), DOT
      DOUBLE PRECISION DDOT
      EXTERNAL DDOT
      DOT = DDOT(N, X, INCX, Y, INCY)
      END

C     ANORM = the norm of the M-by-N matrix A that NORM names (DLANGE):
C     'M' largest absolute value, '1' largest column sum, 'I' largest
C     row sum, 'F' Frobenius.  WORK holds M elements (for 'I').
      SUBROUTINE DLANGESUB(NORM, M, N, A, LDA, WORK, ANORM)
      CHARACTER NORM
      INTEGER M, N, LDA
      DOUBLE PRECISION A(LDA, *), WORK(*), ANORM
      DOUBLE PRECISION DLANGE
      EXTERNAL DLANGE
      ANORM = DLANGE(NORM, M, N, A, LDA, WORK)
      END
