C     Vector operations in the manner of the BLAS: implicit double      VEC00010
C     precision, an include file, continuation lines and sequence       VEC00020
C     numbers in columns 73-80.                                         VEC00030
      SUBROUTINE DSCALE(N, ALPHA, X, INCX)                              VEC00040
      IMPLICIT DOUBLE PRECISION (A-H,O-Z)                               VEC00050
      INCLUDE 'consts.h'                                                VEC00060
      DIMENSION X(*)                                                    VEC00070
      IF (N .LE. 0 .OR. ALPHA .EQ. ONE) RETURN                          VEC00080
      DO 10 I = 1, 1 + (N - 1) * INCX,                                  VEC00090
     $          INCX                                                    VEC00100
         X(I) = ALPHA *                                                 VEC00110
     $          X(I)                                                    VEC00120
   10 CONTINUE                                                          VEC00130
      END                                                               VEC00140
      DOUBLE PRECISION FUNCTION DSUM(N, X)                              VEC00150
      IMPLICIT DOUBLE PRECISION (A-H,O-Z)                               VEC00160
      INCLUDE 'consts.h'                                                VEC00170
      DIMENSION X(N)                                                    VEC00180
      S = ZERO                                                          VEC00190
      DO 10 I = 1, N                                                    VEC00200
         S = S + X(I)                                                   VEC00210
   10 CONTINUE                                                          VEC00220
      DSUM = S                                                          VEC00230
      END                                                               VEC00240
      LOGICAL FUNCTION ISPOS(X)                                         VEC00250
      DOUBLE PRECISION X                                                VEC00260
      ISPOS = X .GT. 0.0D0                                              VEC00270
      END                                                               VEC00280
      INTEGER FUNCTION IMAXAB(N, X)                                     VEC00290
      INTEGER N, I                                                      VEC00300
      DOUBLE PRECISION X(N), DMAX                                       VEC00310
      IMAXAB = 1                                                        VEC00320
      DMAX = ABS(X(1))                                                  VEC00330
      DO 10 I = 2, N                                                    VEC00340
         IF (ABS(X(I)) .GT. DMAX) THEN                                  VEC00350
            IMAXAB = I                                                  VEC00360
            DMAX = ABS(X(I))                                            VEC00370
         END IF                                                         VEC00380
   10 CONTINUE                                                          VEC00390
      END                                                               VEC00400
