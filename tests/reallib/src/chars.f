C     CHARACTER functions, and a subroutine whose arguments are named
C     like the keywords of C.
      CHARACTER*5 FUNCTION GREET()
      GREET = 'HELLO'
      END

      CHARACTER*3 FUNCTION YESNO(N)
      INTEGER N
      IF (N .GT. 0) THEN
         YESNO = 'YES'
      ELSE
         YESNO = 'NO'
      END IF
      END

C     DOUBLE = INT * CONST + the length of CHAR.
      SUBROUTINE KWARGS(INT, CONST, CHAR, DOUBLE)
      INTEGER INT
      REAL CONST
      CHARACTER*(*) CHAR
      DOUBLE PRECISION DOUBLE
      DOUBLE = INT * CONST + LEN(CHAR)
      END
