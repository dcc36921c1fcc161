# 1 "prep.F90"
# 1 "<built-in>"
! Preprocessed text: module procedures behind a generic interface, and an
! external function that uses them.
module tv_isnan
   interface tv_isnan_any
      module procedure sisnan, disnan
   end interface
contains
   logical function sisnan(x)
      real, intent(in) :: x
      sisnan = x /= x
   end function
   logical function disnan(x)
      double precision, intent(in) :: x
      disnan = x /= x
   end function
end module
# 20 "prep.F90"
logical function anynan(n, x)
   use tv_isnan
   integer :: n
   double precision :: x(n)
   anynan = any(x /= x)
end function
