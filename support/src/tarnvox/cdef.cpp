// The C-definition emitter: Fortran calls a C function. Each output section
// has a routine of its own that takes its stream; the entry calls them in
// output order.
#include <cstring>

#include "argtable.h"
#include "cdef.h"
#include "items.h"
#include "run.h"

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
}; // ORDER KINDS, ORDER BRANCHES

// The old-style declarations of the unicos head (S3.3), one line per entry.
static constexpr ITEM_FORM cdef_unicos_decls[NKINDS] = {
    /* size variable */ SKIP,
    /* char, with '*' */ own("_fcd "),
    /* char, no '*'   */ own("_fcd "),
    /* pointer        */ typed(" *"),
    /* value          */ typed(" *"),
}; // ORDER KINDS

// The call lists (S4): what each kind of entry passes in each branch; every
// entry stands at its own position.
static constexpr ITEM_FORM cdef_call_items[NKINDS][NBRANCHES] = {
    //                     vms                             unicos                  other platforms
    /* size variable */   {sized("", "->dsc$w_length"),   sized("_fcdlen(", ")"),  own()},
    /* char, with '*' */  {own("", "->dsc$a_pointer"),    own("_fcdtocp(", ")"),   own()},
    /* char, no '*'   */  {own("", "->dsc$a_pointer"),    own("_fcdtocp(", ")"),   own("*")},
    /* pointer        */  {own(),                         own(),                   own()},
    /* value          */  {own("*"),                      own("*"),                own("*")},
}; // ORDER KINDS, ORDER BRANCHES

// H1-H4: the header macro block, lower-case then upper-case name, and the
// upper-case name copied into `uname` for S2. The first piece is out before
// downcase runs: a name too long for it ends the run there, and the header
// must then end with that piece. Each case form is written before the next
// conversion is made.
static void cdef_header_block(STREAM *h, const char *name, TEXT fname, char *uname)
{
    out(h, "# ifdef ");
    const TEXT lname = {downcase(name), fname.n}; // a case form is as long as the name
    out(h, lname, "\n# undef ", lname, "\n# endif\n",
        "# define ", lname, " ");
    const TEXT un = {(const char *)memcpy(uname, upcase(name), fname.n), fname.n};
    out(h, un, "_WRAP\n",
        "# ifdef ", un, "\n# undef ", un, "\n# endif\n",
        "# define ", un, " ", un, "_WRAP\n\n");
}

// S2: the wrapper's external name.
static void cdef_external_name(STREAM *s, TEXT fname, TEXT uname)
{
    out(s, "#ifdef APPEND_FOR\n",
        "#   define ", fname, "_WN ", fname, "_wrap_\n",
        "#else\n",
        "#ifdef unicos\n",
        "#   define ", fname, "_WN ", uname, "_WRAP\n",
        "#else\n",
        "#   define ", fname, "_WN ", fname, "_wrap\n",
        "#endif\n",
        "#endif\n",
        "\n");
}

// One branch of the wrapper head: its opening lines and its parameter list.
static void cdef_head(STREAM *s, BRANCH br, TEXT rtype, TEXT fname)
{
    out(s, branch_open[CDEF_HEADS][br]);
    LIST l = table_list(s, cdef_head_items, br, "    ", rtype, " ", fname, "_WN(");
    if (br == BR_EXTRA_LEN)
        for (int c = 0; c < nchars; c++)
            item_out(l, "int ", arg_name(arguments[char_args[c]]), "_size");
    out(s, ")\n");
}

// S3.3: the unicos head's old-style declarations.
static void cdef_unicos_declarations(STREAM *s)
{
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        const ITEM_FORM &f = cdef_unicos_decls[a.kind];
        if (!f.skip)
            out(s, "    ", f.typed ? type_text(a.type) : NO_TEXT, f.before, arg_name(a), ";\n");
    }
}

// S3: the wrapper head, one parameter list per branch, the unicos one with
// its declarations, and a last branch of a line that fails to compile.
static void cdef_heads(STREAM *s, TEXT rtype, TEXT fname)
{
    for (BRANCH br : {BR_VMS, BR_UNICOS, BR_EXTRA_LEN}) {
        cdef_head(s, br, rtype, fname);
        if (br == BR_UNICOS)
            cdef_unicos_declarations(s);
    }
    out(s, "#else\n",
        "    error tarnvox: No way to generate c definition wrappers;\n",
        "#endif\n",
        "#endif\n",
        "#endif\n");
}

// One call branch: its opening lines and the call of the C function.
static void cdef_call(STREAM *s, BRANCH br, TEXT ret, TEXT fname)
{
    out(s, branch_open[CDEF_CALLS][br]);
    table_list(s, cdef_call_items, br, "        ", ret, fname, "(");
    out(s, ");\n");
}

// S4: the body, one call per branch.
static void cdef_body(STREAM *s, TEXT ret, TEXT fname)
{
    for (BRANCH br : {BR_VMS, BR_UNICOS, BR_EXTRA_LEN})
        cdef_call(s, br, ret, fname);
    out(s, "#   endif\n"
           "#   endif\n"
           "}\n"
           "\n");
}

// The header block first, then the sections of the wrapper source in order.
void write_wrapper_cdef(int type, char *name)
{
    const TEXT fname = text(name);
    const TEXT rtype = type_text(type);
    const TEXT ret = type != VOID ? lit("return ") : NO_TEXT;
    char uname[MAX_CASE + 1];
    cdef_header_block(hfd, name, fname, uname);
    // S1: the C prototype; an empty list is "void"
    write_declaration(outfd, rtype, fname, lit("("), lit("void"));
    cdef_external_name(outfd, fname, {uname, fname.n});
    cdef_heads(outfd, rtype, fname);
    cdef_body(outfd, ret, fname);
}
