C     Routines that call back into the caller: an EXTERNAL subroutine
C     argument, and a function argument known by its references alone.
      SUBROUTINE EULER(F, N, Y, T, H, NSTEPS)
C     NSTEPS steps of Euler's method for Y' = F(T, Y), with F a
C     subroutine F(N, T, Y, DY) that stores the derivative in DY.
      EXTERNAL F
      INTEGER N, NSTEPS, I, K
      DOUBLE PRECISION Y(N), T, H
      DOUBLE PRECISION DY(10)
      DO 20 K = 1, NSTEPS
         CALL F(N, T, Y, DY)
         DO 10 I = 1, N
            Y(I) = Y(I) + H * DY(I)
   10    CONTINUE
         T = T + H
   20 CONTINUE
      END
      DOUBLE PRECISION FUNCTION TRAPZ(G, A, B, N)
C     The trapezoidal rule for the function G over [A, B], N intervals.
      DOUBLE PRECISION G, A, B, H, S
      INTEGER N, I
      H = (B - A) / N
      S = (G(A) + G(B)) / 2
      DO 10 I = 1, N - 1
         S = S + G(A + I * H)
   10 CONTINUE
      TRAPZ = S * H
      END
