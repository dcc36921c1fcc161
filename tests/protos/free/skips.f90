! What C cannot call through this interface is named and skipped: module
! procedures, internal procedures, BIND(C) procedures, and arguments that
! need an explicit interface.
module tv_types
   type :: tv_pair
      integer :: a, b
   end type tv_pair
end module tv_types

module tv_procs
   use tv_kinds
   implicit none
contains
   subroutine modsub(x)
      real(dp) :: x
   end subroutine modsub
   function cfun(x) result(y) bind(c, name="tv_cfun")
      real(dp), value :: x
      real(dp) :: y
      y = x
   end function
end module tv_procs

subroutine cname(n) bind(c)
   integer :: n
end subroutine

subroutine host(n)
   integer :: n
   call inner(n)
contains
   subroutine inner(k)
      integer :: k
      k = twice_it(k)
   end subroutine inner
   integer function twice_it(k)
      integer :: k
      twice_it = 2 * k
   end function
end subroutine host

subroutine shape(x)
   real :: x(:)
end subroutine
subroutine alloc(x)
   real, allocatable :: x(:)
end subroutine
subroutine ptr(p)
   real, pointer :: p
end subroutine
subroutine opt(n, m)
   integer :: n
   integer, optional :: m
end subroutine
subroutine val(n)
   integer, value :: n
end subroutine
subroutine derived(t)
   use tv_types
   type(tv_pair) :: t
end subroutine
subroutine kept(n)
   integer :: n
end subroutine
