// The Fortran-definition emitter: C calls a Fortran routine. Each output
// section has a routine of its own that takes its stream; the entry calls
// them in output order.
#include "argtable.h"
#include "f77def.h"
#include "items.h"
#include "run.h"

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
}; // ORDER KINDS, ORDER BRANCHES

// The length expression of a character argument: its size variable's name,
// or strlen of its text.
struct LEN_EXPR {
    TEXT before, name, after;
};

// The length expression of character argument `a`.
static LEN_EXPR len_expr(const ARG_ENTRY &a)
{
    if (a.len_var >= 0)
        return {NO_TEXT, arg_name(arguments[a.len_var]), NO_TEXT};
    return {lit("strlen("), arg_name(a), lit(")")};
}

// H1, H2: the header macro block that makes the name a call of the wrapper.
static void f77_header_block(STREAM *h, TEXT fname)
{
    out(h, "# ifdef ", fname, "\n# undef ", fname, "\n# endif\n",
        "# define ", fname, " ", fname, "_wrap\n\n");
}

// S1: the routine's external name. The unicos line is out up to the name
// before upcase runs: a name too long for it ends the run there, and the
// output must then end with that partial line.
static void f77_external_name(STREAM *s, const char *name, TEXT fname)
{
    out(s, "#ifdef APPEND_FOR\n",
        "#   define ", fname, "_NAME ", fname, "_\n",
        "#else\n",
        "#ifdef unicos\n",
        "#   define ", fname, "_NAME ");
    out(s, TEXT{upcase(name), fname.n}, "\n", // a case form is as long as the name
        "#else\n",
        "#   define ", fname, "_NAME ", fname, "\n",
        "#endif\n",
        "#endif\n",
        "\n");
}

// S2: the routine's declaration through its external name.
static void f77_routine_declaration(STREAM *s, TEXT rtype, TEXT fname)
{
    out(s, rtype, " ", fname, "_NAME();\n",
        "\n");
}

// S3: the wrapper head, old style for unicos, with the prototype's own
// parameters in both branches.
static void f77_wrapper_head(STREAM *s, TEXT rtype, TEXT fname)
{
    out(s, "#ifdef unicos\n");
    const size_t W = out(s, "    ", rtype, " ", fname, "_wrap("); // names align under "("
    LIST names = {s, W, 0};
    for (int i = 0; i < nargs; i++)
        item_out(names, arg_name(arguments[i]));
    out(s, ")\n");
    for (int i = 0; i < nargs; i++) {
        const ARG_ENTRY &a = arguments[i];
        out(s, "    ", type_text(a.type), " ", a.is_ptr ? lit("*") : NO_TEXT, arg_name(a), ";\n");
    }
    out(s, "#else\n");
    write_params({s, out(s, "    ", rtype, " ", fname, "_wrap("), 0});
    out(s, ")\n",
        "#endif /* unicos */\n");
}

// S4.1-S4.3: the body's opening and the variables that hold the character
// arguments in the platform's form.
static void f77_char_variables(STREAM *s)
{
    out(s, "{\n",
        "#   ifdef vms\n");
    for (int c = 0; c < nchars; c++)
        out(s, "        struct dsc$descriptor_s ", arg_name(arguments[char_args[c]]),
            "_desc = { 0, DSC$K_DTYPE_T, DSC$K_CLASS_S, 0};\n");
    out(s, "#   endif\n",
        "#   ifdef unicos\n");
    for (int c = 0; c < nchars; c++)
        out(s, "        _fcd ", arg_name(arguments[char_args[c]]), "_fcd;\n");
    out(s, "#   endif\n",
        "\n");
}

// S4.4, S4.5: those variables set from each character argument and its length.
static void f77_char_setup(STREAM *s)
{
    out(s, "#   ifdef vms\n");
    for (int c = 0; c < nchars; c++) {
        const TEXT an = arg_name(arguments[char_args[c]]);
        const LEN_EXPR len = len_expr(arguments[char_args[c]]);
        out(s, "        ", an, "_desc.dsc$w_length = ", len.before, len.name, len.after, ";\n",
            "        ", an, "_desc.dsc$a_pointer = ", an, ";\n");
    }
    out(s, "#   endif\n",
        "#   ifdef unicos\n");
    for (int c = 0; c < nchars; c++) {
        const TEXT an = arg_name(arguments[char_args[c]]);
        const LEN_EXPR len = len_expr(arguments[char_args[c]]);
        out(s, "        ", an, "_fcd = _cptofcd(", an, ",", len.before, len.name, len.after, ");\n");
    }
    out(s, "#   endif\n",
        "\n");
}

// One call branch: its opening lines and the call of the Fortran routine.
static void f77_call(STREAM *s, BRANCH br, TEXT ret, TEXT fname)
{
    out(s, branch_open[F77_CALLS][br]);
    LIST l = table_list(s, f77_call_items, br, "        ", ret, fname, "_NAME(");
    if (br == BR_EXTRA_LEN)
        for (int c = 0; c < nchars; c++) {
            const LEN_EXPR len = len_expr(arguments[char_args[c]]);
            item_out(l, len.before, len.name, len.after);
        }
    out(s, ");\n");
}

// S5: the call branches, the last a line that fails to compile.
static void f77_calls(STREAM *s, TEXT ret, TEXT fname)
{
    for (BRANCH br : {BR_VMS, BR_UNICOS, BR_EXTRA_LEN})
        f77_call(s, br, ret, fname);
    out(s, "#   else\n",
        "        error tarnvox: No way to generate wrappers;\n",
        "#   endif\n",
        "#   endif\n",
        "#   endif\n");
}

// S6: the end of the wrapper and of its name macro.
static void f77_end(STREAM *s, TEXT fname)
{
    out(s, "}\n",
        "\n",
        "# undef ", fname, "_NAME\n",
        "\n");
}

// The sections in output order; the wrapper declaration (H3-H8) goes to the
// header between S2 and S3.
void write_wrapper_f77def(int type, char *name)
{
    const TEXT fname = text(name);
    const TEXT rtype = type_text(type);
    const TEXT ret = type != VOID ? lit("return ") : NO_TEXT;
    f77_header_block(hfd, fname);
    f77_external_name(outfd, name, fname);
    f77_routine_declaration(outfd, rtype, fname);
    // an empty list is "void" on a line of its own
    write_declaration(hfd, rtype, fname, lit("_wrap("), lit("void\n"));
    f77_wrapper_head(outfd, rtype, fname);
    f77_char_variables(outfd);
    f77_char_setup(outfd);
    f77_calls(outfd, ret, fname);
    f77_end(outfd, fname);
}
