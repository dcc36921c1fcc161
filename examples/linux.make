# gcc and gfortran on Linux: Fortran external names end in an underscore,
# and a character argument's length travels as an extra trailing argument.
CC = gcc
FC = gfortran
CFLAGS = -std=gnu17 -Wall -O2 -DAPPEND_FOR -DST_BY_EXTRA_LEN -DPROTOTYPES
FFLAGS = -Wall -O2
# The wrappers of Fortran routines pass character lengths as int, while
# gfortran reads a 64-bit size_t; compiled without optimization, gcc hands
# them on with the upper half cleared (README: Compiling generated code).
WRAPFLAGS = -O0
