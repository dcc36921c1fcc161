// The argument table: filled argument by argument while a prototype is read,
// then linked and checked as a whole by check_prototype, the one entry that
// runs the steps in the order they need each other.
#include <cstdio>
#include <cstring>

#include "argtable.h"
#include "run.h"

ARG_ENTRY arguments[MAX_ARGS];
int nargs;
int char_args[MAX_ARGS];
int nchars;

// Empties the table for the next prototype.
void parse_init()
{
    nargs = 0;
}

// Appends an argument as the grammar read it; the table's limit ends the run.
void add_arg(int type, char ptr_flag, char *name)
{
    if (nargs == MAX_ARGS) {
        fprintf(stderr, "Maximum number of arguments %d has been exceeded on line %d.\n",
                MAX_ARGS, linenum);
        fprintf(stderr, "Please recompile.\n");
        fatal_exit(255);
    }
    ARG_ENTRY &a = arguments[nargs];
    a.type = type;
    a.is_ptr = ptr_flag == '*' ? 1 : 0;
    a.var_name = name;
    a.size_for = -1;
    a.name_len = strlen(name);
    a.len_var = -1;
    nargs++;
}

// The keyword's spelling, "unknown" for any other code.
const char *st_for_type(int type)
{
    return type_text(type).s;
}

// The names of the current table, hashed, for the size-variable links and
// the duplicate check: one look-up per entry instead of a walk of the table
// per entry, which long lists made the largest cost of a prototype. Each
// slot in use holds the first entry, in table order, with its name. A slot
// is in use when its stamp is the current table's, so the slots are never
// cleared between prototypes.
struct NAME_SLOT {
    unsigned stamp;
    int entry;
};
static const size_t NAME_SLOTS = 2 * MAX_ARGS; // a power of two, never full
static NAME_SLOT name_slots[NAME_SLOTS];
static unsigned name_stamp;  // the current table's stamp

// FNV-1a, continued from h over n bytes.
static size_t name_hash(size_t h, const char *s, size_t n)
{
    for (size_t i = 0; i < n; i++)
        h = (h ^ (unsigned char)s[i]) * 1099511628211u;
    return h;
}

// The slot of the name `s` (n bytes) followed by `suffix` (m bytes): the
// one in use for it, or the free slot where it would go.
static NAME_SLOT &name_slot(const char *s, size_t n, const char *suffix, size_t m)
{
    const size_t h = name_hash(name_hash(14695981039346656037u, s, n), suffix, m);
    for (size_t k = h & (NAME_SLOTS - 1);; k = (k + 1) & (NAME_SLOTS - 1)) {
        NAME_SLOT &slot = name_slots[k];
        if (slot.stamp != name_stamp)
            return slot;
        const ARG_ENTRY &e = arguments[slot.entry];
        if (e.name_len == n + m && memcmp(e.var_name, s, n) == 0 &&
            memcmp(e.var_name + n, suffix, m) == 0)
            return slot;
    }
}

// Hashes the names of the current table; true when some name stands twice.
static bool hash_names()
{
    if (++name_stamp == 0) { // after 2^32 tables: no slot may look in use
        memset(name_slots, 0, sizeof name_slots);
        name_stamp = 1;
    }
    bool repeat = false;
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        NAME_SLOT &slot = name_slot(a.var_name, a.name_len, "", 0);
        if (slot.stamp == name_stamp)
            repeat = true;
        else
            slot = {name_stamp, i};
    }
    return repeat;
}

// The first entry named varst (n bytes) followed by "_size", or -1. The
// names must have been hashed for the current table.
static int size_var_index(const char *varst, size_t n)
{
    const NAME_SLOT &slot = name_slot(varst, n, "_size", 5);
    return slot.stamp == name_stamp ? slot.entry : -1;
}

// What the emitters write an entry as; its links must be set.
static ARG_KIND kind_of(const ARG_ENTRY &a)
{
    if (a.size_for != -1)
        return SIZE_VARIABLE;
    if (a.type == CHAR)
        return a.is_ptr ? CHAR_POINTER : CHAR_VALUE;
    return a.is_ptr ? POINTER_ARGUMENT : VALUE_ARGUMENT;
}

// Lists the character arguments and links each with its size variable both
// ways: the size variable's size_for, and the character argument's len_var,
// which the emitters use for its length. Where two character arguments have
// one name, the later one keeps the link. Then, with every link known, sets
// each entry's kind.
static void mark_size_variables()
{
    nchars = 0;
    for (int i = 0; i < nargs; i++) {
        ARG_ENTRY &a = arguments[i];
        if (a.type != CHAR)
            continue;
        char_args[nchars++] = i;
        const int k = size_var_index(a.var_name, a.name_len);
        a.len_var = k;
        if (k >= 0)
            arguments[k].size_for = i;
    }
    for (int i = 0; i < nargs; i++)
        arguments[i].kind = kind_of(arguments[i]);
}

// Reports every size variable that is no plain int and every argument of a
// type that must be passed by pointer but is not; needs the links.
static void check_ptr_types()
{
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        if (a.size_for != -1) {
            if (a.is_ptr || (a.type != INT && a.type != INTEGER_TOKEN)) {
                fprintf(stderr, "Size variable %s is not type int on line %d.\n", a.var_name,
                        linenum);
                wrap_err = 1;
            }
        } else if (!a.is_ptr) {
            switch (a.type) {
            case INT: case FLOAT: case REAL_TOKEN: case INTEGER_TOKEN:
            case LOGICAL_TOKEN: case POINTER_TOKEN:
                break;
            default:
                fprintf(stderr, "Variable %s is not declared as a pointer on line %d.\n",
                        a.var_name, linenum);
                wrap_err = 1;
                break;
            }
        }
    }
}

// Reports every pair of entries with one name, in table order. Only a table
// whose hashing saw a name repeat is walked pair by pair.
static void check_for_duplicates(bool names_repeat)
{
    if (!names_repeat)
        return;
    for (int i = 0; i < nargs; i++)
        for (int j = i + 1; j < nargs; j++)
            if (arguments[i].var_name[0] == arguments[j].var_name[0] &&
                strcmp(arguments[i].var_name, arguments[j].var_name) == 0) {
                wrap_err = 1;
                fprintf(stderr, "Duplicate variable names (%s) found on line %d\n",
                        arguments[i].var_name, linenum);
            }
}

// Reports a return type no wrapper can pass back; the wrapper is still made.
static void check_return_type(int type)
{
    switch (type) {
    case INT: case FLOAT: case VOID: case LOGICAL_TOKEN: case REAL_TOKEN:
    case INTEGER_TOKEN: case POINTER_TOKEN:
        return;
    }
    fprintf(stderr, "Unable to correctly wrap a function of type %s on line %d.\n",
            st_for_type(type), linenum);
    fprintf(stderr, "Code will be generated anyway for your edification.\n");
    wrap_err = 1;
}

// The steps in the order they need each other: the names are hashed first,
// since the links and the duplicate check look them up; the links come
// before the type check, which knows a size variable by its link; the
// messages come out in the order of the steps.
void check_prototype(int type)
{
    const bool names_repeat = hash_names();
    mark_size_variables();
    check_ptr_types();
    check_for_duplicates(names_repeat);
    check_return_type(type);
}

// Case conversion into a static buffer of MAX_CASE characters; a longer
// name ends the run, since no generated name may be longer.
static char *convert_case(const char *st, char *buf, int (*map)(int), const char *what)
{
    if (strlen(st) > MAX_CASE) {
        fprintf(stderr, "String %s\nis too big for %s.", st, what);
        fatal_exit(255);
    }
    char *p = buf;
    for (; *st; st++)
        *p++ = (char)map((unsigned char)*st);
    *p = '\0';
    return buf;
}

// The "C" locale's upper case of an ASCII letter; every other byte as it is.
static int ascii_upper(int c)
{
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// The "C" locale's lower case of an ASCII letter; every other byte as it is.
static int ascii_lower(int c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// The upper-case copy, in upcase's own buffer.
char *upcase(const char *st)
{
    static char buf[MAX_CASE + 1];
    return convert_case(st, buf, ascii_upper, "upcase");
}

// The lower-case copy, in downcase's own buffer.
char *downcase(const char *st)
{
    static char buf[MAX_CASE + 1];
    return convert_case(st, buf, ascii_lower, "downcase");
}
