// tarnvox: writes C wrappers and header macros for prototypes, so that C can
// call Fortran routines (-f) or Fortran can call C functions (-c) under every
// platform's calling convention, chosen later by the C preprocessor.
//
// This file holds the run driver, the argument table with its checks, the
// prototype dispatch and both emitters. Each emitter writes its text piece
// by piece in output order, one routine or block per output section; the
// streams and the verb `out` that writes to them are in output.cpp.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "parse.h"
#include "std_fds.h"
#include "tarnvox.h"
#include "tool_info.h"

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

ARG_ENTRY arguments[MAX_ARGS];
int nargs;

// The indexes of the character arguments (entries of type CHAR, size
// variables or not) in table order, found with the size-variable links.
static int char_args[MAX_ARGS];
static int nchars;

static std::string h_name_store; // storage of h_name for the run
static bool write_failed;        // an output was lost; the run must fail

[[noreturn]] void fatal_exit(int status)
{
    throw tarnvox_exit{status};
}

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

// Closes a per-prototype file; an output that lost text ends the run.
static void close_output(STREAM **fdp)
{
    STREAM *s = *fdp;
    *fdp = nullptr;
    if (s && !stream_close(s)) {
        write_failed = true;
        fatal_exit(255);
    }
}

void write_prolog()
{
    out(outfd, "#include \"config.h\"\n");
    out(outfd, "#include <string.h>\n");
    out(outfd, "#ifdef vms\n");
    out(outfd, "#   include <descrip.h>\n");
    out(outfd, "#endif\n\n");
    out(outfd, "#ifdef unicos\n");
    out(outfd, "#   include <fortran.h>\n");
    out(outfd, "#endif\n\n");
}

// The guard name: h_file with every character that cannot stand in a macro
// name replaced by '_'.
void translate_h_filename()
{
    h_name_store = h_file;
    for (char &c : h_name_store) {
        unsigned char u = (unsigned char)c;
        if (!(isascii(u) && (isalnum(u) || u == '_')))
            c = '_';
    }
    h_name = &h_name_store[0];
}

static bool header_guarded()
{
    return wrapflag == F77_DEF && h_file != nullptr;
}

void write_h_prolog()
{
    if (!header_guarded())
        return;
    translate_h_filename();
    const TEXT guard = text(h_name);
    out(hfd, "#ifndef ", guard, "\n");
    out(hfd, "#define ", guard, "\n\n");
}

void write_h_epilog()
{
    if (!header_guarded())
        return;
    out(hfd, "#endif /* ", text(h_name), " */\n");
}

static void parse_args(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        char *arg = argv[i];
        if (arg[0] != '-' || arg[1] == '\0') {
            fprintf(stderr, "Unrecognized operand %s\n", arg);
            wrap_err = 1;
            continue;
        }
        if (arg[2] != '\0') {
            fprintf(stderr, "Multiple switches specified %s\n", arg + 1);
            wrap_err = 1;
            continue;
        }
        int opt = tolower((unsigned char)arg[1]);
        if ((opt == 'h' || opt == 'i' || opt == 'o') && i + 1 >= argc) {
            fprintf(stderr, "Missing file name after -%c.\n", opt);
            wrap_err = 1;
            continue;
        }
        switch (opt) {
        case 'c':
            wrapflag = C_DEF;
            break;
        case 'f':
            wrapflag = F77_DEF;
            break;
        case 'h':
            h_file = argv[++i];
            open_file(&hfd, h_file, "w");
            break;
        case 'i':
            open_file(&infd, argv[++i], "r");
            break;
        case 'm':
            write_multiple = 1;
            break;
        case 'o':
            out_file = argv[++i];
            break;
        default:
            fprintf(stderr, "Unrecognized switch \"%c\"\n", opt);
            wrap_err = 1;
            break;
        }
    }

    if (wrapflag == UN_DEF) {
        wrap_err = 1;
        fprintf(stderr, "Wrapper type not defined. Please specify -c or -f.\n");
    }
    if (!write_multiple && out_file)
        open_file(&outfd, out_file, "w");
    if (wrap_err)
        fatal_exit(255);
    if (!write_multiple && !out_file)
        outfd = std_out;
    if (!infd)
        infd = std_in;
    if (!h_file) {
        fprintf(stderr, "No header file specified. None will be generated.\n");
        open_file(&hfd, "/dev/null", "w");
    }
}

// Gives every piece of run state its initial value, so that one process can
// run the generator many times.
static void init_run()
{
    yydebug = 0;
    linenum = 1;
    wrapflag = UN_DEF;
    wrap_err = 0;
    infd = outfd = hfd = nullptr;
    out_file = h_file = h_name = nullptr;
    write_multiple = 0;
    nargs = 0;
    streams_init();
    h_name_store.clear();
    write_failed = false;
    lex_reset();
}

// The answer to "--help" or "--version" given alone; every other command
// line is read by parse_args.
static const char tarnvox_usage[] =
    "Usage: tarnvox {-c | -f} [-m] [-i prototypes] [-o source] [-h header]\n"
    "       tarnvox --help | --version\n"
    "\n"
    "Writes a C wrapper and header macros for every prototype read, so that C\n"
    "calls Fortran routines (-f) or Fortran calls C functions (-c).\n"
    "\n"
    "  -c             wrappers of C functions, called from Fortran\n"
    "  -f             wrappers of Fortran routines, called from C\n"
    "  -i prototypes  the prototypes (default: standard input)\n"
    "  -o source      the wrapper source (default: standard output)\n"
    "  -h header      the header (default: none; its text is discarded)\n"
    "  -m             one wrapper source file wr_NAME.c per prototype, -o ignored\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "\n"
    "Exit status: 0; 255 after any error; 2 when reading the prototypes fails.\n";

static int tarnvox_info(const char *text)
{
    fill_closed_std_fds();
    int err = tool_info_write(text);
    if (err == 0)
        return 0;
    fprintf(stderr, "Unable to write file \"standard output\".\n%s\n", strerror(err));
    return 255;
}

int tarnvox_run(int argc, char **argv)
{
    if (const char *info = tool_info_text(argc, argv, tarnvox_usage, "tarnvox " TARNVOX_VERSION "\n"))
        return tarnvox_info(info);
    fill_closed_std_fds();
    init_run();
    int status;
    try {
        parse_args(argc, argv);
        if (!write_multiple)
            write_prolog();
        write_h_prolog();
        parse_init();
        yyparse();
        write_h_epilog();
        status = wrap_err ? 255 : 0;
    } catch (const tarnvox_exit &e) {
        status = e.status;
    }
    // Flushes and closes every stream as the process exit would, checking
    // each output: the wrapper source first, then the header, then the rest.
    if (!streams_close_all(outfd, hfd))
        write_failed = true;
    infd = outfd = hfd = nullptr;
    if (write_failed && status == 0)
        status = 255;
    return status;
}

/* ---- Argument table, checks and dispatch ---- */

void parse_init()
{
    nargs = 0;
}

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

// The written form of a type code with its length: the keyword's spelling.
static TEXT type_text(int type)
{
    if (type >= INT && type <= POINTER_TOKEN)
        return {keywords[type - INT].spelling, keywords[type - INT].len};
    return lit("unknown");
}

const char *st_for_type(int type)
{
    return type_text(type).s;
}

// The entry named varst followed by "_size", or -1.
int size_var_index(const char *varst)
{
    size_t n = strlen(varst);
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        if (a.name_len == n + 5 && memcmp(a.var_name, varst, n) == 0 &&
            memcmp(a.var_name + n, "_size", 5) == 0)
            return i;
    }
    return -1;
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
static bool names_repeat;    // some name stands twice in the current table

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

// Hashes the names of the current table, notes whether one repeats, and
// lists the character arguments.
static void hash_names()
{
    if (++name_stamp == 0) { // after 2^32 tables: no slot may look in use
        memset(name_slots, 0, sizeof name_slots);
        name_stamp = 1;
    }
    names_repeat = false;
    nchars = 0;
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        NAME_SLOT &slot = name_slot(a.var_name, a.name_len, "", 0);
        if (slot.stamp == name_stamp)
            names_repeat = true;
        else
            slot = {name_stamp, i};
        if (a.type == CHAR)
            char_args[nchars++] = i;
    }
}

static ARG_KIND kind_of(const ARG_ENTRY &a)
{
    if (a.size_for != -1)
        return SIZE_VARIABLE;
    if (a.type == CHAR)
        return a.is_ptr ? CHAR_POINTER : CHAR_VALUE;
    return a.is_ptr ? POINTER_ARGUMENT : VALUE_ARGUMENT;
}

// Links every character argument and its size variable both ways: the size
// variable's size_for, and the character argument's len_var, which the
// emitters use for its length. The size variable is the one size_var_index
// finds, the first entry named after the argument with "_size", here found
// by its hash; where two character arguments have one name, the later one
// keeps the link. Then, with every link known, sets each entry's kind.
void mark_size_variables()
{
    hash_names();
    for (int c = 0; c < nchars; c++) {
        const int i = char_args[c];
        ARG_ENTRY &a = arguments[i];
        const NAME_SLOT &slot = name_slot(a.var_name, a.name_len, "_size", 5);
        const int k = slot.stamp == name_stamp ? slot.entry : -1;
        a.len_var = k;
        if (k >= 0)
            arguments[k].size_for = i;
    }
    for (int i = 0; i < nargs; i++)
        arguments[i].kind = kind_of(arguments[i]);
}

void check_ptr_types()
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
// in which mark_size_variables saw a name repeat is walked pair by pair.
void check_for_duplicates()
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

void write_wrapper(int type, char *name)
{
    const TEXT fname = text(name);
    if (write_multiple) {
        if (fname.n > MAX_MULTI_NAME) {
            fprintf(stderr, "Error in write_wrapper -- Name too long.\n");
            fprintf(stderr, "Please recompile.\n");
            fatal_exit(255);
        }
        char file_name[256]; // "wr_", the name, ".c" and the NUL
        snprintf(file_name, sizeof file_name, "wr_%s.c", name);
        open_file(&outfd, file_name, "w");
        if (!outfd)
            fatal_exit(255);
        write_prolog();
    }
    mark_size_variables();
    check_ptr_types();
    check_for_duplicates();
    check_return_type(type);

    out(outfd, "/* ", fname, " */\n",
        "\n");
    if (wrapflag == C_DEF)
        write_wrapper_cdef(type, name);
    else
        write_wrapper_f77def(type, name);
    out(outfd, "/* end ", fname, " */\n",
        "\n");

    if (write_multiple)
        close_output(&outfd);
    nargs = 0;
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

static int ascii_upper(int c)
{
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

static int ascii_lower(int c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

char *upcase(const char *st)
{
    static char buf[MAX_CASE + 1];
    return convert_case(st, buf, ascii_upper, "upcase");
}

char *downcase(const char *st)
{
    static char buf[MAX_CASE + 1];
    return convert_case(st, buf, ascii_lower, "downcase");
}

/* ---- Shared by the emitters ---- */

static const TEXT NO_TEXT = {"", 0};

static TEXT arg_name(const ARG_ENTRY &a)
{
    return {a.var_name, a.name_len};
}

// A list being written: every item after the first goes on a line of its
// own, behind `indent` alignment spaces, so that it starts right under the
// first item. `argsout` counts the items written so far.
struct LIST {
    STREAM *s;
    size_t indent;
    int argsout;
};

// Writes the pieces as the next item of a list, the separator before every
// item but the first.
template <typename... Pieces>
static void item_out(LIST &l, const Pieces &...pieces)
{
    if (l.argsout++ > 0)
        out(l.s, ",\n", BLANKS{l.indent}, pieces...);
    else
        out(l.s, pieces...);
}

// Every entry of the table as declared, with its C type: "F77_REAL *x, int n".
static void write_params(LIST l)
{
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        item_out(l, type_text(a.type), " ", a.is_ptr ? lit("*") : NO_TEXT, arg_name(a));
    }
}

// A declaration whose parameter list is guarded by PROTOTYPES: the wrapper
// declaration of -f (H3-H8) and the C prototype of -c (S1). `open` ends the
// first line's name and holds its "("; every item, the first too, stands on
// a line of its own in the column after that "(". An empty table writes
// `empty` instead of the list.
static void write_declaration(STREAM *s, TEXT rtype, TEXT fname, TEXT open, TEXT empty)
{
    const size_t P = out(s, rtype, " ", fname, open);
    out(s, "\n", "#ifdef PROTOTYPES\n", BLANKS{P});
    if (nargs == 0)
        out(s, empty);
    write_params({s, P, 0});
    out(s, "\n#endif /* PROTOTYPES */\n");
    out(s, ");\n\n");
}

// The platform branches of the wrapper heads and calls, in the order the
// generated code tests them. ORDER BRANCHES: the columns of the item tables.
// The third serves ST_BY_EXTRA_LEN; in C-definition calls also every other
// platform.
enum BRANCH { BR_VMS, BR_UNICOS, BR_EXTRA_LEN, NBRANCHES };

// What an entry writes as one item: its type word when `typed`, then
// `before`, then its own name, or with `sized` the name of the character
// argument it is the size variable of, then `after`. With `skip` it writes
// no item at all.
struct ITEM_FORM {
    bool skip;
    bool typed;
    TEXT before;
    bool sized;
    TEXT after;
};

static constexpr TEXT c_text(const char *s)
{
    return {s, std::char_traits<char>::length(s)};
}

static constexpr ITEM_FORM SKIP = {true, false, {"", 0}, false, {"", 0}};

// before {aname} after
static constexpr ITEM_FORM own(const char *before = "", const char *after = "")
{
    return {false, false, c_text(before), false, c_text(after)};
}

// {atype} before {aname}
static constexpr ITEM_FORM typed(const char *before)
{
    return {false, true, c_text(before), false, {"", 0}};
}

// before {cname} after
static constexpr ITEM_FORM sized(const char *before, const char *after)
{
    return {false, false, c_text(before), true, c_text(after)};
}

// Writes entry `a` as the next item of list `l` in the given form.
static void write_item(LIST &l, const ITEM_FORM &f, const ARG_ENTRY &a)
{
    if (f.skip)
        return;
    item_out(l, f.typed ? type_text(a.type) : NO_TEXT, f.before,
             f.sized ? arg_name(arguments[a.size_for]) : arg_name(a), f.after);
}

// Writes every entry of the table as an item of list `l`, in the form that
// `forms` gives its kind in branch `br`.
static void write_items(LIST &l, const ITEM_FORM (&forms)[NKINDS][NBRANCHES], BRANCH br)
{
    for (int i = 0; i < nargs; i++)
        write_item(l, forms[arguments[i].kind][br], arguments[i]);
}

/* ---- Fortran-definition emitter: C calls a Fortran routine ---- */

// The call lists (S5): what each kind of entry passes in each branch. A size
// variable reaches the routine only as the length of its character argument,
// which the ST_BY_EXTRA_LEN call passes after all the other items.
static constexpr ITEM_FORM f77_call_items[NKINDS][NBRANCHES] = {
    //                     vms                 unicos            ST_BY_EXTRA_LEN
    /* size variable */   {SKIP,               SKIP,             SKIP},
    /* char, with '*' */  {own("&", "_desc"),  own("", "_fcd"),  own()},
    /* char, no '*'   */  {own("&", "_desc"),  own("", "_fcd"),  own("&")},
    /* pointer        */  {own(),              own(),            own()},
    /* value          */  {own("&"),           own("&"),         own("&")},
};

// The length expression of a character argument: its size variable's name,
// or strlen of its text.
struct LEN_EXPR {
    TEXT before, name, after;
};

static LEN_EXPR len_expr(const ARG_ENTRY &a)
{
    if (a.len_var >= 0)
        return {NO_TEXT, arg_name(arguments[a.len_var]), NO_TEXT};
    return {lit("strlen("), arg_name(a), lit(")")};
}

// One call of the Fortran routine, for one platform branch.
static void f77_call(BRANCH br, TEXT ret, TEXT fname)
{
    const size_t B = out(outfd, "        ", ret, fname, "_NAME("); // items align under "("
    LIST l = {outfd, B, 0};
    write_items(l, f77_call_items, br);
    if (br == BR_EXTRA_LEN)
        for (int c = 0; c < nchars; c++) {
            const LEN_EXPR len = len_expr(arguments[char_args[c]]);
            item_out(l, len.before, len.name, len.after);
        }
    out(outfd, ");\n");
}

void write_wrapper_f77def(int type, char *name)
{
    const TEXT fname = text(name);
    const TEXT rtype = type_text(type);
    const TEXT ret = type != VOID ? lit("return ") : NO_TEXT;

    // H1, H2: the header macro block
    out(hfd, "# ifdef ", fname, "\n# undef ", fname, "\n# endif\n",
        "# define ", fname, " ", fname, "_wrap\n\n");

    // S1: the routine's external name. The unicos line is out up to the
    // name before upcase runs: a name too long for it ends the run there,
    // and the output must then end with that partial line.
    out(outfd, "#ifdef APPEND_FOR\n",
        "#   define ", fname, "_NAME ", fname, "_\n",
        "#else\n",
        "#ifdef unicos\n",
        "#   define ", fname, "_NAME ");
    out(outfd, TEXT{upcase(name), fname.n}, "\n", // a case form is as long as the name
        "#else\n",
        "#   define ", fname, "_NAME ", fname, "\n",
        "#endif\n",
        "#endif\n",
        "\n",
        // S2: the routine's declaration
        rtype, " ", fname, "_NAME();\n",
        "\n");

    // H3-H8: the wrapper declaration; an empty list is "void" on a line of
    // its own
    write_declaration(hfd, rtype, fname, lit("_wrap("), lit("void\n"));

    // S3: the wrapper head, old style for unicos
    out(outfd, "#ifdef unicos\n");
    const size_t W = out(outfd, "    ", rtype, " ", fname, "_wrap("); // names align under "("
    LIST names = {outfd, W, 0};
    for (int i = 0; i < nargs; i++)
        item_out(names, arg_name(arguments[i]));
    out(outfd, ")\n");
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        out(outfd, "    ", type_text(a.type), " ", a.is_ptr ? lit("*") : NO_TEXT, arg_name(a), ";\n");
    }
    out(outfd, "#else\n");
    write_params({outfd, out(outfd, "    ", rtype, " ", fname, "_wrap("), 0});
    out(outfd, ")\n",
        "#endif /* unicos */\n",
        // S4: character arguments in the platform's form: their variables,
        // then their setup
        "{\n",
        "#   ifdef vms\n");
    for (int c = 0; c < nchars; c++)
        out(outfd, "        struct dsc$descriptor_s ", arg_name(arguments[char_args[c]]),
            "_desc = { 0, DSC$K_DTYPE_T, DSC$K_CLASS_S, 0};\n");
    out(outfd, "#   endif\n",
        "#   ifdef unicos\n");
    for (int c = 0; c < nchars; c++)
        out(outfd, "        _fcd ", arg_name(arguments[char_args[c]]), "_fcd;\n");
    out(outfd, "#   endif\n",
        "\n",
        "#   ifdef vms\n");
    for (int c = 0; c < nchars; c++) {
        const TEXT an = arg_name(arguments[char_args[c]]);
        const LEN_EXPR len = len_expr(arguments[char_args[c]]);
        out(outfd, "        ", an, "_desc.dsc$w_length = ", len.before, len.name, len.after, ";\n",
            "        ", an, "_desc.dsc$a_pointer = ", an, ";\n");
    }
    out(outfd, "#   endif\n",
        "#   ifdef unicos\n");
    for (int c = 0; c < nchars; c++) {
        const TEXT an = arg_name(arguments[char_args[c]]);
        const LEN_EXPR len = len_expr(arguments[char_args[c]]);
        out(outfd, "        ", an, "_fcd = _cptofcd(", an, ",", len.before, len.name, len.after, ");\n");
    }
    out(outfd, "#   endif\n",
        "\n",
        // S5: the call branches
        "#   ifdef vms\n");
    f77_call(BR_VMS, ret, fname);
    out(outfd, "#   else\n",
        "#   ifdef unicos\n");
    f77_call(BR_UNICOS, ret, fname);
    out(outfd, "#   else\n",
        "#   ifdef ST_BY_EXTRA_LEN\n");
    f77_call(BR_EXTRA_LEN, ret, fname);
    out(outfd, "#   else\n",
        "        error tarnvox: No way to generate wrappers;\n",
        "#   endif\n",
        "#   endif\n",
        "#   endif\n",
        // S6: the end
        "}\n",
        "\n",
        "# undef ", fname, "_NAME\n",
        "\n");
}

/* ---- C-definition emitter: Fortran calls a C function ---- */

// The wrapper head (S3): what each kind of entry declares in each branch. A
// size variable is no parameter of its own: its value arrives with its
// character argument, and for ST_BY_EXTRA_LEN as the extra length parameter
// that every character argument gets after all the others.
static constexpr ITEM_FORM cdef_head_items[NKINDS][NBRANCHES] = {
    //                     vms                                 unicos  ST_BY_EXTRA_LEN
    /* size variable */   {SKIP,                               SKIP,   SKIP},
    /* char, with '*' */  {own("struct dsc$descriptor_s *"),   own(),  typed(" *")},
    /* char, no '*'   */  {own("struct dsc$descriptor_s *"),   own(),  typed(" *")},
    /* pointer        */  {typed(" *"),                        own(),  typed(" *")},
    /* value          */  {typed(" *"),                        own(),  typed(" *")},
};

// The old-style declarations of the unicos head (S3.3), one line per entry.
static constexpr ITEM_FORM cdef_unicos_decls[NKINDS] = {
    /* size variable */ SKIP,
    /* char, with '*' */ own("_fcd "),
    /* char, no '*'   */ own("_fcd "),
    /* pointer        */ typed(" *"),
    /* value          */ typed(" *"),
};

// The call lists (S4): what each kind of entry passes in each branch; every
// entry stands at its own position.
static constexpr ITEM_FORM cdef_call_items[NKINDS][NBRANCHES] = {
    //                     vms                             unicos                  other platforms
    /* size variable */   {sized("", "->dsc$w_length"),   sized("_fcdlen(", ")"),  own()},
    /* char, with '*' */  {own("", "->dsc$a_pointer"),    own("_fcdtocp(", ")"),   own()},
    /* char, no '*'   */  {own("", "->dsc$a_pointer"),    own("_fcdtocp(", ")"),   own("*")},
    /* pointer        */  {own(),                         own(),                   own()},
    /* value          */  {own("*"),                      own("*"),                own("*")},
};

// One branch of the wrapper head.
static void cdef_head(BRANCH br, TEXT rtype, TEXT fname)
{
    const size_t W = out(outfd, "    ", rtype, " ", fname, "_WN("); // items align under "("
    LIST l = {outfd, W, 0};
    write_items(l, cdef_head_items, br);
    if (br == BR_EXTRA_LEN)
        for (int c = 0; c < nchars; c++)
            item_out(l, "int ", arg_name(arguments[char_args[c]]), "_size");
    out(outfd, ")\n");
}

// One call of the C function, for one platform branch.
static void cdef_call(BRANCH br, TEXT ret, TEXT fname)
{
    const size_t B = out(outfd, "        ", ret, fname, "("); // items align under "("
    LIST l = {outfd, B, 0};
    write_items(l, cdef_call_items, br);
    out(outfd, ");\n");
}

void write_wrapper_cdef(int type, char *name)
{
    const TEXT fname = text(name);
    const TEXT rtype = type_text(type);
    const TEXT ret = type != VOID ? lit("return ") : NO_TEXT;

    // H1-H4: the header macro block, lower-case then upper-case name. The
    // first piece is out before downcase runs: a name too long for it ends
    // the run there, and the header must then end with that piece. Each
    // case form is written before the next conversion is made.
    out(hfd, "# ifdef ");
    const TEXT lname = {downcase(name), fname.n}; // a case form is as long as the name
    out(hfd, lname, "\n# undef ", lname, "\n# endif\n",
        "# define ", lname, " ");
    const TEXT uname = {upcase(name), fname.n}; // stays in upcase's buffer for S2
    out(hfd, uname, "_WRAP\n",
        "# ifdef ", uname, "\n# undef ", uname, "\n# endif\n",
        "# define ", uname, " ", uname, "_WRAP\n\n");

    // S1: the C prototype; an empty list is "void"
    write_declaration(outfd, rtype, fname, lit("("), lit("void"));

    // S2: the wrapper's external name
    out(outfd, "#ifdef APPEND_FOR\n",
        "#   define ", fname, "_WN ", fname, "_wrap_\n",
        "#else\n",
        "#ifdef unicos\n",
        "#   define ", fname, "_WN ", uname, "_WRAP\n",
        "#else\n",
        "#   define ", fname, "_WN ", fname, "_wrap\n",
        "#endif\n",
        "#endif\n",
        "\n",
        // S3: the wrapper head, one parameter list per branch
        "#ifdef vms\n");
    cdef_head(BR_VMS, rtype, fname);
    out(outfd, "#else\n",
        "#ifdef unicos\n");
    cdef_head(BR_UNICOS, rtype, fname);
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        const ITEM_FORM &f = cdef_unicos_decls[a.kind];
        if (!f.skip)
            out(outfd, "    ", f.typed ? type_text(a.type) : NO_TEXT, f.before, arg_name(a), ";\n");
    }
    out(outfd, "#else\n",
        "#ifdef ST_BY_EXTRA_LEN\n");
    cdef_head(BR_EXTRA_LEN, rtype, fname);
    out(outfd, "#else\n",
        "    error tarnvox: No way to generate c definition wrappers;\n",
        "#endif\n",
        "#endif\n",
        "#endif\n",
        // S4: the body, one call per branch
        "{\n",
        "#   ifdef vms\n");
    cdef_call(BR_VMS, ret, fname);
    out(outfd, "#   else\n",
        "#   ifdef unicos\n");
    cdef_call(BR_UNICOS, ret, fname);
    out(outfd, "#   else\n");
    cdef_call(BR_EXTRA_LEN, ret, fname);
    out(outfd, "#   endif\n",
        "#   endif\n",
        "}\n",
        "\n");
}
