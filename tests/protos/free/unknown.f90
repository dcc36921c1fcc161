! A kind that does not resolve is a skip with its spelling: a module that
! is not among the sources, a name that ONLY does not bring, an
! expression of arithmetic, the kind of a variable.
subroutine elsewhere(x)
   use not_given, only: xk
   real(xk) :: x
end subroutine
subroutine notonly(k)
   use tv_kinds, only: wp
   integer(i8) :: k
end subroutine
subroutine arith(x)
   use tv_kinds
   real(kind=dp/2) :: x
end subroutine
subroutine ofvar(x, y)
   double precision :: y
   real(kind(y)) :: x
end subroutine
