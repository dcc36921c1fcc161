! A module procedure: C cannot call it through a wrapper.
module la_helpers
   implicit none
contains
   subroutine helper(x)
      double precision :: x
      x = 0
   end subroutine helper
end module la_helpers
