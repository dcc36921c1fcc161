C     Fortran 77 routines called from C (fdef_driver.c) through the
C     wrappers generated from fdef.proto.  Each one changes or returns
C     what shows that every argument arrived: values, addresses, and for
C     character arguments their length (LEN) and their text.
C
C     Every scalar changes in its own way.
      SUBROUTINE FSCAL(I, R, D, L, P, CI, CF, CD)
      INTEGER I, CI
      REAL R, CF
      DOUBLE PRECISION D, CD
      LOGICAL L
      INTEGER*8 P
      I = I + 1
      R = R * 2.0
      D = D / 2.0D0
      L = .NOT. L
      P = P + 8
      CI = -CI
      CF = CF + 0.5
      CD = CD * 4.0D0
      END
C
C     Every element K of every array changes by its index K.
      SUBROUTINE FARR(N, IA, RA, DA, LA, PA, CA, FA, XA)
      INTEGER N
      INTEGER IA(N), CA(N)
      REAL RA(N), FA(N)
      DOUBLE PRECISION DA(N), XA(N)
      LOGICAL LA(N)
      INTEGER*8 PA(N)
      INTEGER K
      DO 10 K = 1, N
         IA(K) = IA(K) + K
         RA(K) = RA(K) * K
         DA(K) = DA(K) - K
         LA(K) = .NOT. LA(K)
         PA(K) = PA(K) * 2
         CA(K) = CA(K) * 10 + K
         FA(K) = FA(K) + K
         XA(K) = XA(K) / K
   10 CONTINUE
      END
C
C     Value arguments arrive by address; their values are copied out.
      SUBROUTINE FVALS(I, R, K, Q, L, P, OUT)
      INTEGER I, K
      REAL R, Q
      LOGICAL L
      INTEGER*8 P
      DOUBLE PRECISION OUT(6)
      OUT(1) = I
      OUT(2) = R
      OUT(3) = K
      OUT(4) = Q
      OUT(5) = 0.0D0
      IF (L) OUT(5) = 1.0D0
      OUT(6) = P
      END
C
C     The lengths as the routine reads them, all 64 bits.
      SUBROUTINE FLENR(N, S)
      INTEGER*8 N
      CHARACTER*(*) S
      N = LEN(S, KIND=8)
      END
C
C     The lengths of S and T, and the values of C to F, which show that
C     the pointers before the character arguments arrived.
      SUBROUTINE FLENS(A, B, C, D, E, F, S, T)
      INTEGER*8 A, B, C, D, E, F
      CHARACTER*(*) S, T
      A = LEN(S, KIND=8)
      B = LEN(T, KIND=8)
      C = C + 1
      D = D + 2
      E = E + 3
      F = F + 4
      END
C
C     Reverses the text of S in place.
      SUBROUTINE REVRS(S)
      CHARACTER*(*) S
      CHARACTER*1 C
      INTEGER I, N
      N = LEN(S)
      DO 10 I = 1, N / 2
         C = S(I:I)
         S(I:I) = S(N+1-I:N+1-I)
         S(N+1-I:N+1-I) = C
   10 CONTINUE
      END
C
      INTEGER FUNCTION FREVS(S)
      CHARACTER*(*) S
      CALL REVRS(S)
      FREVS = LEN(S)
      END
C
      INTEGER FUNCTION FREVT(T)
      CHARACTER*(*) T
      CALL REVRS(T)
      FREVT = LEN(T)
      END
C
      INTEGER FUNCTION FTWO(A, B, K)
      CHARACTER*(*) A, B
      INTEGER K
      CALL REVRS(A)
      CALL REVRS(B)
      K = K * 10
      FTWO = 100 * LEN(A) + LEN(B)
      END
C
C     The assignment fills S to its length with blanks.
      SUBROUTINE FBEFOR(S, N)
      CHARACTER*(*) S
      INTEGER N
      S = 'fortran'
      N = LEN(S)
      END
C
      SUBROUTINE FVOID(K)
      INTEGER K
      K = K + 1
      END
C
      SUBROUTINE FNONE(K)
      INTEGER K
      K = K * 3
      END
C
      INTEGER FUNCTION FINT(K)
      INTEGER K
      FINT = 7 * K
      END
C
      REAL FUNCTION FREAL(X)
      REAL X
      FREAL = X / 4.0
      END
C
      LOGICAL FUNCTION FLOGIC(K)
      INTEGER K
      FLOGIC = K .GT. 0
      END
C
      INTEGER FUNCTION FCINT(I)
      INTEGER I
      FCINT = I - 100
      END
C
      REAL FUNCTION FCFLT(X)
      REAL X
      FCFLT = X * 2.5
      END
C
C     P is an address: the result is the address of the N-th INTEGER
C     after it.
      INTEGER*8 FUNCTION FPTR(P, N)
      INTEGER*8 P
      INTEGER N
      FPTR = P + 4 * N
      END
C
C     A counter kept in a common block.
      SUBROUTINE FRESET()
      INTEGER NCOUNT
      COMMON /FCNT/ NCOUNT
      NCOUNT = 0
      END
C
      INTEGER FUNCTION FCOUNT()
      INTEGER NCOUNT
      COMMON /FCNT/ NCOUNT
      NCOUNT = NCOUNT + 1
      FCOUNT = NCOUNT
      END
