// tarnvox-protos: reads Fortran 77 sources in fixed form as a compiler's
// front end does and writes, for each SUBROUTINE, FUNCTION and ENTRY, a
// prototype of tarnvox's language; with -s the subroutines through which
// C calls REAL, DOUBLE PRECISION and COMPLEX functions, with -i the C
// prototypes of the external names.
//
// A run has two passes. The reader (lines, statements, program units)
// turns every routine of every source into a resolved routine: its name,
// the kind of its result and of every argument, or why it cannot be
// written. The writers then go over that list in order and make the three
// outputs as strings, which are written only when the whole run succeeded.
#include "protos.h"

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

#include "std_fds.h"

#ifndef TARNVOX_VERSION
#define TARNVOX_VERSION "unknown"
#endif

namespace {

// ---------------------------------------------------------------------
// Vocabulary

// Base types that a type statement names.
enum Base { T_NONE, T_INTEGER, T_REAL, T_COMPLEX, T_LOGICAL, T_CHARACTER, T_BYTE, T_OTHER };

// A type as declared: the base, the kind in bytes (0 the default kind, -1
// one that is not a plain number), for CHARACTER the length class, and the
// spelling used in messages and shims.
struct TypeSpec {
    Base base = T_NONE;
    int kind = 0;
    int clen = 1;       // CHARACTER: 1 for length one, -1 for (*), 0 any other
    std::string spell;  // "INTEGER", "REAL*8", "DOUBLE PRECISION", ...
};

// What is known of one name in a program unit.
struct Decl {
    bool typed = false;    // in a type statement
    TypeSpec type;
    bool array = false;    // has dimensions
    bool external = false; // EXTERNAL, or an interface body of that name
    bool called = false;   // CALL NAME
    bool paren_ref = false;// NAME(...) in an executable statement
    bool dummy = false;    // a dummy argument of the unit or an entry
    std::string bad_attr;  // POINTER, VALUE, assumed-shape: not expressible
    int file = 0, line = 0;// file and line of the declaration that typed it
};

// Kinds of program unit.
enum UnitKind { U_NONE, U_SUB, U_FUNC, U_PROGRAM, U_BLOCKDATA, U_MODULE, U_MAIN };

// A routine as its statement gives it, before typing.
struct RawRoutine {
    std::string name;              // upper case
    int file = 0, line = 0;        // where its statement is (a source or INCLUDE file)
    bool function = false;
    std::vector<std::string> args; // upper case; "*" for an alternate return
};

// Argument kinds of the mapping, and the result kinds.
enum ArgKind { A_INTEGER, A_REAL, A_DOUBLE, A_LOGICAL, A_CHAR, A_COMPLEX, A_DCOMPLEX, A_PROC };
enum ResKind { R_VOID, R_INTEGER, R_LOGICAL, R_SHIM };

// Reasons for a skip, in the order of the summary. ORDER SKIP
enum Skip {
    S_NONE = -1,
    S_SHIM,      // a function that needs -s
    S_CHARFN,    // CHARACTER function
    S_TYPE,      // a type or kind with no mapping
    S_ALTRET,    // alternate return
    S_UNTYPED,   // no type under IMPLICIT NONE
    S_LONGNAME,  // longer than the generated code allows
    S_CWORD,     // a word reserved in C
    S_SIZE,      // an argument X_SIZE beside a CHARACTER X
    S_TWICE,     // defined before
    S_COUNT
};
// The summary's words for each reason. ORDER SKIP
const char *const skip_words[S_COUNT] = {
    "without -s", "CHARACTER function", "type not expressible", "alternate return",
    "untyped", "name too long", "reserved in C", "_size collision", "defined before",
};

struct Arg {
    std::string name;   // upper case
    std::string cname;  // in C: lower case, with '_' behind where it is a C word
    std::string ctype;  // its C type in the interfaces header
    ArgKind kind = A_INTEGER;
    bool array = false;
    bool char1 = false; // CHARACTER of length one, not an array
    std::string spell;  // the Fortran type, for the shim ("" for an untyped procedure)
};

// A routine with everything the writers need.
struct Routine {
    std::string name;  // upper case
    int file = 0;      // index in the list of file names
    int line = 0;
    ResKind res = R_VOID;
    std::string res_spell; // R_SHIM: the function's type
    bool res_complex = false, res_dcomplex = false, res_double = false;
    bool res_char = false; // a CHARACTER function: its result comes first in C
    std::string cres = "void"; // the C type of the result (a CHARACTER function's: void)
    std::vector<Arg> args;
    Skip skip = S_NONE;    // why the prototypes file leaves it out
    bool no_c = false;     // no C prototype either: the interfaces header leaves it out too
    std::string why;       // the skip's text
    int why_file = 0, why_line = 0;
};

// ---------------------------------------------------------------------
// Run state

// The program unit being read.
struct Unit {
    UnitKind kind = U_NONE;
    std::string name;
    int file = 0, line = 0;              // where its first statement is
    bool typed_header = false;           // a FUNCTION with its type before it
    TypeSpec header_type;
    std::string result_name;             // RESULT(name), else the function's name
    std::vector<RawRoutine> routines;    // the unit's own, then its entries
    std::unordered_map<std::string, Decl> decls;
    TypeSpec implicit[26];               // the type of each first letter
    bool decl_part = true;               // no executable statement seen yet
    bool has_dummies = false;            // some routine of it has arguments
    int iface = 0;                       // depth of INTERFACE blocks and bodies
    bool contains = false;               // CONTAINS seen
    int internal = 0;                    // depth of internal procedures and their blocks
    int typedef_depth = 0;               // depth of TYPE / STRUCTURE definitions
};

// Everything a run knows, reset at its start and end.
struct Run {
    // Command line.
    std::string out_file, shim_file, iface_file;
    std::vector<std::string> include_dirs;
    std::vector<std::string> only;   // upper case
    bool strlen_char1 = false, integer8 = false;
    bool keep_going = false;         // a source that cannot be read is left out
    std::vector<std::string> files;  // the sources and the INCLUDE files, as named
    int inputs = 0;                  // sources on the command line that were read
    // Reading.
    Unit unit;
    std::string stmt;                // the statement being assembled
    int stmt_line = 0;               // the line it starts on
    char in_str = 0;                 // the quote of an open character constant
    bool stmt_open = false;          // a statement is being assembled
    int cur_file = 0;                // index in `files` of the file being read
    int depth = 0;                   // of INCLUDE files
    bool file_failed = false;        // stop reading the current source
    int errors = 0;
    std::vector<Routine> routines;   // every routine read, in order
} R;

const int MAX_NAME = 58;       // the longest name the generated code takes
const int MAX_INCLUDE_DEPTH = 32;

// ---------------------------------------------------------------------
// Messages

// Writes a line to standard error whole, as the run's messages go.
void put_err(const std::string &s)
{
    std::string t = s + "\n";
    const char *p = t.data();
    size_t n = t.size();
    while (n > 0) {
        ssize_t w = write(2, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        p += w;
        n -= (size_t)w;
    }
}

// An error at a place in a source: FILE:LINE: MESSAGE.
void error_at(int file, int line, const std::string &msg)
{
    put_err(R.files[file] + ":" + std::to_string(line) + ": " + msg);
    R.errors++;
    R.file_failed = true;
}

// The text with its ASCII letters in lower case, as C names are written.
std::string lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return s;
}

// The text with its ASCII letters in upper case, as names are compared.
std::string upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return s;
}

// ---------------------------------------------------------------------
// Statement text: blanks removed and letters in upper case outside
// character constants, which are kept as written with their quotes.

// Whether c is an ASCII letter, which a Fortran name starts with.
bool is_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Whether c is a decimal digit.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Whether c may stand in a Fortran name after its first letter.
bool is_name_char(char c) { return is_alpha(c) || is_digit(c) || c == '_' || c == '$'; }

// Whether the text at pos begins with word.
bool starts(const std::string &s, size_t pos, const char *word)
{
    size_t n = strlen(word);
    return s.compare(pos, n, word) == 0;
}

// The end of the character constant that opens at pos (one past its
// closing quote), or npos when it is not closed.
size_t skip_string(const std::string &s, size_t pos)
{
    char q = s[pos];
    for (size_t i = pos + 1; i < s.size(); i++) {
        if (s[i] == q) {
            if (i + 1 < s.size() && s[i + 1] == q) {
                i++;
                continue;
            }
            return i + 1;
        }
    }
    return std::string::npos;
}

// Moves i past every character constant that opens at it, so that a scan
// of a statement sees only the statement's own text; false at the end of
// the statement or in a constant that is never closed.
bool skip_strings(const std::string &s, size_t &i)
{
    while (i < s.size() && (s[i] == '\'' || s[i] == '"')) {
        i = skip_string(s, i);
        if (i == std::string::npos)
            return false;
    }
    return i < s.size();
}

// The position just past the ')' that closes the '(' at pos, or npos.
size_t skip_parens(const std::string &s, size_t pos)
{
    int depth = 0;
    for (size_t i = pos; skip_strings(s, i);) {
        char c = s[i];
        if (c == '(')
            depth++;
        else if (c == ')' && --depth == 0)
            return i + 1;
        i++;
    }
    return std::string::npos;
}

// Whether the statement has an '=' or a '::' outside parentheses and
// character constants.
void top_level(const std::string &s, bool &eq, bool &dcolon)
{
    eq = dcolon = false;
    int depth = 0;
    for (size_t i = 0; skip_strings(s, i);) {
        char c = s[i];
        if (c == '(')
            depth++;
        else if (c == ')')
            depth--;
        else if (depth == 0 && c == '=')
            eq = true;
        else if (depth == 0 && c == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            dcolon = true;
            i++;
        }
        i++;
    }
}

// A name at pos: a letter, then letters, digits, '_' and '$'.
bool read_name(const std::string &s, size_t &pos, std::string &name)
{
    if (pos >= s.size() || !is_alpha(s[pos]))
        return false;
    size_t b = pos;
    while (pos < s.size() && is_name_char(s[pos]))
        pos++;
    name.assign(s, b, pos - b);
    return true;
}

// ---------------------------------------------------------------------
// Type statements

// Reads the digits at pos as a number (at most 9 of them).
bool read_number(const std::string &s, size_t &pos, int &n)
{
    size_t b = pos;
    n = 0;
    while (pos < s.size() && is_digit(s[pos])) {
        if (pos - b < 9)
            n = n * 10 + (s[pos] - '0');
        pos++;
    }
    return pos > b;
}

// The length class of a CHARACTER length written as text: "1", "(1)",
// "*" or "(*)".
int char_length_class(const std::string &t)
{
    std::string v = t;
    if (v.size() >= 2 && v.front() == '(' && v.back() == ')')
        v = v.substr(1, v.size() - 2);
    if (starts(v, 0, "LEN="))
        v = v.substr(4);
    if (v == "*")
        return -1;
    size_t i = 0;
    while (i < v.size() && v[i] == '0')
        i++;
    return v.substr(i) == "1" ? 1 : 0;
}

// The spelling of a base type with a kind.
std::string spell_of(Base b, int kind, bool dbl_word)
{
    static const char *const names[] = {"", "INTEGER", "REAL", "COMPLEX", "LOGICAL",
                                        "CHARACTER", "BYTE", "TYPE"};
    if (dbl_word && b == T_REAL)
        return "DOUBLE PRECISION";
    if (dbl_word && b == T_COMPLEX)
        return "DOUBLE COMPLEX";
    std::string s = names[b];
    if (kind > 0 && b != T_CHARACTER && b != T_BYTE)
        s += "*" + std::to_string(kind);
    return s;
}

// Applies a per-entity or '*' kind to a non-CHARACTER type.
void set_kind(TypeSpec &t, int kind)
{
    t.kind = kind;
    t.spell = spell_of(t.base, kind, false);
}

// Reads a kind selector "(8)" or "(KIND=8)" at pos; text that is not a
// plain number gives kind -1.
bool read_kind_selector(const std::string &s, size_t &pos, TypeSpec &t)
{
    size_t e = skip_parens(s, pos);
    if (e == std::string::npos)
        return false;
    std::string in = s.substr(pos + 1, e - pos - 2);
    pos = e;
    if (t.base == T_CHARACTER) {
        // (n), (LEN=n), (n,KIND=k), (LEN=n,KIND=k), (KIND=k,LEN=n)
        std::string len = "1";
        size_t b = 0;
        int item = 0;
        while (b <= in.size()) {
            size_t c = in.find(',', b);
            if (c == std::string::npos)
                c = in.size();
            std::string part = in.substr(b, c - b);
            if (starts(part, 0, "KIND=")) {
                if (part != "KIND=1")
                    t.kind = -1;
            } else if (starts(part, 0, "LEN=") || item == 0) {
                len = part;
            } else if (part != "1") {
                t.kind = -1;  // (n, k)
            }
            item++;
            b = c + 1;
        }
        t.clen = char_length_class(len);
        return true;
    }
    std::string v = starts(in, 0, "KIND=") ? in.substr(5) : in;
    size_t p = 0;
    int n;
    if (read_number(v, p, n) && p == v.size()) {
        set_kind(t, n);
    } else {
        t.kind = -1;
        // The kind's expression is shown only when it is a name or KIND=name,
        // so that no '*' or '/' of it reaches a comment.
        bool plain = !in.empty();
        for (char c : in)
            plain = plain && (is_name_char(c) || c == '=');
        t.spell = spell_of(t.base, 0, false) + "(" + (plain ? in : "...") + ")";
    }
    return true;
}

// Reads TYPE(name) or CLASS(name) at pos, a derived type with no mapping;
// `bad` is set when its parentheses do not close.
void read_derived_type(const std::string &s, size_t &pos, TypeSpec &t, bool &bad)
{
    pos = s.find('(', pos);
    size_t e = skip_parens(s, pos);
    if (e == std::string::npos) {
        bad = true;
        return;
    }
    t.base = T_OTHER;
    t.kind = -1;
    t.spell = "TYPE" + s.substr(pos, e - pos);
    pos = e;
}

// Reads the length of a CHARACTER after its '*': (len) or a number. False
// when neither can be read.
bool read_char_length(const std::string &s, size_t &pos, TypeSpec &t)
{
    if (pos < s.size() && s[pos] == '(') {
        size_t e = skip_parens(s, pos);
        if (e == std::string::npos)
            return false;
        t.clen = char_length_class(s.substr(pos, e - pos));
        pos = e;
        return true;
    }
    size_t b = pos;
    int n;
    if (!read_number(s, pos, n))
        return false;
    t.clen = char_length_class(s.substr(b, pos - b));
    return true;
}

// Reads what follows a '*' after a type keyword: a CHARACTER's length or
// another type's kind in bytes. False when it cannot be read.
bool read_star_size(const std::string &s, size_t &pos, TypeSpec &t)
{
    if (t.base == T_CHARACTER)
        return read_char_length(s, pos, t);
    int n;
    if (!read_number(s, pos, n))
        return false;
    set_kind(t, n);
    return true;
}

// Reads the type keyword at pos with a '*' length or kind after it, and
// with paren_kind a kind selector in parentheses. Returns false when no
// type keyword stands at pos; `bad` is set when one does but what follows
// it cannot be read.
bool read_type(const std::string &s, size_t &pos, TypeSpec &t, bool paren_kind, bool &bad)
{
    struct Word {
        const char *text;
        Base base;
        int kind;
        bool dbl;
    };
    static const Word words[] = {
        {"DOUBLEPRECISION", T_REAL, 8, true}, {"DOUBLECOMPLEX", T_COMPLEX, 16, true},
        {"INTEGER", T_INTEGER, 0, false},     {"REAL", T_REAL, 0, false},
        {"COMPLEX", T_COMPLEX, 0, false},     {"LOGICAL", T_LOGICAL, 0, false},
        {"CHARACTER", T_CHARACTER, 0, false}, {"BYTE", T_BYTE, 1, false},
    };
    bad = false;
    t = TypeSpec();
    if (starts(s, pos, "TYPE(") || starts(s, pos, "CLASS(")) {
        read_derived_type(s, pos, t, bad);
        return true;
    }
    const Word *w = nullptr;
    for (const Word &x : words)
        if (starts(s, pos, x.text)) {
            w = &x;
            break;
        }
    if (!w)
        return false;
    pos += strlen(w->text);
    t.base = w->base;
    t.kind = w->kind;
    t.spell = w->base == T_BYTE ? "BYTE" : spell_of(w->base, w->dbl ? 0 : w->kind, w->dbl);
    if (pos < s.size() && s[pos] == '*' && !w->dbl) {
        pos++;
        if (!read_star_size(s, pos, t))
            bad = true;
    } else if (paren_kind && pos < s.size() && s[pos] == '(' && !w->dbl) {
        if (!read_kind_selector(s, pos, t))
            bad = true;
    }
    return true;
}

// ---------------------------------------------------------------------
// Declarations

// What the unit being read knows of a name, made on first use.
Decl &decl_of(const std::string &name) { return R.unit.decls[name]; }

// Whether the dimension list (text inside the parentheses) is assumed-shape
// or deferred-shape (":" or "lower:" with no upper bound).
bool assumed_shape(const std::string &dims)
{
    int depth = 0;
    size_t b = 0;
    for (size_t i = 0; i <= dims.size(); i++) {
        char c = i < dims.size() ? dims[i] : ',';
        if (c == '(')
            depth++;
        else if (c == ')')
            depth--;
        else if (c == ',' && depth == 0) {
            if (i > b && dims[i - 1] == ':')
                return true;
            b = i + 1;
        }
    }
    return false;
}

// Marks a name as an array with the given dimensions.
void set_array(Decl &d, const std::string &dims)
{
    d.array = true;
    if (assumed_shape(dims) && d.bad_attr.empty())
        d.bad_attr = "assumed-shape";
}

// Reads an entity's dimensions, (dims) at pos, into dims; false when the
// parentheses do not close.
bool read_entity_dims(const std::string &s, size_t &pos, std::string &dims, bool &has_dims)
{
    size_t e = skip_parens(s, pos);
    if (e == std::string::npos)
        return false;
    dims = s.substr(pos + 1, e - pos - 2);
    has_dims = true;
    pos = e;
    return true;
}

// Steps over initial values, /.../ at pos, an extension of type
// statements; false when they do not close.
bool skip_initial_values(const std::string &s, size_t &pos)
{
    size_t i = pos + 1;
    while (i < s.size() && s[i] != '/') {
        if (s[i] == '\'' || s[i] == '"') {
            i = skip_string(s, i);
            if (i == std::string::npos)
                return false;
        } else if (s[i] == '(') {
            i = skip_parens(s, i);
            if (i == std::string::npos)
                return false;
        } else {
            i++;
        }
    }
    if (i >= s.size())
        return false;
    pos = i + 1;
    return true;
}

// Steps over an initialization after '::', = at pos, which runs to the
// next top-level comma; false when a constant or parenthesis does not close.
bool skip_initialization(const std::string &s, size_t &pos)
{
    size_t i = pos + 1;
    while (i < s.size() && s[i] != ',') {
        if (s[i] == '\'' || s[i] == '"' || s[i] == '(') {
            i = s[i] == '(' ? skip_parens(s, i) : skip_string(s, i);
            if (i == std::string::npos)
                return false;
        } else {
            i++;
        }
    }
    pos = i;
    return true;
}

// Reads the entity list of a type statement (or, with type null, of a
// DIMENSION statement) at pos: name [(dims)] [*len] [(dims)] [/data/]
// [= init], separated by commas. Returns false when it cannot be read.
bool read_entities(const std::string &s, size_t pos, const TypeSpec *type, bool dcolon,
                   bool attr_array, const std::string &attr_dims, bool attr_external,
                   const std::string &attr_bad, int line)
{
    for (;;) {
        std::string name;
        if (!read_name(s, pos, name))
            return false;
        Decl &d = decl_of(name);
        std::string dims;
        bool has_dims = false;
        TypeSpec t;
        if (type)
            t = *type;
        if (pos < s.size() && s[pos] == '(' && !read_entity_dims(s, pos, dims, has_dims))
            return false;
        if (type && pos < s.size() && s[pos] == '*') {
            pos++;
            if (!read_star_size(s, pos, t))
                return false;
            if (!has_dims && pos < s.size() && s[pos] == '(' &&
                !read_entity_dims(s, pos, dims, has_dims))
                return false;
        }
        if (!type && !has_dims)
            return false;  // DIMENSION needs the dimensions
        if (pos < s.size() && s[pos] == '/' && !skip_initial_values(s, pos))
            return false;
        if (dcolon && pos < s.size() && s[pos] == '=' && !skip_initialization(s, pos))
            return false;
        if (type) {
            d.typed = true;
            d.type = t;
            d.file = R.cur_file;
            d.line = line;
        }
        if (has_dims)
            set_array(d, dims);
        if (attr_array)
            set_array(d, attr_dims);
        if (attr_external)
            d.external = true;
        if (!attr_bad.empty() && d.bad_attr.empty())
            d.bad_attr = attr_bad;
        if (pos == s.size())
            return true;
        if (s[pos] != ',')
            return false;
        pos++;
    }
}

// A type statement: TYPE [, attributes ::] entities.
bool read_type_statement(const std::string &s, size_t pos, const TypeSpec &t, bool dcolon, int line)
{
    bool attr_array = false, attr_external = false;
    std::string attr_dims, attr_bad;
    if (dcolon) {
        // Attributes up to '::'.
        while (pos < s.size() && s[pos] == ',') {
            pos++;
            std::string a;
            if (!read_name(s, pos, a))
                return false;
            if (pos < s.size() && s[pos] == '(') {
                size_t e = skip_parens(s, pos);
                if (e == std::string::npos)
                    return false;
                if (a == "DIMENSION") {
                    attr_array = true;
                    attr_dims = s.substr(pos + 1, e - pos - 2);
                }
                pos = e;
            }
            if (a == "EXTERNAL")
                attr_external = true;
            else if (a == "POINTER" || a == "ALLOCATABLE" || a == "VALUE")
                attr_bad = a;
        }
        if (!starts(s, pos, "::"))
            return false;
        pos += 2;
    }
    return read_entities(s, pos, &t, dcolon, attr_array, attr_dims, attr_external, attr_bad, line);
}

// IMPLICIT NONE, or IMPLICIT type (letters) [, type (letters)]...
bool read_implicit(const std::string &s, size_t pos)
{
    Unit &u = R.unit;
    if (s.compare(pos, std::string::npos, "NONE") == 0) {
        for (TypeSpec &t : u.implicit)
            t = TypeSpec();
        return true;
    }
    for (;;) {
        TypeSpec t;
        bool bad;
        if (starts(s, pos, "UNDEFINED"))
            pos += 9;  // letters with no type, as under IMPLICIT NONE
        else if (!read_type(s, pos, t, false, bad) || bad)
            return false;
        if (pos >= s.size() || s[pos] != '(')
            return false;
        size_t e = skip_parens(s, pos);
        if (e == std::string::npos)
            return false;
        if (e < s.size() && s[e] == '(') {
            // The first group was a kind selector: REAL(8) (A-H)
            if (!read_kind_selector(s, pos, t))
                return false;
            e = skip_parens(s, pos);
            if (e == std::string::npos)
                return false;
        }
        std::string letters = s.substr(pos + 1, e - pos - 2);
        size_t i = 0;
        for (;;) {
            if (i >= letters.size() || !is_alpha(letters[i]))
                return false;
            char a = letters[i++], b = a;
            if (i < letters.size() && letters[i] == '-') {
                if (i + 1 >= letters.size() || !is_alpha(letters[i + 1]))
                    return false;
                b = letters[i + 1];
                i += 2;
            }
            if (b < a)
                return false;
            for (char c = a; c <= b; c++)
                u.implicit[c - 'A'] = t;
            if (i == letters.size())
                break;
            if (letters[i] != ',')
                return false;
            i++;
        }
        pos = e;
        if (pos == s.size())
            return true;
        if (s[pos] != ',')
            return false;
        pos++;
    }
}

// EXTERNAL [::] name [, name]...
bool read_external(const std::string &s, size_t pos)
{
    if (starts(s, pos, "::"))
        pos += 2;
    for (;;) {
        std::string name;
        if (!read_name(s, pos, name))
            return false;
        decl_of(name).external = true;
        if (pos == s.size())
            return true;
        if (s[pos] != ',')
            return false;
        pos++;
    }
}

// ---------------------------------------------------------------------
// Program units

// The dummy argument list at pos: "(" [arg {, arg}] ")", each a name or
// '*', no name twice. pos ends past the ')'.
bool read_dummies(const std::string &s, size_t &pos, std::vector<std::string> &args)
{
    if (pos >= s.size() || s[pos] != '(')
        return false;
    pos++;
    if (pos < s.size() && s[pos] == ')') {
        pos++;
        return true;
    }
    for (;;) {
        std::string a;
        if (pos < s.size() && s[pos] == '*') {
            a = "*";
            pos++;
        } else if (!read_name(s, pos, a)) {
            return false;
        }
        // A name given twice is no dummy argument list a compiler takes.
        if (a != "*")
            for (const std::string &b : args)
                if (b == a)
                    return false;
        args.push_back(a);
        if (pos >= s.size())
            return false;
        if (s[pos] == ')') {
            pos++;
            return true;
        }
        if (s[pos] != ',')
            return false;
        pos++;
    }
}

enum HeaderResult { H_NOT, H_OK, H_BAD };

struct Header {
    UnitKind kind = U_NONE;
    std::string name, result;
    bool typed = false;
    TypeSpec type;
    std::vector<std::string> args;
};

// PROGRAM name, BLOCK DATA [name] or MODULE name: true when the statement
// starts with one of these keywords, with r whether the rest reads.
bool read_other_header(const std::string &s, Header &h, HeaderResult &r)
{
    size_t pos = 0;
    if (starts(s, 0, "PROGRAM")) {
        pos = 7;
        r = !read_name(s, pos, h.name) || pos != s.size() ? H_NOT : H_OK;
        h.kind = r == H_OK ? U_PROGRAM : h.kind;
        return true;
    }
    if (starts(s, 0, "BLOCKDATA")) {
        pos = 9;
        r = pos < s.size() && (!read_name(s, pos, h.name) || pos != s.size()) ? H_NOT : H_OK;
        h.kind = r == H_OK ? U_BLOCKDATA : h.kind;
        return true;
    }
    if (starts(s, 0, "MODULE") && !starts(s, 0, "MODULEPROCEDURE")) {
        pos = 6;
        r = !read_name(s, pos, h.name) || pos != s.size() ? H_NOT : H_OK;
        h.kind = r == H_OK ? U_MODULE : h.kind;
        return true;
    }
    return false;
}

// Reads the prefixes (RECURSIVE, PURE, ...) before SUBROUTINE or FUNCTION
// and, with typed_ok, a type among them, which a prefix or FUNCTION must
// follow; returns the position after them, prefixed whether any was read.
size_t read_prefixes(const std::string &s, Header &h, bool typed_ok, bool &prefixed)
{
    size_t pos = 0;
    prefixed = false;
    for (;;) {
        static const char *const prefixes[] = {"RECURSIVE", "PURE", "ELEMENTAL", "IMPURE"};
        bool any = false;
        for (const char *p : prefixes)
            if (starts(s, pos, p)) {
                pos += strlen(p);
                any = prefixed = true;
                break;
            }
        if (!any && typed_ok && !h.typed) {
            size_t p = pos;
            bool bad;
            TypeSpec t;
            if (read_type(s, p, t, true, bad) && !bad &&
                (starts(s, p, "FUNCTION") || starts(s, p, "RECURSIVE") || starts(s, p, "PURE") ||
                 starts(s, p, "ELEMENTAL") || starts(s, p, "IMPURE"))) {
                h.typed = true;
                h.type = t;
                pos = p;
                any = true;
            }
        }
        if (!any)
            return pos;
    }
}

// Reads RESULT(r) at pos into h.result; false when it is not well formed.
bool read_result_name(const std::string &s, size_t &pos, Header &h)
{
    pos += 7;
    if (!read_name(s, pos, h.result) || pos >= s.size() || s[pos] != ')')
        return false;
    pos++;
    return true;
}

// Reads what follows a routine's name: (args), then for a function
// RESULT(r), BIND(...), and RESULT(r) again when it comes after BIND.
HeaderResult read_header_tail(const std::string &s, size_t pos, Header &h, bool fn)
{
    if (!read_dummies(s, pos, h.args))
        return H_BAD;
    if (fn && starts(s, pos, "RESULT(") && !read_result_name(s, pos, h))
        return H_BAD;
    if (starts(s, pos, "BIND(")) {
        size_t e = skip_parens(s, pos + 4);
        if (e == std::string::npos)
            return H_BAD;
        pos = e;
    }
    if (fn && h.result.empty() && starts(s, pos, "RESULT(") && !read_result_name(s, pos, h))
        return H_BAD;
    return pos == s.size() ? H_OK : H_BAD;
}

// A unit's first statement: [prefixes] SUBROUTINE name [(args)],
// [prefixes] [type] FUNCTION name (args) [RESULT(r)], PROGRAM name,
// BLOCK DATA [name], MODULE name. With typed_ok false a type before
// FUNCTION is not looked for (inside a unit that is a type statement).
HeaderResult read_header(const std::string &s, Header &h, bool typed_ok)
{
    HeaderResult r;
    if (read_other_header(s, h, r))
        return r;
    bool prefixed;
    size_t pos = read_prefixes(s, h, typed_ok, prefixed);
    bool sub = starts(s, pos, "SUBROUTINE");
    bool fn = !sub && starts(s, pos, "FUNCTION");
    if (!sub && !fn)
        return prefixed || h.typed ? H_BAD : H_NOT;
    h.kind = sub ? U_SUB : U_FUNC;
    if (sub && h.typed)
        return H_BAD;
    pos += sub ? 10 : 8;
    if (!read_name(s, pos, h.name))
        return H_BAD;
    if (sub && pos == s.size())
        return H_OK;
    return read_header_tail(s, pos, h, fn);
}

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
        if (d->typed && d->type.kind != -1 && d->type.base != T_OTHER)
            a.spell = d->type.base == T_CHARACTER ? "CHARACTER*(*)" : d->type.spell;
        r.args.push_back(a);
        return;
    }
    if (!typed) {
        skip_c(r, S_UNTYPED, "argument " + name + " has no type", file, line);
        return;
    }
    a.array = d && d->array;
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
        ct = c_int_type(t.base, k);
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
        ct = c_int_type(t.base, k);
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
        "NAMELIST", "USE", "INTENT", "OPTIONAL", "AUTOMATIC", "STATIC", "VOLATILE",
        "IMPORT", "POINTER(",
    };
    for (const char *w : specs)
        if (starts(s, 0, w))
            return true;
    // POINTER, VALUE, ALLOCATABLE and RECORD /S/ statements name
    // arguments that the mapping cannot express.
    static const char *const bad_stmts[] = {"VALUE", "POINTER", "ALLOCATABLE", "RECORD/"};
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
    if ((!eq || dcolon) && declaration_statement(s, eq, dcolon, line))
        return;
    // An executable statement (or a statement function) ends the
    // declaration part.
    u.decl_part = false;
    if (u.has_dummies)
        note_references(s);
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
            if (read_header(s, h, true) == H_OK)
                u.internal = 1;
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
        if (u.kind == U_SUB || u.kind == U_FUNC)
            close_unit();
        else
            u = Unit();  // a unit without routines, or an END alone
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
    if (u.kind == U_SUB || u.kind == U_FUNC)
        routine_statement(s, eq, dcolon, line);
}

// ---------------------------------------------------------------------
// Lines and statements of a source

void read_source(int file);

// Hands the assembled statement on, first splitting off an INCLUDE.
void flush_statement()
{
    if (!R.stmt_open)
        return;
    R.stmt_open = false;
    std::string s;
    s.swap(R.stmt);
    int line = R.stmt_line;
    if (starts(s, 0, "INCLUDE") && s.size() > 8 && (s[7] == '\'' || s[7] == '"') &&
        skip_string(s, 7) == s.size()) {
        std::string name = s.substr(8, s.size() - 9);
        std::string dq(1, s[7]);
        size_t p;
        while ((p = name.find(dq + dq)) != std::string::npos)
            name.erase(p, 1);
        int from = R.cur_file;
        if (R.depth >= MAX_INCLUDE_DEPTH) {
            error_at(from, line, "INCLUDE files nested more than " +
                                     std::to_string(MAX_INCLUDE_DEPTH) + " deep");
        } else {
            // Beside the including file, then in each -I folder.
            std::vector<std::string> tries;
            if (!name.empty() && name[0] == '/') {
                tries.push_back(name);
            } else {
                const std::string &f = R.files[from];
                size_t sl = f.rfind('/');
                tries.push_back(sl == std::string::npos ? name : f.substr(0, sl + 1) + name);
                for (const std::string &d : R.include_dirs)
                    tries.push_back(d + (d.empty() || d.back() == '/' ? "" : "/") + name);
            }
            std::string found;
            for (const std::string &t : tries) {
                struct stat st;
                if (stat(t.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
                    found = t;
                    break;
                }
            }
            if (found.empty()) {
                error_at(from, line, "cannot find INCLUDE file '" + name + "'");
            } else {
                R.files.push_back(found);
                int inc = (int)R.files.size() - 1;
                R.depth++;
                R.cur_file = inc;
                read_source(inc);
                R.cur_file = from;
                R.depth--;
            }
        }
    } else {
        statement(s, line);
    }
    s.clear();
    if (R.stmt.empty())
        R.stmt.swap(s);  // keep the buffer's room
    R.stmt.clear();
}

// Starts a new statement at a line.
void begin_statement(int line)
{
    flush_statement();
    R.stmt.clear();
    R.stmt_line = line;
    R.in_str = 0;
    R.stmt_open = true;
}

// Adds the statement text of one line: blanks dropped and letters raised
// outside character constants, an inline '!' comment cut off, ';' a
// statement end.
void add_text(const char *p, const char *end, int line)
{
    std::string &s = R.stmt;
    for (; p < end; p++) {
        char c = *p;
        if (R.in_str) {
            s += c;
            if (c == R.in_str)
                R.in_str = 0;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v')
            continue;
        if (c == '!')
            return;
        if (c == '\'' || c == '"') {
            R.in_str = c;
            s += c;
        } else if (c == ';') {
            begin_statement(line);
        } else {
            s += (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
        }
    }
}

// Reads a whole file into `data`; false with errno set when it cannot.
bool slurp(const std::string &path, std::string &data)
{
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return false;
    }
    data.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int e = errno;
            close(fd);
            errno = e;
            return false;
        }
        if (n == 0)
            break;
        data.append(buf, (size_t)n);
    }
    close(fd);
    return true;
}

// Finds a fixed-form line's statement text (after column 6, or after the
// tab of tab form, to column 72) and whether the line continues the
// statement before. False when a '!' in the label field makes the line a
// comment.
bool line_text(const char *p, size_t len, const char *le, const char *&text,
               const char *&text_end, bool &cont)
{
    // Tab form: label digits, a tab, then a digit for a continuation.
    bool blank_label = true;
    size_t i = 0;
    for (; i < len && i < 6; i++) {
        char c = p[i];
        if (c == '\t')
            break;
        if (c == '!' && i < 5 && blank_label)
            return false;  // a comment whose '!' stands in the label field
        if (c != ' ')
            blank_label = false;
    }
    cont = false;
    if (i < len && i < 6 && p[i] == '\t') {
        text = p + i + 1;
        if (text < le && *text >= '1' && *text <= '9') {
            cont = true;
            text++;
        }
        text_end = text + 66 < le ? text + 66 : le;
    } else {
        cont = len > 5 && p[5] != ' ' && p[5] != '0';
        text = len > 6 ? p + 6 : le;
        text_end = len > 72 ? p + 72 : le;
    }
    return true;
}

// Whether a line is blank up to column 72 (form feeds count as blanks),
// which makes it a comment line.
bool blank_line(const char *p, const char *text_end)
{
    for (const char *q = p; q < text_end; q++)
        if (*q != ' ' && *q != '\t' && *q != '\f' && *q != '\v')
            return false;
    return true;
}

// Reads one line (p to le, without its end of line) of a fixed-form source:
// comment lines and preprocessor lines are passed over, the others begin
// or continue a statement. directive_goes_on carries a preprocessor line's
// '\' continuation to the next line.
void read_line(const char *p, const char *le, int line, bool &directive_goes_on)
{
    size_t len = (size_t)(le - p);
    char c0 = len ? p[0] : ' ';
    // A preprocessor line goes on over the lines that its '\' ends.
    bool directive = directive_goes_on;
    directive_goes_on = (directive || c0 == '#') && len && le[-1] == '\\';
    if (directive || len == 0 || c0 == 'C' || c0 == 'c' || c0 == '*' || c0 == '!' ||
        c0 == '#')
        return;
    const char *text = nullptr, *text_end = nullptr;
    bool cont = false;
    if (!line_text(p, len, le, text, text_end, cont) || blank_line(p, text_end))
        return;
    if (!cont || !R.stmt_open)
        begin_statement(line);
    add_text(text, text_end, line);
}

// Reads one source (or INCLUDE file) line by line in fixed form.
void read_source(int file)
{
    std::string data;
    if (!slurp(R.files[file], data)) {
        std::string msg = std::string("cannot read: ") + strerror(errno);
        put_err(R.files[file] + ": " + msg);
        R.errors++;
        R.file_failed = true;
        return;
    }
    const char *p = data.data(), *end = p + data.size();
    if (data.compare(0, 3, "\xef\xbb\xbf") == 0)
        p += 3;  // a UTF-8 byte order mark, which compilers skip too
    int line = 0;
    bool directive_goes_on = false;
    while (p < end && !R.file_failed) {
        const char *nl = (const char *)memchr(p, '\n', (size_t)(end - p));
        const char *le = nl ? nl : end;
        const char *next = nl ? nl + 1 : end;
        line++;
        if (le > p && le[-1] == '\r')
            le--;
        read_line(p, le, line, directive_goes_on);
        p = next;
    }
    if (!R.file_failed)
        flush_statement();
    R.stmt_open = false;
    R.stmt.clear();
}

// Whether a file name says free form.
bool free_form_name(const std::string &f)
{
    size_t dot = f.rfind('.');
    if (dot == std::string::npos || f.find('/', dot) != std::string::npos)
        return false;
    std::string ext = lower(f.substr(dot + 1));
    return ext == "f90" || ext == "f95" || ext == "f03" || ext == "f08" || ext == "f18";
}

// Reads one source given on the command line.
void read_input(const std::string &path)
{
    R.files.push_back(path);
    int file = (int)R.files.size() - 1;
    R.cur_file = file;
    R.file_failed = false;
    R.unit = Unit();
    int errors = R.errors;
    size_t routines = R.routines.size();
    if (free_form_name(path)) {
        put_err(path + ": free-form source not read: only the fixed form is");
        R.errors++;
    } else {
        read_source(file);
        if (!R.file_failed && R.unit.kind != U_NONE)
            unterminated();
    }
    R.unit = Unit();
    if (R.errors == errors) {
        R.inputs++;
    } else if (R.keep_going) {
        // The routines read before the error go too: none is half read,
        // and none of the source is written.
        R.routines.resize(routines);
        R.errors = errors;
        put_err("tarnvox-protos: " + path + ": not read, its routines are left out");
    }
}

// ---------------------------------------------------------------------
// Output

// 1,234,567
std::string with_commas(long long n)
{
    std::string d = std::to_string(n), s;
    for (size_t i = 0; i < d.size(); i++) {
        if (i > 0 && (d.size() - i) % 3 == 0)
            s += ',';
        s += d[i];
    }
    return s;
}

// Text made safe to stand inside a comment of a prototypes file. tarnvox
// ends a comment at the first '/' after its first '*' (so that
// "COMPLEX*16 ... (src/z.f:3)" would end inside the path): the skip comments
// put the place before the reason, the only text with a '*', and any '/'
// after a '*' that is left becomes '|'.
std::string comment_text(std::string s)
{
    size_t star = s.find('*');
    if (star != std::string::npos)
        for (size_t i = star; i < s.size(); i++)
            if (s[i] == '/')
                s[i] = '|';
    return s;
}

// The argument list of a prototype of tarnvox's language.
std::string proto_args(const Routine &r)
{
    static const char *const types[] = {"F77_INTEGER", "F77_REAL", "F77_DOUBLE", "F77_LOGICAL",
                                        "char", "F77_REAL", "F77_DOUBLE", "void"};
    std::string s;
    for (const Arg &a : r.args) {
        if (!s.empty())
            s += ", ";
        s += std::string(types[a.kind]) + " *" + a.cname;
        if (a.kind == A_CHAR && !(R.strlen_char1 && a.char1))
            s += ", int " + a.cname + "_size";
    }
    return s;
}

// A name for a parameter of a C prototype that no other has: `want`, with
// '_' behind while it is taken.
std::string free_name(std::unordered_set<std::string> &names, std::string want)
{
    while (names.count(want))
        want += "_";
    names.insert(want);
    return want;
}

// The C prototype of the routine's external name, as GNU Fortran defines
// it: a CHARACTER function's result by the address and length of the
// caller's room before the arguments, every argument by address, then one
// length per CHARACTER argument.
std::string c_prototype(const Routine &r)
{
    std::string s = r.cres + " " + lower(r.name) + "_(";
    std::unordered_set<std::string> names;
    for (const Arg &a : r.args)
        names.insert(a.cname);
    bool first = true;
    if (r.res_char) {
        std::string res = free_name(names, "result_" + lower(r.name));
        s += "char *" + res + ", size_t " + free_name(names, res + "_len");
        first = false;
    }
    std::string lens;
    for (const Arg &a : r.args) {
        if (!first)
            s += ", ";
        first = false;
        s += a.ctype + " *" + a.cname;
        if (a.kind == A_CHAR)
            lens += ", size_t " + free_name(names, a.cname + "_len");
    }
    if (first)
        s += "void";
    s += lens + ");";
    return s;
}

// The comment that tells which arguments are COMPLEX, or "".
std::string complex_note(const Routine &r)
{
    std::string c8, c16;
    for (const Arg &a : r.args) {
        std::string &l = a.kind == A_COMPLEX ? c8 : c16;
        if (a.kind == A_COMPLEX || a.kind == A_DCOMPLEX)
            l += (l.empty() ? "" : ", ") + a.cname;
    }
    if (c8.empty() && c16.empty())
        return "";
    std::string s = "/* " + lower(r.name) + ": ";
    if (!c8.empty())
        s += "COMPLEX " + c8;
    if (!c8.empty() && !c16.empty())
        s += "; ";
    if (!c16.empty())
        s += "COMPLEX*16 " + c16;
    return s + ": a pointer to the real part of the first element, real and imaginary parts "
               "interleaved */\n";
}

// One statement of a fixed-form source, cut into lines of 72 columns with
// continuation lines where it is longer; cuts go after ", " where one is.
void fixed_line(std::string &out, const std::string &text)
{
    const size_t width = 66;
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t n = text.size() - pos;
        if (n > width) {
            n = width;
            size_t cut = text.rfind(", ", pos + width - 2);
            if (cut != std::string::npos && cut > pos)
                n = cut + 2 - pos;
        }
        out += first ? "      " : "     &";
        out.append(text, pos, n);
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        out += "\n";
        pos += n;
        first = false;
    }
}

// The shim subroutine of a function: its arguments, then the value.
void write_shim(std::string &out, const Routine &r, const std::string &shim, const std::string &val)
{
    std::string list;
    for (const Arg &a : r.args)
        list += (list.empty() ? "" : ", ") + a.name;
    std::string call = r.name + "(" + list + ")";
    list += (list.empty() ? "" : ", ") + val;
    fixed_line(out, "SUBROUTINE " + shim + "(" + list + ")");
    out += "      IMPLICIT NONE\n";
    for (const Arg &a : r.args) {
        if (a.kind == A_PROC) {
            if (!a.spell.empty())
                fixed_line(out, a.spell + " " + a.name);
            fixed_line(out, "EXTERNAL " + a.name);
        } else {
            fixed_line(out, a.spell + " " + a.name + (a.array ? "(*)" : ""));
        }
    }
    fixed_line(out, r.res_spell + " " + val);
    fixed_line(out, r.res_spell + " " + r.name);
    fixed_line(out, "EXTERNAL " + r.name);
    fixed_line(out, val + " = " + call);
    out += "      END\n";
}

struct Outputs {
    std::string protos, shims, iface;
    std::string guard;  // of the interfaces header
    long long written = 0, skipped = 0, seen = 0;
    long long by_reason[S_COUNT] = {};
};

// The heads of the three texts.
void begin_outputs(Outputs &o)
{
    o.protos = "/* Written by tarnvox-protos from the Fortran sources; do not edit. */\n";
    o.shims = "C     Written by tarnvox-protos; do not edit. Each subroutine calls the\n"
              "C     function that its name begins with and returns the value in its\n"
              "C     last argument.\n";
    o.guard = "TARNVOX_PROTOS_";
    for (char c : upper(R.iface_file.substr(R.iface_file.rfind('/') + 1)))
        o.guard += is_name_char(c) && c != '$' ? c : '_';
    o.iface = "/* Written by tarnvox-protos; do not edit. The C prototypes of the\n"
              "   routines of its prototypes file, as the Fortran compiler defines them\n"
              "   where external names are lower case with an underscore (APPEND_FOR):\n"
              "   every argument by address, one size_t length per CHARACTER argument\n"
              "   after all the others; a CHARACTER function's result and its length\n"
              "   come first. */\n"
              "#ifndef " + o.guard + "\n#define " + o.guard +
              "\n#include <stddef.h>\n#include <stdint.h>\n\n";
}

// The names of a function's shim and of its value argument: NAMESUB, or
// NAMESUB2, ... where a routine or an earlier shim has the name; VAL, or
// VAL2, ... where an argument has that name. Skips the function when the
// shim's name is too long.
void name_shim(Routine &r, std::unordered_set<std::string> &taken, std::string &shim,
               std::string &val)
{
    shim = r.name + "SUB";
    for (int n = 2; taken.count(shim); n++)
        shim = r.name + "SUB" + std::to_string(n);
    if ((int)shim.size() > MAX_NAME) {
        skip(r, S_LONGNAME,
             "shim name " + shim + " longer than " + std::to_string(MAX_NAME) + " characters",
             r.file, r.line);
        return;
    }
    taken.insert(shim);
    val = "VAL";
    for (int n = 2;; n++) {
        bool clash = val == r.name || val == shim;
        for (const Arg &a : r.args)
            clash = clash || a.name == val || a.name == val + "_SIZE";
        if (!clash)
            return;
        val = "VAL" + std::to_string(n);
    }
}

// A skipped routine: its comment, its line on standard error, its count.
void write_skip(Outputs &o, const Routine &r)
{
    o.skipped++;
    o.by_reason[r.skip]++;
    std::string where = R.files[r.why_file] + ":" + std::to_string(r.why_line);
    o.protos += "/* " + comment_text(lower(r.name) + " (" + where + "): " + r.why) + " */\n";
    put_err(where + ": skipped " + lower(r.name) + ": " + r.why);
}

// A function through its shim: the shim, and the shim's prototypes in the
// function's place.
void write_shimmed(Outputs &o, const Routine &r, const std::string &shim, const std::string &val)
{
    write_shim(o.shims += "\n", r, shim, val);
    Routine s = r;
    s.name = shim;
    s.res = R_VOID;
    s.cres = "void";
    Arg v;
    v.name = val;
    v.cname = lower(val);
    v.ctype = r.res_dcomplex || r.res_double ? "double" : "float";
    v.kind = r.res_dcomplex  ? A_DCOMPLEX
             : r.res_complex ? A_COMPLEX
             : r.res_double  ? A_DOUBLE
                             : A_REAL;
    s.args.push_back(v);
    o.protos += "/* " + lower(r.name) + ": " + r.res_spell + " function, called through " +
                lower(shim) + " (value in " + lower(val) + ") */\n";
    o.protos += complex_note(s);
    o.protos += "void " + lower(shim) + "(" + proto_args(s) + ");\n";
    o.iface += c_prototype(s) + "\n";
}

// Goes over the routines in order and writes the three texts.
void write_outputs(Outputs &o)
{
    std::unordered_map<std::string, size_t> first;   // name -> index of its first definition
    std::unordered_set<std::string> taken;           // every routine's and shim's name
    for (size_t i = 0; i < R.routines.size(); i++) {
        taken.insert(R.routines[i].name);
        first.emplace(R.routines[i].name, i);
    }
    std::unordered_set<std::string> only(R.only.begin(), R.only.end());
    begin_outputs(o);
    for (size_t i = 0; i < R.routines.size(); i++) {
        Routine r = R.routines[i];
        if (!only.empty() && !only.count(r.name))
            continue;
        o.seen++;
        size_t f = first[r.name];
        if (f != i) {
            const Routine &p = R.routines[f];
            r.skip = S_TWICE;
            r.no_c = true;
            r.why = "defined before at " + R.files[p.file] + ":" + std::to_string(p.line);
            r.why_file = r.file;
            r.why_line = r.line;
        }
        std::string shim, val;
        if (r.skip == S_NONE && r.res == R_SHIM) {
            if (R.shim_file.empty())
                skip(r, S_SHIM, r.res_spell + " function: its shim needs -s", r.file, r.line);
            else
                name_shim(r, taken, shim, val);
        }
        // Every routine that C can declare is in the interfaces header,
        // also one that the prototypes file leaves out: a prototypes file
        // written by hand may wrap it, and its wrappers are compiled with
        // this header. A function with a shim is declared by its own name
        // too, before the shim.
        if (!r.no_c && (r.skip != S_NONE || r.res == R_SHIM))
            o.iface += c_prototype(r) + "\n";
        if (r.skip != S_NONE) {
            write_skip(o, r);
        } else if (r.res == R_SHIM) {
            o.written++;
            write_shimmed(o, r, shim, val);
        } else {
            static const char *const res[] = {"void", "F77_INTEGER", "F77_LOGICAL"};
            o.written++;
            o.protos += complex_note(r);
            o.protos +=
                std::string(res[r.res]) + " " + lower(r.name) + "(" + proto_args(r) + ");\n";
            o.iface += c_prototype(r) + "\n";
        }
    }
    o.iface += "\n#endif /* " + o.guard + " */\n";
}

// ---------------------------------------------------------------------
// Writing files whole

// Writes data whole to fd; false with errno set when it cannot.
bool write_all(int fd, const std::string &data)
{
    const char *p = data.data();
    size_t n = data.size();
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = EIO;
            return false;
        }
        p += w;
        n -= (size_t)w;
    }
    return true;
}

// Writes data to standard output, or says why it could not: false then.
bool write_stdout(const std::string &data)
{
    if (write_all(1, data))
        return true;
    put_err(std::string("tarnvox-protos: standard output: cannot write: ") + strerror(errno));
    return false;
}

// A file to be written whole: a temporary beside it that is renamed over
// it at the end, or, for a device or pipe, the target itself.
struct Pending {
    std::string target, temp;
    bool direct = false;
};

// Writes an output to a device or pipe (path, named target in messages)
// as it is; false, with the message told, when it cannot.
bool write_direct(const std::string &target, const std::string &path, const std::string &data)
{
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) {
        put_err("tarnvox-protos: " + target + ": cannot write: " + strerror(errno));
        return false;
    }
    bool ok = write_all(fd, data);
    int e = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (!ok)
        put_err("tarnvox-protos: " + target + ": cannot write: " + strerror(e));
    return ok;
}

// Writes one output's data to its temporary (or to a device or pipe
// itself); false, with the message told, when it cannot.
bool prepare(const std::string &target, const std::string &data, Pending &p)
{
    p.target = target;
    std::string path = target;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char *real = realpath(path.c_str(), nullptr);
        if (real) {
            path = real;
            free(real);
        }
    }
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A device or a pipe is written as it is, never replaced.
        p.direct = true;
        return write_direct(target, path, data);
    }
    size_t sl = path.rfind('/');
    std::string dir = sl == std::string::npos ? "" : path.substr(0, sl + 1);
    std::string base = sl == std::string::npos ? path : path.substr(sl + 1);
    std::string tmpl = dir + "." + base + ".XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0) {
        put_err("tarnvox-protos: " + target + ": cannot write: " + strerror(errno));
        return false;
    }
    p.temp = buf.data();
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    bool ok = write_all(fd, data);
    int e = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        put_err("tarnvox-protos: " + target + ": cannot write: " + strerror(e));
        unlink(p.temp.c_str());
        p.temp.clear();
        return false;
    }
    p.target = path;
    return true;
}

// ---------------------------------------------------------------------
// Command line

const char usage_text[] =
    "Usage: tarnvox-protos [-o FILE] [-s SHIMS.f] [-i INTERFACES.h] [-I DIR]...\n"
    "                      [--only NAME,...] [--strlen-char1] [--integer-8]\n"
    "                      [--keep-going] FILE...\n"
    "\n"
    "Reads Fortran 77 sources in fixed form and writes the tarnvox prototypes\n"
    "of their SUBROUTINEs, FUNCTIONs and ENTRYs. What cannot be expressed is\n"
    "skipped, with a comment in the output and a line on standard error.\n"
    "\n"
    "  -o FILE          the prototypes (default: standard output)\n"
    "  -s SHIMS.f       the subroutines through which C calls REAL, DOUBLE\n"
    "                   PRECISION and COMPLEX functions (without it, those are\n"
    "                   skipped)\n"
    "  -i INTERFACES.h  the C prototypes of the routines' external names\n"
    "  -I DIR           a folder to search for INCLUDE files\n"
    "  --only NAME,...  only these routines (and their shims)\n"
    "  --strlen-char1   no length argument for CHARACTER*1 arguments\n"
    "  --integer-8      sources compiled with -fdefault-integer-8\n"
    "  --keep-going     leave out the routines of a source that cannot be read\n"
    "                   and go on with the next one\n"
    "  --help           this text\n"
    "  --version        the version\n"
    "\n"
    "Exit status: 0; 1 for an error in a source (without --keep-going) or a\n"
    "file that cannot be written (no output is then written); 2 for a wrong\n"
    "command line.\n";

// Tells a wrong command line and returns its status, 2.
int usage_error(const std::string &msg)
{
    put_err("tarnvox-protos: " + msg);
    put_err("Try 'tarnvox-protos --help'.");
    return 2;
}

// The run's last line: routines, files, written, skipped by reason.
std::string summary(const Outputs &o)
{
    std::string sum = "tarnvox-protos: " + with_commas(o.seen) +
                      (o.seen == 1 ? " routine" : " routines") + " in " + with_commas(R.inputs) +
                      (R.inputs == 1 ? " file" : " files") + ": " + with_commas(o.written) +
                      " written, " + with_commas(o.skipped) + " skipped";
    if (o.skipped) {
        std::string parts;
        for (int k = 0; k < S_COUNT; k++)
            if (o.by_reason[k])
                parts += (parts.empty() ? "" : ", ") + with_commas(o.by_reason[k]) + " " +
                         skip_words[k];
        sum += " (" + parts + ")";
    }
    return sum;
}

// Reads --only's value, names separated by commas, into the run state.
// Returns -1 to go on, or 2 for an empty name.
int read_only_names(const std::string &value)
{
    size_t b = 0;
    while (b <= value.size()) {
        size_t c = value.find(',', b);
        if (c == std::string::npos)
            c = value.size();
        if (c == b)
            return usage_error("--only needs names separated by commas");
        R.only.push_back(upper(value.substr(b, c - b)));
        b = c + 1;
    }
    return -1;
}

// Stores the value of an option that takes one (-o, -s, -i, -I, --only).
// Returns -1 to go on, or the status to end with.
int set_option(const std::string &opt, const std::string &value)
{
    if (opt == "-o")
        R.out_file = value;
    else if (opt == "-s")
        R.shim_file = value;
    else if (opt == "-i")
        R.iface_file = value;
    else if (opt == "-I")
        R.include_dirs.push_back(value);
    else
        return read_only_names(value);
    return -1;
}

// Reads the option argv[i], which may take the next argument as its value
// (moving i past it). Returns -1 to go on, or the status to end with
// (--help, --version, a wrong option).
int read_option(int argc, char **argv, int &i)
{
    std::string a = argv[i];
    if (a == "--help")
        return write_stdout(usage_text) ? 0 : 1;
    if (a == "--version")
        return write_stdout(std::string("tarnvox-protos ") + TARNVOX_VERSION + "\n") ? 0 : 1;
    if (a == "--strlen-char1") {
        R.strlen_char1 = true;
        return -1;
    }
    if (a == "--integer-8") {
        R.integer8 = true;
        return -1;
    }
    if (a == "--keep-going") {
        R.keep_going = true;
        return -1;
    }
    std::string value;
    std::string opt = a;
    if (starts(a, 0, "--only=")) {
        opt = "--only";
        value = a.substr(7);
    } else if (a == "--only" || a == "-o" || a == "-s" || a == "-i" || a == "-I") {
        if (i + 1 >= argc || argv[i + 1][0] == '\0')
            return usage_error(a + " needs a value");
        value = argv[++i];
    } else if (starts(a, 0, "-I") && a.size() > 2) {
        opt = "-I";
        value = a.substr(2);
    } else {
        return usage_error("unknown option " + a);
    }
    return set_option(opt, value);
}

// Reads the command line into the run state and `inputs`. Returns -1 to go
// on, or the status to end with (--help, --version, a wrong command line).
// The options are read in order, so the first wrong one is the one told.
int read_command_line(int argc, char **argv, std::vector<std::string> &inputs)
{
    bool options = true;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (options && a == "--") {
            options = false;
            continue;
        }
        if (!options || a.empty() || a[0] != '-' || a == "-") {
            inputs.push_back(a);
            continue;
        }
        int status = read_option(argc, argv, i);
        if (status >= 0)
            return status;
    }
    if (inputs.empty())
        return usage_error("no Fortran source named");
    const std::string *outs[] = {&R.out_file, &R.shim_file, &R.iface_file};
    for (int a = 0; a < 3; a++)
        for (int b = a + 1; b < 3; b++)
            if (!outs[a]->empty() && *outs[a] == *outs[b])
                return usage_error("the same file " + *outs[a] + " for two outputs");
    return -1;
}

// Writes the outputs whole: every file to a temporary beside it, the
// prototypes to standard output where there is no -o, then the renames;
// after a failure, nothing is renamed and the temporaries go.
bool write_files(const Outputs &o)
{
    std::vector<Pending> pend;
    bool ok = true;
    const std::pair<const std::string *, const std::string *> files[] = {
        {&R.out_file, &o.protos}, {&R.shim_file, &o.shims}, {&R.iface_file, &o.iface}};
    for (const auto &f : files) {
        if (f.first->empty() || !ok)
            continue;
        Pending p;
        ok = prepare(*f.first, *f.second, p);
        if (ok)
            pend.push_back(p);
    }
    if (ok && R.out_file.empty() && !write_stdout(o.protos))
        ok = false;
    for (Pending &p : pend) {
        if (p.temp.empty())
            continue;
        if (ok && rename(p.temp.c_str(), p.target.c_str()) != 0) {
            put_err("tarnvox-protos: " + p.target + ": cannot write: " + strerror(errno));
            ok = false;
        }
        if (!ok)
            unlink(p.temp.c_str());
    }
    return ok;
}

// One run on the run state: the command line, reading every source, the
// --only check, then the outputs, which are written only when all of it
// succeeded. Returns the exit status.
int run(int argc, char **argv)
{
    std::vector<std::string> inputs;
    int status = read_command_line(argc, argv, inputs);
    if (status >= 0)
        return status;
    for (const std::string &f : inputs)
        read_input(f);
    if (R.errors)
        return 1;

    // --only: every name must be a routine of the sources.
    {
        std::unordered_set<std::string> names;
        for (const Routine &r : R.routines)
            names.insert(r.name);
        for (const std::string &n : R.only)
            if (!names.count(n)) {
                put_err("tarnvox-protos: --only: no routine " + lower(n) + " in the sources");
                R.errors++;
            }
        if (R.errors)
            return 1;
    }

    Outputs o;
    write_outputs(o);
    // tarnvox takes a prototypes file of one prototype or more: one of
    // comments alone would fail there, on a syntax error at its end.
    if (o.written == 0) {
        put_err(summary(o));
        put_err("tarnvox-protos: no routine written, and tarnvox needs one prototype at least");
        return 1;
    }

    if (!write_files(o))
        return 1;
    put_err(summary(o));
    return 0;
}

} // namespace

// Resets the run state before and after the run, so that one process can
// run many times.
int protos_main(int argc, char **argv)
{
    fill_closed_std_fds();
    R = Run();
    int status = run(argc, argv);
    R = Run();
    return status;
}
