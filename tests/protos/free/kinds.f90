! Kinds by name for the free-form fixtures. The other files use this
! module; tarnvox-protos finds it in a first pass, whatever the order of
! the files, and gfortran needs its .mod first.
module tv_kinds
   use, intrinsic :: iso_fortran_env, only: real32, int64
   implicit none
   integer, parameter :: sp = kind(1.0), dp = kind(1.d0)
   integer, parameter :: wp = selected_real_kind(15, 307)
   integer, parameter :: ik = selected_int_kind(9)
   integer, parameter :: i8 = int64, r4 = real32
   integer, parameter :: qp = selected_real_kind(p=30)
   real(dp), parameter :: half = 0.5_dp
end module tv_kinds
