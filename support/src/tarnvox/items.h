// What both emitters write lists with: the list being written, the forms an
// entry takes as one item, and the lists made of the whole table.
#ifndef ITEMS_H
#define ITEMS_H

#include <string>

#include "argtable.h"
#include "output.h"

inline constexpr TEXT NO_TEXT = {"", 0};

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
inline void item_out(LIST &l, const Pieces &...pieces)
{
    if (l.argsout++ > 0)
        out(l.s, ",\n", BLANKS{l.indent}, pieces...);
    else
        out(l.s, pieces...);
}

// The platform branches of the wrapper heads and calls, in the order the
// generated code tests them. ORDER BRANCHES: the columns of the item tables.
// The third serves ST_BY_EXTRA_LEN; in C-definition calls also every other
// platform.
enum BRANCH { BR_VMS, BR_UNICOS, BR_EXTRA_LEN, NBRANCHES };

// The sections written once per platform branch, and the lines that open
// each of their branches: the calls of -f (S5), the wrapper heads (S3) and
// the calls (S4) of -c, whose last branch serves every platform but vms and
// unicos. ORDER BRANCHES.
enum BRANCHED_SECTION { F77_CALLS, CDEF_HEADS, CDEF_CALLS, NBRANCHED_SECTIONS };
inline constexpr TEXT branch_open[NBRANCHED_SECTIONS][NBRANCHES] = {
    /* F77_CALLS  */ {lit("#   ifdef vms\n"), lit("#   else\n#   ifdef unicos\n"),
                      lit("#   else\n#   ifdef ST_BY_EXTRA_LEN\n")},
    /* CDEF_HEADS */ {lit("#ifdef vms\n"), lit("#else\n#ifdef unicos\n"),
                      lit("#else\n#ifdef ST_BY_EXTRA_LEN\n")},
    /* CDEF_CALLS */ {lit("{\n#   ifdef vms\n"), lit("#   else\n#   ifdef unicos\n"),
                      lit("#   else\n")},
}; // ORDER BRANCHES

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

// A literal as a TEXT, its length counted when the program is compiled.
constexpr TEXT c_text(const char *s)
{
    return {s, std::char_traits<char>::length(s)};
}

inline constexpr ITEM_FORM SKIP = {true, false, {"", 0}, false, {"", 0}};

// before {aname} after
constexpr ITEM_FORM own(const char *before = "", const char *after = "")
{
    return {false, false, c_text(before), false, c_text(after)};
}

// {atype} before {aname}
constexpr ITEM_FORM typed(const char *before)
{
    return {false, true, c_text(before), false, {"", 0}};
}

// before {cname} after
constexpr ITEM_FORM sized(const char *before, const char *after)
{
    return {false, false, c_text(before), true, c_text(after)};
}

// Writes entry `a` as the next item of list `l` in the given form.
inline void write_item(LIST &l, const ITEM_FORM &f, const ARG_ENTRY &a)
{
    if (f.skip)
        return;
    item_out(l, f.typed ? type_text(a.type) : NO_TEXT, f.before,
             f.sized ? arg_name(arguments[a.size_for]) : arg_name(a), f.after);
}

// Writes every entry of the table as an item of list `l`, in the form that
// `forms` gives its kind in branch `br`.
inline void write_items(LIST &l, const ITEM_FORM (&forms)[NKINDS][NBRANCHES], BRANCH br)
{
    for (int i = 0; i < nargs; i++)
        write_item(l, forms[arguments[i].kind][br], arguments[i]);
}

// Starts a list with the pieces of `head`, which end in its "(", and writes
// every entry of the table into it in the form `forms` gives its kind in
// branch `br`; the caller adds any further items and the list's end.
template <typename... Head>
inline LIST table_list(STREAM *s, const ITEM_FORM (&forms)[NKINDS][NBRANCHES], BRANCH br,
                       const Head &...head)
{
    LIST l = {s, out(s, head...), 0}; // items align under the "("
    write_items(l, forms, br);
    return l;
}

// Every entry of the table as declared, with its C type: "F77_REAL *x, int n".
inline void write_params(LIST l)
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
inline void write_declaration(STREAM *s, TEXT rtype, TEXT fname, TEXT open, TEXT empty)
{
    const size_t P = out(s, rtype, " ", fname, open);
    out(s, "\n", "#ifdef PROTOTYPES\n", BLANKS{P});
    if (nargs == 0)
        out(s, empty);
    write_params({s, P, 0});
    out(s, "\n#endif /* PROTOTYPES */\n");
    out(s, ");\n\n");
}

#endif
