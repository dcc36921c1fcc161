C     Calls the C functions of cdef_functions.c by their own names: the
C     generated header, included below, turns each name into the name
C     of its wrapper.  Checks every value that the functions are written
C     to produce, reports each wrong one, and stops with status 1 if
C     there was any.
#include "cdef.h"
      PROGRAM CDEFDR
      IMPLICIT NONE
      INTEGER NFAIL
      COMMON /FAILS/ NFAIL
      NFAIL = 0
      CALL SCALS
      CALL ARRS
      CALL VALS
      CALL CHARS
      CALL RETS
      IF (NFAIL .NE. 0) THEN
         PRINT *, NFAIL, ' wrong values'
         STOP 1
      END IF
      WRITE (*, '(A)') 'Fortran called every C function: ' //
     &                 'all values as expected.'
      END
C
      SUBROUTINE CHECK(OK, WHAT)
      IMPLICIT NONE
      LOGICAL OK
      CHARACTER*(*) WHAT
      INTEGER NFAIL
      COMMON /FAILS/ NFAIL
      IF (.NOT. OK) THEN
         PRINT *, 'wrong value: ', WHAT
         NFAIL = NFAIL + 1
      END IF
      END
C
      SUBROUTINE SCALS
      IMPLICIT NONE
      INTEGER I, CI
      REAL R, CF
      DOUBLE PRECISION D, CD
      LOGICAL L
      INTEGER*8 P, P0
      P0 = 2
      P0 = P0**40 + 3
      I = 41
      R = 1.25
      D = 3.0D0
      L = .FALSE.
      P = P0
      CI = 17
      CF = 2.0
      CD = -1.5D0
      CALL cscal(I, R, D, L, P, CI, CF, CD)
      CALL CHECK(I .EQ. 42, 'scalar I')
      CALL CHECK(R .EQ. 2.5, 'scalar R')
      CALL CHECK(D .EQ. 1.5D0, 'scalar D')
      CALL CHECK(L, 'scalar L')
      CALL CHECK(P .EQ. P0 + 8, 'scalar P')
      CALL CHECK(CI .EQ. -17, 'scalar CI')
      CALL CHECK(CF .EQ. 2.5, 'scalar CF')
      CALL CHECK(CD .EQ. -6.0D0, 'scalar CD')
      CALL cscal(I, R, D, L, P, CI, CF, CD)
      CALL CHECK(.NOT. L, 'scalar L again')
      END
C
      SUBROUTINE ARRS
      IMPLICIT NONE
      INTEGER N, K
      PARAMETER (N = 5)
      INTEGER IA(N), CA(N)
      REAL RA(N), FA(N)
      DOUBLE PRECISION DA(N), XA(N)
      LOGICAL LA(N)
      INTEGER*8 PA(N), P0
      P0 = 2
      P0 = P0**33
      DO 10 K = 1, N
         IA(K) = 100 * (K - 1)
         RA(K) = 0.5
         DA(K) = 10.0D0
         LA(K) = MOD(K, 2) .EQ. 0
         PA(K) = P0 + K
         CA(K) = K
         FA(K) = -0.25
         XA(K) = 12.0D0
   10 CONTINUE
      CALL carr(N, IA, RA, DA, LA, PA, CA, FA, XA)
      DO 20 K = 1, N
         CALL CHECK(IA(K) .EQ. 100 * (K - 1) + K, 'array IA')
         CALL CHECK(RA(K) .EQ. 0.5 * K, 'array RA')
         CALL CHECK(DA(K) .EQ. 10.0D0 - K, 'array DA')
         CALL CHECK(LA(K) .EQV. (MOD(K, 2) .NE. 0), 'array LA')
         CALL CHECK(PA(K) .EQ. (P0 + K) * 2, 'array PA')
         CALL CHECK(CA(K) .EQ. 11 * K, 'array CA')
         CALL CHECK(FA(K) .EQ. -0.25 + K, 'array FA')
         CALL CHECK(XA(K) .EQ. 12.0D0 / K, 'array XA')
   20 CONTINUE
      END
C
      SUBROUTINE VALS
      IMPLICIT NONE
      DOUBLE PRECISION OUT(6)
      INTEGER*8 P
      P = 2
      P = P**40 + 5
      CALL cvals(12, 2.5, -7, 0.75, .TRUE., P, OUT)
      CALL CHECK(OUT(1) .EQ. 12.0D0, 'value int')
      CALL CHECK(OUT(2) .EQ. 2.5D0, 'value float')
      CALL CHECK(OUT(3) .EQ. -7.0D0, 'value F77_INTEGER')
      CALL CHECK(OUT(4) .EQ. 0.75D0, 'value F77_REAL')
      CALL CHECK(OUT(5) .EQ. 1.0D0, 'value F77_LOGICAL')
      CALL CHECK(OUT(6) .EQ. DBLE(P), 'value F77_POINTER')
      CALL cvals(0, -1.0, 65536, 1.0E-3, .FALSE., -P, OUT)
      CALL CHECK(OUT(1) .EQ. 0.0D0, 'value int again')
      CALL CHECK(OUT(2) .EQ. -1.0D0, 'value float again')
      CALL CHECK(OUT(3) .EQ. 65536.0D0, 'value F77_INTEGER again')
      CALL CHECK(OUT(4) .EQ. DBLE(1.0E-3), 'value F77_REAL again')
      CALL CHECK(OUT(5) .EQ. 0.0D0, 'value F77_LOGICAL again')
      CALL CHECK(OUT(6) .EQ. -DBLE(P), 'value F77_POINTER again')
      END
C
C     Every length below reaches the wrapper as the extra trailing
C     length argument; the wrapper hands it on as the size variable.
      SUBROUTINE CHARS
      IMPLICIT NONE
      CHARACTER*8 S
      CHARACTER*6 T
      CHARACTER*3 A
      CHARACTER*6 B
      CHARACTER*9 U
      INTEGER K, N
      INTEGER crevs, cstrln, ctwo
      S = 'abcdefgh'
      CALL CHECK(crevs(S) .EQ. 8, 'length of S')
      CALL CHECK(S .EQ. 'hgfedcba', 'text of S')
C     A substring has the length of the substring.
      S = 'abcdefgh'
      CALL CHECK(crevs(S(2:6)) .EQ. 5, 'length of S(2:6)')
      CALL CHECK(S .EQ. 'afedcbgh', 'text of S(2:6)')
C     Without a size variable the text carries its own end.
      T = 'hello' // CHAR(0)
      CALL CHECK(cstrln(T) .EQ. 5, 'text of T')
C     A has no size variable, B has: the length of A comes first.
      A = 'xy' // CHAR(0)
      B = '123456'
      K = 4
      CALL CHECK(ctwo(A, B, K) .EQ. 2 * 100 + 6, 'length of B')
      CALL CHECK(B .EQ. '654321', 'text of B')
      CALL CHECK(K .EQ. 40, 'K after two texts')
C     The size variable stands before its character argument.
      U = '#########'
      N = -1
      CALL cbefor(U(1:8), N)
      CALL CHECK(N .EQ. 8, 'length of U(1:8)')
      CALL CHECK(U .EQ. 'c-side  #', 'text of U')
      END
C
      SUBROUTINE RETS
      IMPLICIT NONE
      INTEGER K, IA(4)
      REAL X
      INTEGER cint, ccint, ccount
      REAL cquart, ccflt
      LOGICAL clogic
C     Not "INTEGER*8 cptr": in fixed form flang-new 16 leaves a macro
C     name right after "TYPE*N " unreplaced.
      INTEGER*8 P, cptr
      K = 5
      CALL cvoid(K)
      CALL CHECK(K .EQ. 6, 'void')
      CALL cnone(K)
      CALL CHECK(K .EQ. 18, 'no return type')
      CALL CHECK(cint(K) .EQ. 126, 'F77_INTEGER')
      X = 3.0
      CALL CHECK(cquart(X) .EQ. 0.75, 'F77_REAL')
      CALL CHECK(clogic(3), 'F77_LOGICAL true')
      CALL CHECK(.NOT. clogic(-3), 'F77_LOGICAL false')
      CALL CHECK(ccint(1) .EQ. -99, 'int')
      CALL CHECK(ccflt(-2.0) .EQ. -5.0, 'float')
      P = LOC(IA(1))
      CALL CHECK(cptr(P, 3) .EQ. LOC(IA(4)), 'F77_POINTER')
      CALL creset
      CALL CHECK(ccount() .EQ. 1, 'no arguments')
      CALL CHECK(ccount() .EQ. 2, 'no arguments again')
      CALL creset()
      CALL CHECK(ccount() .EQ. 1, 'no arguments after reset')
      END
