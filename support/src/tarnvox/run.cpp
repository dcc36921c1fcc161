// The run state's one definition, and the routines every part of the run
// reports its errors and opens its files through.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "run.h"

WRAP_TYPE wrapflag;
int wrap_err;
STREAM *infd;
STREAM *outfd;
STREAM *hfd;
char *out_file;
char *h_file;
char *h_name;
long write_multiple;
int linenum;
int yydebug;

// Unwinds to tarnvox_run, which closes the streams and returns the status.
[[noreturn]] void fatal_exit(int status)
{
    throw tarnvox_exit{status};
}

// The scanner's and the grammar's one message form.
void yyerror(const char *s)
{
    fprintf(stderr, "tarnvox error: %s on line %d\n", s, linenum);
    wrap_err = 1;
}

// Opens a file for the run; a failure is reported with the system's reason.
void open_file(STREAM **fdp, const char *filename, const char *options)
{
    FILE *f = fopen(filename, options);
    if (f == nullptr) {
        int e = errno;
        *fdp = nullptr;
        wrap_err = 1;
        fprintf(stderr, "Unable to open file \"%s\" with options \"%s\".\n", filename, options);
        fprintf(stderr, "%s\n", strerror(e));
        return;
    }
    *fdp = stream_add(f, filename, options[0] != 'r');
}
