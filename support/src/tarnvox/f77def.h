// The Fortran-definition emitter's face: C calls a Fortran routine.
#ifndef F77DEF_H
#define F77DEF_H

// Writes the wrapper of the checked prototype to outfd and its header block
// and declaration to hfd.
void write_wrapper_f77def(int type, char *name);

#endif
