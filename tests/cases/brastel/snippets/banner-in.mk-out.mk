# DO NOT MODIFY THIS MAKEFILE.
# It was generated automatically by brastel
# from input file in.mk and writing to out.mk.
#
