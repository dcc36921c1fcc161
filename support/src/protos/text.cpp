// tarnvox-protos: the run's messages, statement text (blanks dropped, letters raised outside
// character constants) and the type keywords of declarations.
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
// Messages

// Writes a line to standard error whole, as the run's messages go.
void put_err(const std::string &s)
{
    if (R.collecting)
        return;  // the first pass over the sources tells nothing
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
                if (part != "KIND=1") {
                    t.kind = -1;
                    t.kexpr = part.substr(5);
                }
            } else if (starts(part, 0, "LEN=") || item == 0) {
                len = part;
            } else if (part != "1") {
                t.kind = -1;  // (n, k)
                t.kexpr = part;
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
        // A COMPLEX kind is that of its parts: twice as many bytes.
        set_kind(t, t.base == T_COMPLEX ? 2 * n : n);
    } else {
        t.kind = -1;
        t.kexpr = v;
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
    bool cls = s[pos] == 'C';
    pos = s.find('(', pos);
    size_t e = skip_parens(s, pos);
    if (e == std::string::npos) {
        bad = true;
        return;
    }
    t.base = T_OTHER;
    t.kind = -1;
    t.spell = (cls ? "CLASS" : "TYPE") + s.substr(pos, e - pos);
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

} // namespace protos
