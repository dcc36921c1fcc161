! Procedure arguments: EXTERNAL, an interface block, PROCEDURE(...), all
! void * as in the fixed form; and a polymorphic argument, skipped.
! (gfortran prints no C for these.)
subroutine apply(f, g, h, n, x)
   external :: f
   interface
      subroutine g(k)
         integer, intent(in) :: k
      end subroutine g
   end interface
   procedure(real) :: h
   integer :: n
   real :: x
   call f(n)
   call g(n)
   x = h(x)
end subroutine apply
module tv_shapes
   type :: tv_shape
      integer :: sides
   end type tv_shape
end module tv_shapes
subroutine poly(c)
   use tv_shapes
   class(tv_shape) :: c
end subroutine
