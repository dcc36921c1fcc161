// tarnvox: writes C wrappers and header macros for prototypes, so that C can
// call Fortran routines (-f) or Fortran can call C functions (-c) under every
// platform's calling convention, chosen later by the C preprocessor.
//
// This file holds the run driver, the argument table with its checks, the
// prototype dispatch and both emitters. Each emitter writes its text piece
// by piece in output order, one routine or block per output section.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "parse.h"
#include "tarnvox.h"

WRAP_TYPE wrapflag;
int wrap_err;
FILE *infd;
FILE *outfd;
FILE *hfd;
char *out_file;
char *h_file;
char *h_name;
long write_multiple;
int linenum;
int yydebug;

ARG_ENTRY arguments[MAX_ARGS];
int nargs;

// Every stream the run opened, with the name its write errors are reported
// under and the first write error seen on it (0 for none). Generated text is
// gathered in the stream's own block and written with write(2) a block at a
// time; the stdio buffer of an output is never used, so the block and the
// descriptor are the whole state of what has been written.
struct stream_rec {
    FILE *f;
    std::string name;
    bool output;
    int err;
    std::unique_ptr<char[]> buf; // pending text, allocated at the first write
    size_t len;                  // bytes pending in buf
    bool tty;                    // standard output on a terminal: each piece at once
};
static std::vector<stream_rec> streams;
static stream_rec *cur_rec;  // the record cur_out writes into, or null
static std::string h_name_store; // storage of h_name for the run
static bool write_failed;         // an output was lost; the run must fail

out_cursor cur_out;

static const size_t OUT_BLOCK = 128 * 1024; // bytes gathered per write(2)
static std::unique_ptr<char[]> spare_block; // a closed stream's block: -m opens a
                                            // stream per prototype

[[noreturn]] void fatal_exit(int status)
{
    throw tarnvox_exit{status};
}

// Hands the cursor's bytes back to its record; done before a record is
// moved, drained or removed.
static void sync_cursor()
{
    if (cur_rec)
        cur_rec->len = (size_t)(cur_out.pos - cur_rec->buf.get());
    cur_rec = nullptr;
    cur_out = {nullptr, nullptr, nullptr};
}

static void add_stream(FILE *f, const char *name, bool output)
{
    sync_cursor();
    streams.push_back({f, name, output, 0, nullptr, 0, f == stdout && isatty(fileno(f)) == 1});
}

// Searched from the newest: the wrapper source and the header are opened last.
static stream_rec *find_stream(FILE *f)
{
    for (size_t i = streams.size(); i-- > 0;)
        if (streams[i].f == f)
            return &streams[i];
    return nullptr;
}

// Writes the pending block out. After the first failure the stream's text is
// dropped: the run will fail and report it when the stream is closed.
static void drain(stream_rec *r)
{
    const char *p = r->buf.get();
    size_t n = r->len;
    r->len = 0;
    while (n > 0 && r->err == 0) {
        ssize_t k = write(fileno(r->f), p, n);
        if (k < 0) {
            if (errno == EINTR)
                continue;
            r->err = errno ? errno : EIO;
        } else {
            p += k;
            n -= (size_t)k;
        }
    }
}

void put_block(FILE *f, const char *s, size_t n)
{
    sync_cursor();
    stream_rec *r = find_stream(f);
    if (r == nullptr) { // not opened by this run; plain stdio
        fwrite(s, 1, n, f);
        return;
    }
    if (!r->buf)
        r->buf = spare_block ? std::move(spare_block) : std::unique_ptr<char[]>(new char[OUT_BLOCK]);
    while (n > 0) {
        size_t room = OUT_BLOCK - r->len;
        size_t k = n < room ? n : room;
        memcpy(r->buf.get() + r->len, s, k);
        r->len += k;
        s += k;
        n -= k;
        if (r->len == OUT_BLOCK)
            drain(r);
    }
    if (r->tty) {
        drain(r); // a terminal gets every piece at once; no cursor
        return;
    }
    cur_rec = r;
    cur_out = {f, r->buf.get() + r->len, r->buf.get() + OUT_BLOCK};
}

// Writes each piece in turn; the pieces of one output line stay together.
template <typename... Pieces>
static void emit(FILE *f, Pieces... pieces)
{
    (put(f, pieces), ...);
}

void put_spaces(FILE *f, int n)
{
    static const char blanks[] = "                                                                ";
    // Eight blanks a store; the last store may run past the run into room
    // of the block that later text overwrites.
    if (f && n > 0 && f == cur_out.f && cur_out.end - cur_out.pos >= n + 8) {
        for (int i = 0; i < n; i += 8)
            memcpy(cur_out.pos + i, blanks, 8);
        cur_out.pos += n;
        return;
    }
    while (f && n > 0) {
        int k = n < (int)sizeof blanks - 1 ? n : (int)sizeof blanks - 1;
        put_bytes(f, blanks, k);
        n -= k;
    }
}

// Writes out, flushes and closes an output (standard output is only
// flushed) and reports a write error seen on it at any time. Returns false
// on such an error.
static bool finish_stream(FILE *f)
{
    sync_cursor();
    stream_rec *r = find_stream(f);
    if (r && r->len > 0)
        drain(r);
    int err = r ? r->err : 0;
    bool output = r ? r->output : true;
    std::string name = r ? r->name : "standard output";
    errno = 0;
    if (fflush(f) != 0 && err == 0)
        err = errno ? errno : EIO;
    if (ferror(f) && err == 0)
        err = EIO;
    if (f != stdout && fclose(f) != 0 && err == 0)
        err = errno ? errno : EIO;
    if (f == stdout)
        clearerr(f);
    if (r) {
        if (r->buf && !spare_block)
            spare_block = std::move(r->buf);
        streams.erase(streams.begin() + (r - &streams[0]));
    }
    if (!output || err == 0)
        return true;
    fprintf(stderr, "Unable to write file \"%s\".\n%s\n", name.c_str(), strerror(err));
    write_failed = true;
    return false;
}

void close_output(FILE **fdp)
{
    FILE *f = *fdp;
    *fdp = nullptr;
    if (f && !finish_stream(f))
        fatal_exit(255);
}

void open_file(FILE **fdp, const char *filename, const char *options)
{
    *fdp = fopen(filename, options);
    if (*fdp == nullptr) {
        int e = errno;
        wrap_err = 1;
        fprintf(stderr, "Unable to open file \"%s\" with options \"%s\".\n", filename, options);
        fprintf(stderr, "%s\n", strerror(e));
        return;
    }
    add_stream(*fdp, filename, options[0] != 'r');
}

void write_prolog()
{
    put(outfd, "#include \"config.h\"\n");
    put(outfd, "#include <string.h>\n");
    put(outfd, "#ifdef vms\n");
    put(outfd, "#   include <descrip.h>\n");
    put(outfd, "#endif\n\n");
    put(outfd, "#ifdef unicos\n");
    put(outfd, "#   include <fortran.h>\n");
    put(outfd, "#endif\n\n");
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
    emit(hfd, "#ifndef ", h_name, "\n");
    emit(hfd, "#define ", h_name, "\n\n");
}

void write_h_epilog()
{
    if (!header_guarded())
        return;
    emit(hfd, "#endif /* ", h_name, " */\n");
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
        outfd = stdout;
    if (!infd)
        infd = stdin;
    if (!h_file) {
        fprintf(stderr, "No header file specified. None will be generated.\n");
        open_file(&hfd, "/dev/null", "w");
    }
}

// A closed standard descriptor would be handed to the first file the run
// opens, and standard output would then write into the header. Each closed
// one is filled with the null device opened the wrong way round, so that
// every use of it fails and is reported as the closed stream it is.
static void fill_closed_std_fds()
{
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        int nfd = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (nfd >= 0 && nfd != fd) {
            dup2(nfd, fd);
            close(nfd);
        }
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
    cur_rec = nullptr;
    cur_out = {nullptr, nullptr, nullptr};
    streams.clear();
    add_stream(stdout, "standard output", true);
    h_name_store.clear();
    write_failed = false;
    lex_reset();
}

// Flushes and closes every stream as the process exit would, checking each
// output: the wrapper source first, then the header, then the rest.
static void finish_run()
{
    if (outfd && outfd != stdout)
        finish_stream(outfd);
    if (hfd)
        finish_stream(hfd);
    for (;;) {
        FILE *rest = nullptr;
        for (const auto &r : streams)
            if (r.f != stdout) {
                rest = r.f;
                break;
            }
        if (!rest)
            break;
        finish_stream(rest);
    }
    finish_stream(stdout);
    infd = outfd = hfd = nullptr;
}

int tarnvox_run(int argc, char **argv)
{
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
    finish_run();
    if (write_failed && status == 0)
        status = 255;
    return status;
}

/* ---- Argument table, checks and dispatch ---- */

void parse_init()
{
    nargs = 0;
}

// Lengths of the argument names, taken once as each argument is added: the
// emitters write every name many times.
static size_t arg_len[MAX_ARGS];

// The name of a table entry with its length, for the emitters.
static piece_text arg_name(const ARG_ENTRY &a)
{
    return {a.var_name, arg_len[&a - arguments]};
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
    arg_len[nargs] = strlen(name);
    a.size_for = -1;
    nargs++;
}

// Written forms of the type codes INT..POINTER_TOKEN, with their lengths.
// ORDER TYPES.
#define TYPE_PIECE(text) {text, sizeof text - 1}
#define PIECE(text) piece_text TYPE_PIECE(text)
static const piece_text type_names[] = {
    TYPE_PIECE("int"), TYPE_PIECE("float"), TYPE_PIECE("double"), TYPE_PIECE("char"),
    TYPE_PIECE("void"), TYPE_PIECE("F77_LOGICAL"), TYPE_PIECE("F77_REAL"),
    TYPE_PIECE("F77_DOUBLE"), TYPE_PIECE("F77_INTEGER"), TYPE_PIECE("F77_POINTER"),
};
static const piece_text unknown_type = TYPE_PIECE("unknown");

// The written form of a type code with its length.
static piece_text type_text(int type)
{
    if (type >= INT && type <= POINTER_TOKEN)
        return type_names[type - INT];
    return unknown_type;
}

const char *st_for_type(int type)
{
    return type_text(type).s;
}

// The prototype being dispatched: its name and written return type.
static piece_text proto_name, rtype_text;

// The entry named varst followed by "_size", or -1.
int size_var_index(const char *varst)
{
    size_t n = strlen(varst);
    for (int i = 0; i < nargs; i++) {
        const char *v = arguments[i].var_name;
        if (arg_len[i] == n + 5 && memcmp(v, varst, n) == 0 && memcmp(v + n, "_size", 5) == 0)
            return i;
    }
    return -1;
}

// The size variable of each character argument, as size_var_index finds it;
// set by mark_size_variables for the prototype being dispatched.
static int len_var[MAX_ARGS];

void mark_size_variables()
{
    for (int i = 0; i < nargs; i++) {
        len_var[i] = -1;
        if (arguments[i].type != CHAR)
            continue;
        int k = size_var_index(arguments[i].var_name);
        len_var[i] = k;
        if (k >= 0)
            arguments[k].size_for = i;
    }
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

void check_for_duplicates()
{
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
    proto_name = {name, strlen(name)};
    rtype_text = type_text(type);
    char fname[256];
    if (write_multiple) {
        if (proto_name.n > MAX_MULTI_NAME) {
            fprintf(stderr, "Error in write_wrapper -- Name too long.\n");
            fprintf(stderr, "Please recompile.\n");
            fatal_exit(255);
        }
        snprintf(fname, sizeof fname, "wr_%s.c", name);
        open_file(&outfd, fname, "w");
        if (!outfd)
            fatal_exit(255);
        write_prolog();
    }
    mark_size_variables();
    check_ptr_types();
    check_for_duplicates();
    check_return_type(type);

    emit(outfd, "/* ", proto_name, " */\n");
    put(outfd, "\n");
    if (wrapflag == C_DEF)
        write_wrapper_cdef(type, name);
    else
        write_wrapper_f77def(type, name);
    emit(outfd, "/* end ", proto_name, " */\n");
    put(outfd, "\n");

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

static int count_size_vars()
{
    int n = 0;
    for (int i = 0; i < nargs; i++)
        if (arguments[i].size_for != -1)
            n++;
    return n;
}

static int count_chars()
{
    int n = 0;
    for (int i = 0; i < nargs; i++)
        if (arguments[i].type == CHAR)
            n++;
    return n;
}

// The separator after an item of a list: ",\n" and the alignment spaces,
// while items remain.
static void separate(FILE *f, int &argsout, int totargs, int spaces)
{
    if (++argsout < totargs) {
        put(f, ",\n");
        put_spaces(f, spaces);
    }
}

// One parameter with its C type: "F77_REAL *x", "int n".
static void put_param(FILE *f, const ARG_ENTRY &a)
{
    emit(f, type_text(a.type), " ", a.is_ptr ? PIECE("*") : PIECE(""), arg_name(a));
}

// Every entry of the table in order, with its type or by name alone; each
// after the first on its own line behind the alignment spaces.
static void put_all_params(FILE *f, int spaces, bool typed)
{
    for (int i = 0; i < nargs; i++) {
        if (i > 0) {
            put(f, ",\n");
            put_spaces(f, spaces);
        }
        if (typed)
            put_param(f, arguments[i]);
        else
            put(f, arg_name(arguments[i]));
    }
}

// The length expression of character argument i: its size variable's name,
// or strlen of its text.
static void put_len(FILE *f, int i)
{
    int k = len_var[i];
    if (k >= 0)
        put(f, arg_name(arguments[k]));
    else
        emit(f, "strlen(", arg_name(arguments[i]), ")");
}

/* ---- Fortran-definition emitter: C calls a Fortran routine ---- */

// One call of the Fortran routine for a platform branch.
enum f77_branch { BR_VMS, BR_UNICOS, BR_EXTRA_LEN };

static void f77_call(int type, f77_branch br, int B)
{
    int totargs = nargs - count_size_vars();
    if (br == BR_EXTRA_LEN)
        totargs += count_chars();
    int argsout = 0;
    emit(outfd, "        ", type != VOID ? PIECE("return ") : PIECE(""), proto_name, "_NAME(");
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        if (a.size_for != -1)
            continue;
        if (a.type == CHAR) {
            if (br == BR_VMS)
                emit(outfd, "&", arg_name(a), "_desc");
            else if (br == BR_UNICOS)
                emit(outfd, arg_name(a), "_fcd");
            else
                emit(outfd, a.is_ptr ? PIECE("") : PIECE("&"), arg_name(a));
        } else {
            emit(outfd, a.is_ptr ? PIECE("") : PIECE("&"), arg_name(a));
        }
        separate(outfd, argsout, totargs, B);
    }
    if (br == BR_EXTRA_LEN) {
        for (int i = 0; i < nargs; i++) {
            if (arguments[i].type != CHAR)
                continue;
            put_len(outfd, i);
            separate(outfd, argsout, totargs, B);
        }
    }
    put(outfd, ");\n");
}

void write_wrapper_f77def(int type, char *name)
{
    const int P = (int)(rtype_text.n + proto_name.n) + 7;
    const int W = (int)(rtype_text.n + proto_name.n) + 11;
    const int B = (int)proto_name.n + (type != VOID ? 21 : 14);

    // H1, H2: the header macro block
    emit(hfd, "# ifdef ", proto_name, "\n# undef ", proto_name, "\n# endif\n");
    emit(hfd, "# define ", proto_name, " ", proto_name, "_wrap\n\n");

    // S1: the routine's external name
    emit(outfd, "#ifdef APPEND_FOR\n", "#   define ", proto_name, "_NAME ", proto_name, "_\n");
    emit(outfd, "#else\n", "#ifdef unicos\n", "#   define ", proto_name, "_NAME ");
    emit(outfd, upcase(name), "\n");
    emit(outfd, "#else\n", "#   define ", proto_name, "_NAME ", proto_name, "\n");
    emit(outfd, "#endif\n", "#endif\n", "\n");
    // S2: the routine's declaration
    emit(outfd, rtype_text, " ", proto_name, "_NAME();\n", "\n");

    // H3-H8: the wrapper declaration
    emit(hfd, rtype_text, " ", proto_name, "_wrap(\n");
    put(hfd, "#ifdef PROTOTYPES\n");
    put_spaces(hfd, P);
    if (nargs == 0)
        put(hfd, "void\n");
    put_all_params(hfd, P, true);
    put(hfd, "\n#endif /* PROTOTYPES */\n");
    put(hfd, ");\n\n");

    // S3: the wrapper head, old style for unicos
    emit(outfd, "#ifdef unicos\n", "    ", rtype_text, " ", proto_name, "_wrap(");
    put_all_params(outfd, W, false);
    put(outfd, ")\n");
    for (int i = 0; i < nargs; i++) {
        put(outfd, "    ");
        put_param(outfd, arguments[i]);
        put(outfd, ";\n");
    }
    emit(outfd, "#else\n", "    ", rtype_text, " ", proto_name, "_wrap(");
    put_all_params(outfd, W, true);
    put(outfd, ")\n");
    put(outfd, "#endif /* unicos */\n");

    // S4: character arguments in the platform's form
    put(outfd, "{\n");
    put(outfd, "#   ifdef vms\n");
    for (int i = 0; i < nargs; i++)
        if (arguments[i].type == CHAR)
            emit(outfd, "        struct dsc$descriptor_s ", arg_name(arguments[i]),
                         "_desc = { 0, DSC$K_DTYPE_T, DSC$K_CLASS_S, 0};\n");
    put(outfd, "#   endif\n");
    put(outfd, "#   ifdef unicos\n");
    for (int i = 0; i < nargs; i++)
        if (arguments[i].type == CHAR)
            emit(outfd, "        _fcd ", arg_name(arguments[i]), "_fcd;\n");
    put(outfd, "#   endif\n\n");
    put(outfd, "#   ifdef vms\n");
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        if (a.type != CHAR)
            continue;
        emit(outfd, "        ", arg_name(a), "_desc.dsc$w_length = ");
        put_len(outfd, i);
        put(outfd, ";\n");
        emit(outfd, "        ", arg_name(a), "_desc.dsc$a_pointer = ", arg_name(a), ";\n");
    }
    put(outfd, "#   endif\n");
    put(outfd, "#   ifdef unicos\n");
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        if (a.type != CHAR)
            continue;
        emit(outfd, "        ", arg_name(a), "_fcd = _cptofcd(", arg_name(a), ",");
        put_len(outfd, i);
        put(outfd, ");\n");
    }
    put(outfd, "#   endif\n\n");

    // S5: the call branches
    put(outfd, "#   ifdef vms\n");
    f77_call(type, BR_VMS, B);
    put(outfd, "#   else\n#   ifdef unicos\n");
    f77_call(type, BR_UNICOS, B);
    put(outfd, "#   else\n#   ifdef ST_BY_EXTRA_LEN\n");
    f77_call(type, BR_EXTRA_LEN, B);
    put(outfd, "#   else\n");
    put(outfd, "        error tarnvox: No way to generate wrappers;\n");
    put(outfd, "#   endif\n#   endif\n#   endif\n");

    // S6
    put(outfd, "}\n\n");
    emit(outfd, "# undef ", proto_name, "_NAME\n", "\n");
}

/* ---- C-definition emitter: Fortran calls a C function ---- */

// One call of the C function for a platform branch; size variables stand at
// their own position, taken from their character argument's form.
static void cdef_call(int type, f77_branch br, int B)
{
    int argsout = 0;
    emit(outfd, "        ", type != VOID ? PIECE("return ") : PIECE(""), proto_name, "(");
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        if (a.size_for != -1) {
            piece_text cname = arg_name(arguments[a.size_for]);
            if (br == BR_VMS)
                emit(outfd, cname, "->dsc$w_length");
            else if (br == BR_UNICOS)
                emit(outfd, "_fcdlen(", cname, ")");
            else
                put(outfd, arg_name(a));
        } else if (a.type == CHAR) {
            if (br == BR_VMS)
                emit(outfd, arg_name(a), "->dsc$a_pointer");
            else if (br == BR_UNICOS)
                emit(outfd, "_fcdtocp(", arg_name(a), ")");
            else
                emit(outfd, a.is_ptr ? PIECE("") : PIECE("*"), arg_name(a));
        } else {
            emit(outfd, a.is_ptr ? PIECE("") : PIECE("*"), arg_name(a));
        }
        separate(outfd, argsout, nargs, B);
    }
    put(outfd, ");\n");
}

void write_wrapper_cdef(int type, char *name)
{
    const int P = (int)(rtype_text.n + proto_name.n) + 2;
    const int W = (int)(rtype_text.n + proto_name.n) + 9;
    const int B = (int)proto_name.n + (type != VOID ? 16 : 9);
    const int nsize = count_size_vars();

    // H1-H4: the header macro block, lower-case then upper-case name
    put(hfd, "# ifdef ");
    const char *lname = downcase(name);
    emit(hfd, lname, "\n# undef ", lname, "\n# endif\n");
    emit(hfd, "# define ", lname, " ");
    const char *uname = upcase(name);
    emit(hfd, uname, "_WRAP\n");
    emit(hfd, "# ifdef ", uname, "\n# undef ", uname, "\n# endif\n");
    emit(hfd, "# define ", uname, " ", uname, "_WRAP\n\n");

    // S1: the C prototype
    emit(outfd, rtype_text, " ", proto_name, "(\n");
    put(outfd, "#ifdef PROTOTYPES\n");
    put_spaces(outfd, P);
    if (nargs == 0)
        put(outfd, "void");
    put_all_params(outfd, P, true);
    put(outfd, "\n#endif /* PROTOTYPES */\n");
    put(outfd, ");\n\n");

    // S2: the wrapper's external name
    emit(outfd, "#ifdef APPEND_FOR\n", "#   define ", proto_name, "_WN ", proto_name, "_wrap_\n");
    emit(outfd, "#else\n", "#ifdef unicos\n", "#   define ", proto_name, "_WN ", upcase(name),
                 "_WRAP\n");
    emit(outfd, "#else\n", "#   define ", proto_name, "_WN ", proto_name, "_wrap\n");
    emit(outfd, "#endif\n", "#endif\n", "\n");

    // S3.1: vms head
    int totargs = nargs - nsize;
    int argsout = 0;
    emit(outfd, "#ifdef vms\n", "    ", rtype_text, " ", proto_name, "_WN(");
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        if (a.size_for != -1)
            continue;
        if (a.type == CHAR)
            put(outfd, "struct dsc$descriptor_s ");
        else
            emit(outfd, type_text(a.type), " ");
        emit(outfd, "*", arg_name(a));
        separate(outfd, argsout, totargs, W);
    }
    put(outfd, ")\n");

    // S3.2, S3.3: unicos head, old style
    argsout = 0;
    emit(outfd, "#else\n", "#ifdef unicos\n", "    ", rtype_text, " ", proto_name, "_WN(");
    for (int i = 0; i < nargs; i++) {
        if (arguments[i].size_for != -1)
            continue;
        put(outfd, arg_name(arguments[i]));
        separate(outfd, argsout, totargs, W);
    }
    put(outfd, ")\n");
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        if (a.size_for != -1)
            continue;
        put(outfd, "    ");
        if (a.type == CHAR)
            put(outfd, "_fcd ");
        else
            emit(outfd, type_text(a.type), " *");
        emit(outfd, arg_name(a), ";\n");
    }

    // S3.4: ST_BY_EXTRA_LEN head, lengths after all other parameters
    totargs = nargs + count_chars() - nsize;
    argsout = 0;
    emit(outfd, "#else\n", "#ifdef ST_BY_EXTRA_LEN\n", "    ", rtype_text, " ", proto_name, "_WN(");
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        if (a.size_for != -1)
            continue;
        emit(outfd, type_text(a.type), " ", "*", arg_name(a));
        separate(outfd, argsout, totargs, W);
    }
    for (int i = 0; i < nargs; i++) {
        if (arguments[i].type != CHAR)
            continue;
        emit(outfd, "int ", arg_name(arguments[i]), "_size");
        separate(outfd, argsout, totargs, W);
    }
    put(outfd, ")\n");

    // S3.5
    put(outfd, "#else\n");
    put(outfd, "    error tarnvox: No way to generate c definition wrappers;\n");
    put(outfd, "#endif\n#endif\n#endif\n");

    // S4: the body
    put(outfd, "{\n");
    put(outfd, "#   ifdef vms\n");
    cdef_call(type, BR_VMS, B);
    put(outfd, "#   else\n#   ifdef unicos\n");
    cdef_call(type, BR_UNICOS, B);
    put(outfd, "#   else\n");
    cdef_call(type, BR_EXTRA_LEN, B);
    put(outfd, "#   endif\n#   endif\n}\n\n");
}
