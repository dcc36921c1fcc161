// tarnvox-protos: the declaration part of a program unit: type statements'
// entities, DIMENSION, IMPLICIT, EXTERNAL.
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
                   const std::string &attr_bad, int line, bool attr_in)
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
        // An attribute that C cannot pass is told before the shape.
        if (!attr_bad.empty() && d.bad_attr.empty())
            d.bad_attr = attr_bad;
        if (has_dims)
            set_array(d, dims);
        if (attr_array)
            set_array(d, attr_dims);
        if (attr_external)
            d.external = true;
        if (attr_in)
            d.intent_in = true;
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
    bool attr_array = false, attr_external = false, attr_in = false;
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
                if (a == "INTENT" && s.compare(pos, e - pos, "(IN)") == 0)
                    attr_in = true;
                pos = e;
            }
            if (a == "EXTERNAL")
                attr_external = true;
            else if (a == "POINTER" || a == "ALLOCATABLE" || a == "VALUE" || a == "OPTIONAL")
                attr_bad = a;
        }
        if (!starts(s, pos, "::"))
            return false;
        pos += 2;
    }
    return read_entities(s, pos, &t, dcolon, attr_array, attr_dims, attr_external, attr_bad, line,
                         attr_in);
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

// INTENT(IN) [::] name [, name]...: the names are const in C. True when
// the statement is an INTENT statement (of any intent).
bool read_intent(const std::string &s)
{
    if (!starts(s, 0, "INTENT("))
        return false;
    if (!starts(s, 0, "INTENT(IN)") || starts(s, 0, "INTENT(INOUT)"))
        return true;
    size_t pos = 10;
    if (starts(s, pos, "::"))
        pos += 2;
    std::string name;
    while (read_name(s, pos, name)) {
        decl_of(name).intent_in = true;
        if (pos >= s.size() || s[pos] != ',')
            break;
        pos++;
    }
    return true;
}

// PROCEDURE ([interface]) [, attributes] :: name [, name]...: procedure
// arguments, as EXTERNAL gives them; one with POINTER (or OPTIONAL) is
// not expressible.
bool read_procedure_decl(const std::string &s, size_t pos, int line)
{
    size_t e = skip_parens(s, pos);
    if (e == std::string::npos)
        return false;
    pos = e;
    std::string attr_bad;
    while (pos < s.size() && s[pos] == ',') {
        pos++;
        std::string a;
        if (!read_name(s, pos, a))
            return false;
        if (pos < s.size() && s[pos] == '(') {
            pos = skip_parens(s, pos);
            if (pos == std::string::npos)
                return false;
        }
        if ((a == "POINTER" || a == "OPTIONAL") && attr_bad.empty())
            attr_bad = a;
    }
    if (starts(s, pos, "::"))
        pos += 2;
    for (;;) {
        std::string name;
        if (!read_name(s, pos, name))
            return false;
        Decl &d = decl_of(name);
        d.external = true;
        if (!attr_bad.empty() && d.bad_attr.empty())
            d.bad_attr = attr_bad;
        if (!d.line) {
            d.file = R.cur_file;
            d.line = line;
        }
        if (pos < s.size() && s[pos] == '=' && !skip_initialization(s, pos))
            return false;  // => NULL() of a procedure pointer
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

} // namespace protos
