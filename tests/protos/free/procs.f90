! Procedure arguments: EXTERNAL, an interface block, PROCEDURE(...), all
! void * as in the fixed form. (gfortran prints no C for these.)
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
