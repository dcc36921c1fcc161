! The kinds and constants that the other sources use, as LAPACK's
! la_constants.f90 holds them; listed after its users.
module la_kinds
   implicit none
   integer, parameter :: dp = kind(1.d0)
   real(dp), parameter :: zero = 0.0_dp
end module la_kinds
