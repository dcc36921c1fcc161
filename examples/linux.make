# gcc and gfortran on Linux. config.h, which tarnvox-detect writes for these
# compilers and flags, defines the platform symbols and the F77_* types.
CC = gcc
FC = gfortran
CFLAGS = -Wall -O2
FFLAGS = -Wall -O2
# Every wrapper source is C17: it declares each routine with empty
# parentheses, which C23 reads as "no parameters".
WRAPFLAGS = -std=gnu17
# The wrappers of Fortran routines pass character lengths as int, while
# gfortran reads a 64-bit size_t. Compiled with the routines' own
# prototypes forced in, every call converts them, at any optimization;
# a prototypes file that disagrees with the routines fails to compile.
F77WRAPFLAGS = -Werror=incompatible-pointer-types -Werror=int-conversion
# Prints the C prototypes of the routines of a Fortran source.
FPROTOTYPES = $(FC) $(FFLAGS) -fc-prototypes-external -fsyntax-only
