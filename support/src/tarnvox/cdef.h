// The C-definition emitter's face: Fortran calls a C function.
#ifndef CDEF_H
#define CDEF_H

// Writes the wrapper of the checked prototype to outfd and its header block
// to hfd.
void write_wrapper_cdef(int type, char *name);

#endif
