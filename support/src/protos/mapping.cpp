// tarnvox-protos: the mapping of a unit's routines when it ends: the kind of
// each argument and result in the prototypes file and in C, or why it is
// skipped.
#include "state.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace protos {

// ---------------------------------------------------------------------
// Mapping

// The file and line that declare a name, or those of the routine's own
// statement where no declaration does: where a skip for it is reported.
void decl_place(const std::string &name, const Routine &r, int &file, int &line)
{
    auto it = R.unit.decls.find(name);
    bool declared = it != R.unit.decls.end() && it->second.line;
    file = declared ? it->second.file : r.file;
    line = declared ? it->second.line : r.line;
}

// Words that cannot name anything in the generated C: keywords of C17 and
// C23, the macros that gcc and clang predefine in GNU mode, size_t, main.
bool c_reserved(const std::string &lname)
{
    static const std::unordered_set<std::string> words = {
        "auto", "break", "case", "char", "const", "continue", "default", "do", "double",
        "else", "enum", "extern", "float", "for", "goto", "if", "inline", "int", "long",
        "register", "restrict", "return", "short", "signed", "sizeof", "static", "struct",
        "switch", "typedef", "union", "unsigned", "void", "volatile", "while", "alignas",
        "alignof", "bool", "constexpr", "false", "nullptr", "static_assert", "thread_local",
        "true", "typeof", "typeof_unqual", "asm", "linux", "unix", "i386", "size_t", "main",
    };
    return words.count(lname) != 0;
}

// Whether an argument needs another name in C: a reserved word, or a type
// of <stdint.h> that the interfaces header names, which a parameter of
// that name would hide from the parameters after it.
bool c_word_arg(const std::string &lname)
{
    return c_reserved(lname) || lname == "int_fast8_t" || lname == "int_least16_t";
}

// Sets a routine's skip unless it has one: why the prototypes file leaves
// it out, told at FILE:LINE. Its C prototype can still be written.
void skip(Routine &r, Skip why, const std::string &text, int file, int line)
{
    if (r.skip != S_NONE)
        return;
    r.skip = why;
    r.why = text;
    r.why_file = file;
    r.why_line = line;
}

// A skip for what C cannot declare either: the interfaces header leaves
// the routine out too.
void skip_c(Routine &r, Skip why, const std::string &text, int file, int line)
{
    skip(r, why, text, file, line);
    r.no_c = true;
}

// The C type of an INTEGER, LOGICAL or BYTE of a kind (0 the default
// kind, which follows --integer-8) as GNU Fortran declares it, or nullptr
// for a kind with none.
const char *c_int_type(Base b, int kind)
{
    if (b == T_BYTE)
        return "signed char";
    if (kind == 0)
        return R.integer8 ? "long" : "int";
    static const char *const ints[] = {nullptr, "signed char", "short", nullptr, "int",
                                       nullptr, nullptr,       nullptr, "long"};
    static const char *const logicals[] = {nullptr, "int_fast8_t", "int_least16_t", nullptr, "int",
                                           nullptr, nullptr,       nullptr,         "long"};
    if (kind < 1 || kind > 8 || (b != T_INTEGER && b != T_LOGICAL))
        return nullptr;
    return (b == T_INTEGER ? ints : logicals)[kind];
}

// The mapping of one argument: its kind in the prototypes file, where it
// has one, and its C type; or its skip.
void map_arg(Routine &r, const std::string &name)
{
    Unit &u = R.unit;
    Arg a;
    a.name = name;
    auto it = u.decls.find(name);
    const Decl *d = it == u.decls.end() ? nullptr : &it->second;
    int file, line;
    decl_place(name, r, file, line);
    TypeSpec t;
    bool typed = type_of(name, t);
    resolve_kind(t);
    bool proc = d && (d->external || d->called ||
                      (d->paren_ref && !d->array && !(typed && t.base == T_CHARACTER)));
    if (d && !d->bad_attr.empty()) {
        skip_c(r, S_TYPE, d->bad_attr + " argument " + name, file, line);
        return;
    }
    if (proc) {
        a.kind = A_PROC;
        a.ctype = "void";
        // The shim declares a function argument's type where it is one that
        // the shim can spell; a procedure is passed on as it is without it.
        if (d->typed && t.kind != -1 && t.base != T_OTHER)
            a.spell = t.base == T_CHARACTER ? "CHARACTER*(*)" : t.spell;
        r.args.push_back(a);
        return;
    }
    if (!typed) {
        skip_c(r, S_UNTYPED, "argument " + name + " has no type", file, line);
        return;
    }
    a.array = d && d->array;
    a.in = d && d->intent_in;
    a.spell = t.spell;
    bool ok = true;          // the prototypes file has a kind for it
    const char *ct = nullptr; // C has a type for it
    int k = t.kind;
    switch (t.base) {
    case T_INTEGER:
    case T_LOGICAL:
    case T_BYTE:
        a.kind = t.base == T_LOGICAL ? A_LOGICAL : A_INTEGER;
        ok = t.base != T_BYTE && (R.integer8 ? (k == 0 || k == 8) : (k == 0 || k == 4));
        ct = t.c_bool ? "_Bool" : c_int_type(t.base, k);
        break;
    case T_REAL:
        a.kind = k == 8 ? A_DOUBLE : A_REAL;
        ok = k == 0 || k == 4 || k == 8;
        ct = !ok ? nullptr : k == 8 ? "double" : "float";
        break;
    case T_COMPLEX:
        // Passed as the address of the real part of the first element.
        a.kind = k == 16 ? A_DCOMPLEX : A_COMPLEX;
        ok = k == 0 || k == 8 || k == 16;
        ct = !ok ? nullptr : k == 16 ? "double" : "float";
        break;
    case T_CHARACTER:
        a.kind = A_CHAR;
        a.char1 = t.clen == 1 && !a.array;
        ok = t.kind == 0;
        ct = ok ? "char" : nullptr;
        a.spell = "CHARACTER*(*)";
        break;
    default:
        ok = false;
    }
    if (!ct) {
        skip_c(r, S_TYPE, t.spell + " argument " + name, file, line);
        return;
    }
    if (!ok)
        skip(r, S_TYPE, t.spell + " argument " + name, file, line);
    a.ctype = ct;
    r.args.push_back(a);
}

// The result of a function (or of an entry of one): INTEGER and LOGICAL
// results as they are, REAL and COMPLEX ones through a shim; in C also
// CHARACTER results (by the address and length of the caller's room) and
// the kinds that the prototypes file has none for.
void map_result(Routine &r, const RawRoutine &raw, bool is_header)
{
    Unit &u = R.unit;
    TypeSpec t;
    bool typed = true;
    if (is_header && u.typed_header)
        t = u.header_type;
    else
        typed = type_of(is_header ? u.result_name : raw.name, t);
    resolve_kind(t);
    int k = t.kind;
    if (!typed) {
        skip_c(r, S_UNTYPED, "function has no type", raw.file, raw.line);
        return;
    }
    if (t.base == T_CHARACTER) {
        r.res_char = true;
        (t.kind == 0 ? skip : skip_c)(r, S_CHARFN, "CHARACTER function", raw.file, raw.line);
        return;
    }
    bool ok = false;          // the prototypes file has it
    const char *ct = nullptr; // C has it
    if (t.base == T_INTEGER || t.base == T_LOGICAL || t.base == T_BYTE) {
        r.res = t.base == T_LOGICAL ? R_LOGICAL : R_INTEGER;
        ok = t.base != T_BYTE && (R.integer8 ? (k == 0 || k == 8) : (k == 0 || k == 4));
        ct = t.c_bool ? "_Bool" : c_int_type(t.base, k);
    } else if (t.base == T_REAL || t.base == T_COMPLEX) {
        r.res = R_SHIM;
        r.res_spell = t.spell;
        r.res_double = t.base == T_REAL && k == 8;
        r.res_complex = t.base == T_COMPLEX && k != 16;
        r.res_dcomplex = t.base == T_COMPLEX && k == 16;
        ok = t.base == T_REAL ? (k == 0 || k == 4 || k == 8) : (k == 0 || k == 8 || k == 16);
        if (ok)
            ct = r.res_double     ? "double"
                 : r.res_dcomplex ? "double _Complex"
                 : r.res_complex  ? "float _Complex"
                                  : "float";
    }
    if (!ct) {
        skip_c(r, S_TYPE, t.spell + " function", raw.file, raw.line);
        return;
    }
    if (!ok)
        skip(r, S_TYPE, t.spell + " function", raw.file, raw.line);
    r.cres = ct;
}

// The C names of a routine's arguments: the name in lower case, or, for a
// word of C, the name with '_' behind, and more of them while another
// argument has that name.
void name_c_args(Routine &r)
{
    std::unordered_set<std::string> used;
    for (const Arg &a : r.args)
        used.insert(lower(a.name));
    for (Arg &a : r.args) {
        std::string n = lower(a.name);
        if (c_word_arg(n)) {
            do
                n += "_";
            while (used.count(n));
            used.insert(n);
        }
        a.cname = n;
    }
}

// An argument X_SIZE beside a CHARACTER X (in their C names): the
// prototype's length of X would be that argument, or collide with it.
void check_size_names(Routine &r)
{
    for (const Arg &c : r.args) {
        if (c.kind != A_CHAR)
            continue;
        for (const Arg &o : r.args)
            if (o.cname == c.cname + "_size") {
                int file, line;
                decl_place(o.name, r, file, line);
                skip(r, S_SIZE, "argument " + o.name + " collides with the length of " + c.name,
                     file, line);
            }
    }
}

// Types every routine of the unit that ends here and adds it to the run's
// list; the first reason to skip one is the one given, and the mapping
// goes on past a reason that C can still declare.
void close_unit()
{
    Unit &u = R.unit;
    for (const RawRoutine &raw : u.routines) {
        Routine r;
        r.name = raw.name;
        r.file = raw.file;
        r.line = raw.line;
        if (raw.bind)
            skip_c(r, S_BINDC, "BIND(C): C calls it directly as " + raw.bind_name, raw.file,
                   raw.line);
        if ((int)raw.name.size() > MAX_NAME)
            skip(r, S_LONGNAME, "name longer than " + std::to_string(MAX_NAME) + " characters",
                 raw.file, raw.line);
        if (c_reserved(lower(raw.name)))
            skip_c(r, S_CWORD, "the name " + raw.name + " is reserved in C", raw.file, raw.line);
        for (const std::string &a : raw.args)
            if (a == "*")
                skip_c(r, S_ALTRET, "alternate return", raw.file, raw.line);
        if (raw.function)
            map_result(r, raw, &raw == &u.routines[0]);
        for (const std::string &a : raw.args) {
            if (r.no_c)
                break;
            if (a != "*")
                map_arg(r, a);
        }
        if (!r.no_c) {
            name_c_args(r);
            check_size_names(r);
        } else {
            r.args.clear();
        }
        R.routines.push_back(r);
    }
    u = Unit();
}

} // namespace protos
