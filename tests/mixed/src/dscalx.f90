! x := a*x, in free form, with its kind from the module.
subroutine dscalx(n, a, x)
   use la_kinds, only: wp => dp
   implicit none
   integer :: n
   real(wp) :: a, x(*)
   integer :: i
   do i = 1, n
      x(i) = a * x(i)
   end do
end subroutine dscalx
