// The prototype dispatch, called by the grammar at every prototype's ';'.
#include <cstdio>

#include "argtable.h"
#include "cdef.h"
#include "dispatch.h"
#include "f77def.h"
#include "run.h"

// The includes the generated wrappers need.
void write_prolog(STREAM *s)
{
    out(s, "#include \"config.h\"\n");
    out(s, "#include <string.h>\n");
    out(s, "#ifdef vms\n");
    out(s, "#   include <descrip.h>\n");
    out(s, "#endif\n\n");
    out(s, "#ifdef unicos\n");
    out(s, "#   include <fortran.h>\n");
    out(s, "#endif\n\n");
}

// With -m: the prototype's own file "wr_NAME.c" as outfd, its prolog
// written; a name too long for the file name or a failed open ends the run.
static void open_prototype_file(const char *name, TEXT fname)
{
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
    write_prolog(outfd);
}

// With -m: closes the prototype's file; an output that lost text ends the
// run.
static void close_prototype_file()
{
    STREAM *s = outfd;
    outfd = nullptr;
    if (s && !stream_close(s))
        fatal_exit(255);
}

// The file is opened before the checks, so that a name too long for it
// ends the run before any message about the prototype; the checks come
// before the wrapper, whose emitter reads the links they set.
void write_wrapper(int type, char *name)
{
    const TEXT fname = text(name);
    if (write_multiple)
        open_prototype_file(name, fname);
    check_prototype(type);

    out(outfd, "/* ", fname, " */\n",
        "\n");
    if (wrapflag == C_DEF)
        write_wrapper_cdef(type, name);
    else
        write_wrapper_f77def(type, name);
    out(outfd, "/* end ", fname, " */\n",
        "\n");

    if (write_multiple)
        close_prototype_file();
    parse_init();
}
