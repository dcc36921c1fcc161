// The process-wide run state of the wrapper generator, and the routines that
// report errors and open files for it. Every run of tarnvox_run sets all of
// it anew.
#ifndef RUN_H
#define RUN_H

#include "output.h"

enum WRAP_TYPE { C_DEF = 0, F77_DEF = 1, UN_DEF = 2 };

// The streams are records of the output layer (output.h).
extern WRAP_TYPE wrapflag;   // C_DEF after -c, F77_DEF after -f
extern int wrap_err;         // set by every recoverable error; never reset
extern STREAM *infd;         // prototype input
extern STREAM *outfd;        // wrapper-source output (per prototype with -m)
extern STREAM *hfd;          // header output (null device without -h)
extern char *out_file;       // the -o argument itself
extern char *h_file;         // the -h argument itself
extern char *h_name;         // header-guard macro name made from h_file
extern long write_multiple;  // 1 after -m: one source file per prototype
extern int linenum;          // input line the scanner has reached
extern int yydebug;          // parse trace switch

// Ends the run at once; caught by tarnvox_run, which returns the status.
struct tarnvox_exit {
    int status;
};

// Ends the run at once with `status`.
[[noreturn]] void fatal_exit(int status);
// Reports a fault of the input on the current line and records it.
void yyerror(const char *s);
// Opens a file into *fdp, or reports why not, records it and leaves null.
void open_file(STREAM **fdp, const char *filename, const char *options);

#endif
