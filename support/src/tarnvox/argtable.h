// The argument table of the prototype being read, its links and checks, and
// the written forms the emitters share. The grammar fills the table through
// add_arg; the dispatch calls check_prototype once the prototype is whole,
// and only after that may the emitters read `kind`, `len_var` and
// `char_args`.
#ifndef ARGTABLE_H
#define ARGTABLE_H

#include <cstddef>

#include "output.h"
#include "tokens.h"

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
    ARG_KIND kind;   // what the emitters write it as; set by check_prototype
} ARG_ENTRY;

#define MAX_ARGS 1024   // fixed limit of the argument table
#define MAX_CASE 100    // longest name upcase/downcase convert

extern ARG_ENTRY arguments[MAX_ARGS];
extern int nargs;

// The indexes of the character arguments (entries of type CHAR, size
// variables or not) in table order; set by check_prototype.
extern int char_args[MAX_ARGS];
extern int nchars;

// Empties the table.
void parse_init();
// Appends one argument; the 1025th ends the run.
void add_arg(int type, char ptr_flag, char *name);
// Links the size variables and checks the whole prototype, in that order:
// the checks and the emitters need the links.
void check_prototype(int type);

// The written form of a type code.
const char *st_for_type(int type);
// Upper-case and lower-case copies of a name, each in a buffer of its own
// that the next call of the same routine overwrites.
char *upcase(const char *st);
char *downcase(const char *st);

// The written form of a type code with its length: the keyword's spelling.
inline TEXT type_text(int type)
{
    if (type >= INT && type <= POINTER_TOKEN)
        return {keywords[type - INT].spelling, keywords[type - INT].len};
    return lit("unknown");
}

// An entry's name with its length.
inline TEXT arg_name(const ARG_ENTRY &a)
{
    return {a.var_name, a.name_len};
}

#endif
