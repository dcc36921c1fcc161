C     Kinds by name in the fixed form: PARAMETER, KIND, SELECTED_REAL_KIND
C     and a module of the free form.
      SUBROUTINE NAMED(A, B, Z)
      INTEGER DP, SP
      PARAMETER (DP = KIND(1.D0), SP = KIND(1.0))
      REAL(DP) A
      REAL(KIND=SP) B
      COMPLEX(DP) Z(*)
      END
      SUBROUTINE WIDE(C)
      INTEGER, PARAMETER :: QP = SELECTED_REAL_KIND(33)
      REAL(QP) C
      END
      SUBROUTINE USER(X, K)
      USE TV_KINDS, ONLY: WP, IK
      REAL(WP) X
      INTEGER(IK) K
      END
