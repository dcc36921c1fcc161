! The free form: '&' at either end, comments, ';', any case, '::'
! declarations with their attributes, CHARACTER lengths, kinds by name
! and by number, prefixes, a type before FUNCTION, RESULT.
subroutine axpy(n, a, x, incx, &   ! a comment after the '&'
                y)
   use tv_kinds, only: wp => dp
   implicit none
   integer, intent(in) :: n, incx
   real(wp), intent(in) :: a, x(*)
   real(kind=wp), &
      & dimension(*), intent(inout) :: y
end subroutine axpy

SUBROUTINE Scale(N, S, T) ; INTEGER N ; REAL(4) :: S ; Double Precision T
END SUBROUTINE

subroutine text(s, t, c, msg)
   character(len=*), intent(in) :: s
   character(*) :: t
   character(len=1) :: c
   character(len=*), parameter :: bang = 'it''s ! no comment, & no continuation'
   character(len=*), intent(out) :: msg
   msg = "a ; b ! c"
end subroutine text

pure subroutine pz(n, z, w)
   use tv_kinds
   integer, intent(in) :: n
   complex(dp), intent(inout) :: z(n)
   double complex, intent(in) :: w
end subroutine

elemental subroutine el(x)
   use tv_kinds, only: sp
   real(sp), intent(inout) :: x
   x = x * 2
end subroutine el

recursive integer function fact(n) result(r)
   integer, intent(in) :: n
   if (n <= 1) then; r = 1; else; r = n * fact(n - 1); end if
end function fact

impure logical function isset(flags, i)
   use tv_kinds, only: ik
   integer(ik), intent(in) :: flags(*)
   integer(kind=ik) :: i
   isset = flags(i) /= 0
end function

function dsum(n, x) result(total)
   use tv_kinds, only: wp
   integer :: n
   real(wp) :: x(n), total
   total = sum(x)
end function

real(kind(1.d0)) function twice(x)
   double precision :: x
   twice = 2 * x
end function twice

subroutine widths(k, m, d, r)
   use tv_kinds, only: i8, r4
   integer(i8) :: k
   integer(8) :: m
   real(8) :: d
   real(r4), target :: r
   real, save :: calls = 0
   calls = calls + 1
end subroutine widths

subroutine quad(q)
   use tv_kinds, only: qp
   real(qp) :: q
end subroutine quad
