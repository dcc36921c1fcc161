// tarnvox-protos: program units: their first statements, the statements that
// they hold, ENTRY, INTERFACE blocks and internal procedures.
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
// Program units

// Whether the statement ends a program unit (and not an IF, DO, ...).
bool is_unit_end(const std::string &s)
{
    if (s == "END")
        return true;
    static const char *const ends[] = {"ENDSUBROUTINE", "ENDFUNCTION", "ENDPROGRAM",
                                       "ENDBLOCKDATA", "ENDMODULE"};
    for (const char *e : ends)
        if (starts(s, 0, e))
            return true;
    return false;
}

// The word for a kind of unit, as messages name it.
const char *unit_word(UnitKind k)
{
    switch (k) {
    case U_SUB: return "SUBROUTINE";
    case U_FUNC: return "FUNCTION";
    case U_PROGRAM: return "PROGRAM";
    case U_BLOCKDATA: return "BLOCK DATA";
    case U_MODULE: return "MODULE";
    default: return "main program";
    }
}

// Marks a routine's arguments (not its alternate returns) as dummies of
// the unit, whose references are then looked for.
void mark_dummies(const std::vector<std::string> &args)
{
    for (const std::string &a : args)
        if (a != "*") {
            decl_of(a).dummy = true;
            R.unit.has_dummies = true;
        }
}

// Opens a unit at its first statement.
void open_unit(UnitKind kind, const Header *h, int line)
{
    Unit &u = R.unit;
    u = Unit();
    u.kind = kind;
    u.file = R.cur_file;
    u.line = line;
    for (int c = 0; c < 26; c++) {
        u.implicit[c].base = (c >= 'I' - 'A' && c <= 'N' - 'A') ? T_INTEGER : T_REAL;
        u.implicit[c].spell = u.implicit[c].base == T_INTEGER ? "INTEGER" : "REAL";
    }
    if (!h)
        return;
    u.name = h->name;
    if (kind == U_SUB || kind == U_FUNC) {
        RawRoutine r;
        r.name = h->name;
        r.file = R.cur_file;
        r.line = line;
        r.function = kind == U_FUNC;
        r.args = h->args;
        r.bind = h->bind;
        r.bind_name = h->bind_name.empty() ? lower(h->name) : h->bind_name;
        u.routines.push_back(r);
        u.typed_header = h->typed;
        u.header_type = h->type;
        u.result_name = h->result.empty() ? h->name : h->result;
        mark_dummies(h->args);
    }
}

// The type of a name by the unit's declarations and implicit rules.
bool type_of(const std::string &name, TypeSpec &t)
{
    auto it = R.unit.decls.find(name);
    if (it != R.unit.decls.end() && it->second.typed) {
        t = it->second.type;
        return true;
    }
    char c = name[0];
    if (c < 'A' || c > 'Z')
        return false;
    t = R.unit.implicit[c - 'A'];
    return t.base != T_NONE;
}

// Marks the dummy arguments that an executable statement calls (CALL F)
// or references with parentheses (F(X), an array element or a function).
void note_references(const std::string &s)
{
    Unit &u = R.unit;
    size_t pos = 0;
    // Logical IF prefixes: IF (cond) statement.
    while (starts(s, pos, "IF(")) {
        size_t e = skip_parens(s, pos + 2);
        if (e == std::string::npos)
            return;
        pos = e;
    }
    if (starts(s, pos, "CALL")) {
        size_t p = pos + 4;
        std::string name;
        if (read_name(s, p, name) && (p == s.size() || s[p] == '(')) {
            auto it = u.decls.find(name);
            if (it != u.decls.end() && it->second.dummy)
                it->second.called = true;
        }
    }
    for (size_t i = 1; skip_strings(s, i);) {
        char c = s[i];
        // A name starts after a character that cannot be part of one (the
        // letters of 1.5D0 follow a digit).
        if (!is_alpha(c) || is_name_char(s[i - 1])) {
            i++;
            continue;
        }
        size_t b = i;
        while (i < s.size() && is_name_char(s[i]))
            i++;
        if (i < s.size() && s[i] == '(') {
            auto it = u.decls.find(s.substr(b, i - b));
            if (it != u.decls.end() && it->second.dummy)
                it->second.paren_ref = true;
        }
    }
}

// Reports a unit that a new unit or the end of its file left open.
void unterminated()
{
    Unit &u = R.unit;
    std::string what =
        u.kind == U_MAIN ? "main program" : std::string(unit_word(u.kind)) + " " + u.name;
    if (u.kind == U_BLOCKDATA && u.name.empty())
        what = "BLOCK DATA";
    error_at(u.file, u.line, what + " has no END statement");
    u = Unit();
}

// Whether the statement opens a derived type's definition: TYPE NAME,
// TYPE, attributes :: NAME or TYPE :: NAME (not TYPE(...) X, a declaration,
// nor the old TYPE *, list that prints).
bool typedef_start(const std::string &s)
{
    if (!starts(s, 0, "TYPE"))
        return false;
    if (starts(s, 4, "::") || starts(s, 4, ","))
        return true;
    size_t pos = 4;
    std::string name;
    return read_name(s, pos, name) && pos == s.size();
}

// ENTRY name [(args)]: another routine of the unit, with its dummies.
void entry_statement(const std::string &s, int line)
{
    Unit &u = R.unit;
    size_t pos = 5;
    RawRoutine r;
    r.file = R.cur_file;
    r.line = line;
    r.function = u.kind == U_FUNC;
    if (!read_name(s, pos, r.name) ||
        (pos < s.size() && (!read_dummies(s, pos, r.args) || pos != s.size()))) {
        error_at(R.cur_file, line, "cannot read this ENTRY statement");
        return;
    }
    mark_dummies(r.args);
    u.routines.push_back(r);
}

// Marks the names that a VALUE, POINTER, ALLOCATABLE or RECORD statement
// (keyword w, its text ending at p) gives with w: the mapping cannot
// express such an argument.
void mark_bad_attr(const std::string &s, size_t p, const char *w, int line)
{
    if (starts(s, p, "::"))
        p += 2;
    std::string name;
    while (read_name(s, p, name)) {
        Decl &d = decl_of(name);
        if (d.bad_attr.empty())
            d.bad_attr = w;
        if (!d.line) {
            d.file = R.cur_file;
            d.line = line;
        }
        if (p < s.size() && s[p] == '(') {
            p = skip_parens(s, p);
            if (p == std::string::npos)
                break;
        }
        if (p >= s.size() || s[p] != ',')
            break;
        p++;
    }
}

// The declaration-part statements that say nothing of the routines' types,
// and those that name arguments the mapping cannot express: true when the
// statement is one of them.
bool other_decl_statement(const std::string &s, int line)
{
    static const char *const specs[] = {
        "PARAMETER", "COMMON", "SAVE", "DATA", "EQUIVALENCE", "INTRINSIC", "FORMAT",
        "NAMELIST", "USE", "INTENT", "AUTOMATIC", "STATIC", "VOLATILE",
        "IMPORT", "POINTER(",
    };
    if (read_intent(s))
        return true;
    for (const char *w : specs)
        if (starts(s, 0, w))
            return true;
    // POINTER, VALUE, ALLOCATABLE, OPTIONAL and RECORD /S/ statements name
    // arguments that the mapping cannot express.
    static const char *const bad_stmts[] = {"VALUE", "POINTER", "ALLOCATABLE", "OPTIONAL",
                                            "RECORD/"};
    for (const char *w : bad_stmts)
        if (starts(s, 0, w)) {
            size_t p = strlen(w);
            if (strcmp(w, "RECORD/") == 0) {
                p = s.find('/', p);
                p = p == std::string::npos ? s.size() : p + 1;
                w = "RECORD";
            }
            mark_bad_attr(s, p, w, line);
            return true;
        }
    return false;
}

// A statement of the declaration part (type, DIMENSION, IMPLICIT,
// EXTERNAL, the start of a derived type, another such statement): true
// when it is one, after reading it.
bool declaration_statement(const std::string &s, bool eq, bool dcolon, int line)
{
    Unit &u = R.unit;
    size_t pos = 0;
    TypeSpec t;
    bool bad;
    const char *what = nullptr;
    bool ok = true;
    if (read_type(s, pos, t, true, bad)) {
        what = "type statement";
        ok = !bad && pos < s.size() && read_type_statement(s, pos, t, dcolon, line);
    } else if (starts(s, 0, "DIMENSION")) {
        what = "DIMENSION statement";
        pos = 9;
        if (starts(s, pos, "::"))
            pos += 2;
        ok = read_entities(s, pos, nullptr, false, false, "", false, "", line);
    } else if (starts(s, 0, "IMPLICIT")) {
        what = "IMPLICIT statement";
        ok = read_implicit(s, 8);
    } else if (starts(s, 0, "EXTERNAL")) {
        what = "EXTERNAL statement";
        ok = read_external(s, 8);
    } else if (starts(s, 0, "PROCEDURE(")) {
        what = "PROCEDURE statement";
        ok = read_procedure_decl(s, 9, line);
    } else if (u.decl_part && typedef_start(s)) {
        u.typedef_depth = 1;  // a derived type's definition, to END TYPE
        return true;
    } else if (starts(s, 0, "STRUCTURE") && !eq) {
        u.typedef_depth = 1;
        return true;
    } else {
        return other_decl_statement(s, line);
    }
    if (!ok && u.decl_part)
        error_at(R.cur_file, line, std::string("cannot read this ") + what);
    return true;
}

// A statement inside a unit of kind SUBROUTINE or FUNCTION.
void routine_statement(const std::string &s, bool eq, bool dcolon, int line)
{
    Unit &u = R.unit;
    if (starts(s, 0, "ENTRY") && !eq) {
        entry_statement(s, line);
        return;
    }
    if (u.decl_part && use_statement(s))
        return;
    if (u.decl_part)
        note_constants(s);
    if ((!eq || dcolon) && declaration_statement(s, eq, dcolon, line))
        return;
    // An executable statement (or a statement function) ends the
    // declaration part.
    u.decl_part = false;
    if (u.has_dummies)
        note_references(s);
}

// A module procedure or an internal procedure, in either form: named and
// skipped, since C has no external name to call it by, unless BIND(C)
// gives it one. Its line is written with the host's routines.
void contained_procedure(const Header &h)
{
    Unit &u = R.unit;
    Routine r;
    r.name = h.name;
    r.file = R.cur_file;
    r.line = R.stmt_line;
    std::string host = lower(u.name);
    if (h.bind)
        skip_c(r, S_BINDC, "BIND(C): C calls it directly as " +
                               (h.bind_name.empty() ? lower(h.name) : h.bind_name),
               r.file, r.line);
    else if (u.kind == U_MODULE)
        skip_c(r, S_MODPROC, "a procedure of module " + host +
                                 ": its external name is the compiler's own",
               r.file, r.line);
    else
        skip_c(r, S_INTERNAL, "an internal procedure of " +
                                  (u.kind == U_MAIN ? std::string("the main program") : host) +
                                  ": it has no external name",
               r.file, r.line);
    u.contained.push_back(r);
}

// Ends the unit: its routines mapped (a SUBROUTINE or FUNCTION), then the
// procedures it contains; a module's scope is kept for its USEs.
void end_unit()
{
    Unit &u = R.unit;
    std::vector<Routine> contained;
    contained.swap(u.contained);
    keep_module();
    if (u.kind == U_SUB || u.kind == U_FUNC)
        close_unit();
    u = Unit();
    for (Routine &r : contained)
        R.routines.push_back(r);
}

// Blocks that a unit holds and that are read only for their ends: an
// INTERFACE block, internal procedures after CONTAINS, a derived type.
// Returns true when the statement belonged to one.
bool nested_statement(const std::string &s, bool eq)
{
    Unit &u = R.unit;
    if (u.typedef_depth > 0) {
        if (starts(s, 0, "ENDTYPE") || starts(s, 0, "ENDSTRUCTURE"))
            u.typedef_depth--;
        else if (starts(s, 0, "STRUCTURE") && !eq)
            u.typedef_depth++;
        return true;
    }
    bool iface_start = starts(s, 0, "INTERFACE") || starts(s, 0, "ABSTRACTINTERFACE");
    Header h;
    if (u.iface > 0) {
        // The depth of INTERFACE blocks and their bodies: a body may hold
        // an INTERFACE block of its own.
        if (eq)
            return true;
        if (starts(s, 0, "ENDINTERFACE")) {
            u.iface--;
        } else if (iface_start) {
            u.iface++;
        } else if (read_header(s, h, true) == H_OK) {
            if (u.iface == 1)
                decl_of(h.name).external = true;  // a dummy procedure's interface
            u.iface++;
        } else if (is_unit_end(s)) {
            if (u.iface == 1) {
                u.iface = 0;  // no END INTERFACE: the END is the unit's own
                return false;
            }
            u.iface--;
        }
        return true;
    }
    if (u.contains) {
        // The depth of internal procedures and the blocks inside them.
        if (eq)
            return true;
        if (u.internal == 0) {
            if (is_unit_end(s))
                return false;  // the host's own END
            if (read_header(s, h, true) == H_OK) {
                u.internal = 1;
                if (h.kind == U_SUB || h.kind == U_FUNC)
                    contained_procedure(h);
            }
            return true;
        }
        if (is_unit_end(s) || starts(s, 0, "ENDINTERFACE"))
            u.internal--;
        else if (iface_start || read_header(s, h, true) == H_OK)
            u.internal++;
        return true;
    }
    return false;
}

// One whole statement, as the reader assembled it.
void statement(const std::string &s, int line)
{
    if (s.empty())
        return;
    Unit &u = R.unit;
    bool eq, dcolon;
    top_level(s, eq, dcolon);
    if (u.kind != U_NONE && nested_statement(s, eq))
        return;
    if (!eq && is_unit_end(s)) {
        end_unit();  // also a unit without routines, or an END alone
        return;
    }
    if (!eq && u.kind != U_NONE) {
        if (s == "CONTAINS") {
            u.contains = true;
            return;
        }
        if (starts(s, 0, "INTERFACE") || starts(s, 0, "ABSTRACTINTERFACE")) {
            u.iface = 1;
            return;
        }
    }
    if (!eq) {
        Header h;
        HeaderResult hr = read_header(s, h, u.kind == U_NONE);
        if (hr == H_BAD) {
            const char *what = h.kind == U_SUB ? "SUBROUTINE statement"
                               : h.kind == U_FUNC ? "FUNCTION statement"
                                                  : "statement";
            error_at(R.cur_file, line, std::string("cannot read this ") + what);
            return;
        }
        if (hr == H_OK) {
            if (u.kind != U_NONE)
                unterminated();
            open_unit(h.kind, &h, line);
            return;
        }
    }
    if (u.kind == U_NONE)
        open_unit(U_MAIN, nullptr, line);  // statements without a header: a main program
    if (u.kind == U_SUB || u.kind == U_FUNC) {
        routine_statement(s, eq, dcolon, line);
    } else if (u.kind == U_MODULE && !use_statement(s)) {
        note_constants(s);  // the named constants that its users may name kinds by
    }
}

} // namespace protos
