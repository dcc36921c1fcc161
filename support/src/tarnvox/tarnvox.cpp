// tarnvox: writes C wrappers and header macros for prototypes, so that C can
// call Fortran routines (-f) or Fortran can call C functions (-c) under every
// platform's calling convention, chosen later by the C preprocessor.
//
// This file holds the run driver: the command line, the header guard and
// the run from its first stream to its last. The data goes one way: the
// scanner (lex) feeds the grammar (parse), which fills the argument table
// (argtable) and hands each prototype to the dispatch (dispatch), which
// calls one emitter (f77def, cdef); every text goes out through `out`
// (output).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "argtable.h"
#include "dispatch.h"
#include "lex.h"
#include "parse.h"
#include "run.h"
#include "std_fds.h"
#include "tarnvox.h"
#include "tool_info.h"

static std::string h_name_store; // storage of h_name for the run

// The guard name: h_file with every character that cannot stand in a macro
// name replaced by '_'.
static void translate_h_filename()
{
    h_name_store = h_file;
    for (char &c : h_name_store) {
        unsigned char u = (unsigned char)c;
        if (!(isascii(u) && (isalnum(u) || u == '_')))
            c = '_';
    }
    h_name = &h_name_store[0];
}

// Only a -f run with a named header has a guard.
static bool header_guarded()
{
    return wrapflag == F77_DEF && h_file != nullptr;
}

// Opens the header guard.
static void write_h_prolog()
{
    if (!header_guarded())
        return;
    translate_h_filename();
    const TEXT guard = text(h_name);
    out(hfd, "#ifndef ", guard, "\n");
    out(hfd, "#define ", guard, "\n\n");
}

// Closes the header guard.
static void write_h_epilog()
{
    if (!header_guarded())
        return;
    out(hfd, "#endif /* ", text(h_name), " */\n");
}

// Takes one switch, with its file name where it has one; a fault is
// reported and recorded, and the rest of the line is still read.
static void parse_switch(int argc, char **argv, int &i)
{
    char *arg = argv[i];
    if (arg[0] != '-' || arg[1] == '\0') {
        fprintf(stderr, "Unrecognized operand %s\n", arg);
        wrap_err = 1;
        return;
    }
    if (arg[2] != '\0') {
        fprintf(stderr, "Multiple switches specified %s\n", arg + 1);
        wrap_err = 1;
        return;
    }
    int opt = tolower((unsigned char)arg[1]);
    if ((opt == 'h' || opt == 'i' || opt == 'o') && i + 1 >= argc) {
        fprintf(stderr, "Missing file name after -%c.\n", opt);
        wrap_err = 1;
        return;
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

// Reads the whole command line, then opens the source output; any fault
// ends the run after all messages, before the defaults are opened.
static void parse_args(int argc, char **argv)
{
    for (int i = 1; i < argc; i++)
        parse_switch(argc, argv, i);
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
    parse_init();
    streams_init();
    h_name_store.clear();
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

// Writes the help or version text; a failed write is the run's error.
static int tarnvox_info(const char *text)
{
    fill_closed_std_fds();
    int err = tool_info_write(text);
    if (err == 0)
        return 0;
    fprintf(stderr, "Unable to write file \"standard output\".\n%s\n", strerror(err));
    return 255;
}

// The run in its order: --help or --version alone is answered at once;
// else the command line, prolog and guard, every prototype, guard closed;
// then every stream closed and checked, even after an error.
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
            write_prolog(outfd);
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
    const bool write_failed = !streams_close_all(outfd, hfd);
    infd = outfd = hfd = nullptr;
    if (write_failed && status == 0)
        status = 255;
    return status;
}
