// Shared declarations of the wrapper generator: the wrapper kinds, the
// argument table entry and the process-wide run state.
#ifndef TARNVOX_H
#define TARNVOX_H

#include <cstddef>

#include "output.h"

enum WRAP_TYPE { C_DEF = 0, F77_DEF = 1, UN_DEF = 2 };

// The kinds of table entry, tested in this order: a size variable is one
// whatever its type. ORDER KINDS: the rows of the emitters' item tables.
enum ARG_KIND { SIZE_VARIABLE, CHAR_POINTER, CHAR_VALUE, POINTER_ARGUMENT, VALUE_ARGUMENT, NKINDS };

// One argument of the prototype being read.
typedef struct arg_entry {
    int type;        // type code of the argument's keyword, 257..266
    int is_ptr;      // 1 when declared with '*'
    char *var_name;  // the scanner's copy, valid until the prototype is finished
    int size_for;    // index of the character argument this one sizes, else -1
    size_t name_len; // length of var_name, taken once: the emitters write it often
    int len_var;     // of a character argument: index of its size variable, else -1
    ARG_KIND kind;   // what the emitters write it as; set with the links
} ARG_ENTRY;

#define MAX_ARGS 1024   // fixed limit of the argument table
#define MAX_CASE 100    // longest name upcase/downcase convert
#define MAX_MULTI_NAME 250 // longest function name with -m

// Run state. Every run of tarnvox_run sets all of it anew. The streams are
// records of the output layer (output.h).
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

// Argument table.
extern ARG_ENTRY arguments[MAX_ARGS];
extern int nargs;

// Ends the run at once; caught by tarnvox_run, which returns the status.
struct tarnvox_exit {
    int status;
};

// Runs the whole generator on a command line and returns the exit status.
int tarnvox_run(int argc, char **argv);

void open_file(STREAM **fdp, const char *filename, const char *options);
void write_prolog();
void write_h_prolog();
void write_h_epilog();
void translate_h_filename();
[[noreturn]] void fatal_exit(int status);

// Argument table, checks and dispatch.
void parse_init();
void add_arg(int type, char ptr_flag, char *name);
void write_wrapper(int type, char *name);
const char *st_for_type(int type);
int size_var_index(const char *varst);
void mark_size_variables();
void check_ptr_types();
void check_for_duplicates();
char *upcase(const char *st);
char *downcase(const char *st);

// Emitters.
void write_wrapper_f77def(int type, char *name);
void write_wrapper_cdef(int type, char *name);

// Scanner and grammar.
int yylex();
int yyparse();
void yyerror(const char *s);
void lex_reset();
void lex_release_ids(); // the finished prototype's identifier texts are dead

#endif
