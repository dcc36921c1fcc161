! A preprocessed source with a module procedure, as LAPACK's la_xisnan.F90:
! the wrappers of a library that holds one compile with gfortran's
! prototypes (tarnvox-protos does not follow its conditionals).
module la_xisnan
   implicit none
contains
   logical function la_isnan(x)
      double precision, intent(in) :: x
#ifdef USE_IEEE_INTRINSIC
      la_isnan = x /= x
#else
      la_isnan = x /= x
#endif
   end function la_isnan
end module la_xisnan
