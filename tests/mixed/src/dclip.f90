! Negative values of x become zero; the count of them goes to k.
subroutine dclip(n, x, k)
   use la_kinds
   implicit none
   integer, intent(in) :: n
   real(dp), intent(inout) :: x(n)
   integer, intent(out) :: k
   integer :: i
   k = 0
   do i = 1, n
      if (x(i) < zero) then
         x(i) = zero; k = k + 1
      end if
   end do
end subroutine dclip
