/* Test-only stand-in for the Cray UNICOS <fortran.h>: the Fortran character
   descriptor and the three operations on it that generated wrappers use,
   so that their unicos branch can be compiled here. */
#ifndef STUB_FORTRAN_H
#define STUB_FORTRAN_H

typedef struct {
    char *fcd_text;
    unsigned int fcd_length;
} _fcd;

static inline _fcd _cptofcd(char *text, unsigned int length)
{
    _fcd f;
    f.fcd_text = text;
    f.fcd_length = length;
    return f;
}

static inline char *_fcdtocp(_fcd f) { return f.fcd_text; }
static inline unsigned int _fcdlen(_fcd f) { return f.fcd_length; }

#endif
