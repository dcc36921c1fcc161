// tarnvox-protos: the first statement of a program unit: SUBROUTINE and
// FUNCTION with their prefixes, dummy arguments, RESULT and BIND, PROGRAM,
// BLOCK DATA, MODULE.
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
// Unit headers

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

// Whether MODULE begins a routine's prefixes: MODULE SUBROUTINE, MODULE
// [prefix or type] FUNCTION.
bool module_prefix(const std::string &s)
{
    Header h;
    bool prefixed;
    size_t pos = read_prefixes(s, h, true, prefixed);
    return starts(s, pos, "SUBROUTINE") || starts(s, pos, "FUNCTION");
}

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
    if (starts(s, 0, "SUBMODULE(")) {
        // SUBMODULE (parent) name: a unit of module procedures.
        pos = skip_parens(s, 9);
        r = pos == std::string::npos || !read_name(s, pos, h.name) || pos != s.size() ? H_NOT
                                                                                      : H_OK;
        h.kind = r == H_OK ? U_MODULE : h.kind;
        return true;
    }
    // MODULE SUBROUTINE and MODULE FUNCTION are prefixed routines, which
    // read_prefixes reads.
    if (starts(s, 0, "MODULE") && !starts(s, 0, "MODULEPROCEDURE") && !module_prefix(s)) {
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
        static const char *const prefixes[] = {"RECURSIVE", "PURE", "ELEMENTAL", "IMPURE",
                                               "NON_RECURSIVE", "MODULE"};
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
                 starts(s, p, "ELEMENTAL") || starts(s, p, "IMPURE") ||
                 starts(s, p, "NON_RECURSIVE") || starts(s, p, "MODULE"))) {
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

// The text inside BIND(...): C, then NAME="x" where one is given.
void read_bind(const std::string &in, Header &h)
{
    h.bind = true;
    size_t p = in.find(",NAME=");
    if (p == std::string::npos || p + 6 >= in.size() || (in[p + 6] != '\'' && in[p + 6] != '"'))
        return;
    size_t e = skip_string(in, p + 6);
    if (e == std::string::npos)
        return;
    std::string q(1, in[p + 6]), name = in.substr(p + 7, e - p - 8);
    for (size_t d; (d = name.find(q + q)) != std::string::npos;)
        name.erase(d, 1);
    // The binding name is the constant without its leading and trailing
    // blanks; the statement text kept the constant as written.
    size_t b = name.find_first_not_of(' '), l = name.find_last_not_of(' ');
    h.bind_name = b == std::string::npos ? "" : name.substr(b, l - b + 1);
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
        read_bind(s.substr(pos + 5, e - pos - 6), h);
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

} // namespace protos
