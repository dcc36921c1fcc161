// tarnvox-protos: the lines of a free-form source (.f90, .f95, .f03, .f08,
// .f18, their upper-case kin as preprocessed text, or --free-form): '&'
// continuations, '!' comments, statement labels. The statements go on as
// the fixed form's do, through begin_statement and add_text.
#include "state.h"

#include <cstring>
#include <string>

namespace protos {

// Whether c is a blank of a free-form line.
static bool blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// The end of a line's statement text, p to le: before a '!' that stands
// outside character constants (a constant open from the line before goes
// on with its quote `quote`), then before trailing blanks and a '&' that
// continues the statement on the next line.
static const char *code_end(const char *p, const char *le, char quote, bool &cont)
{
    const char *e = le;
    for (const char *q = p; q < le; q++) {
        char c = *q;
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '!') {
            e = q;
            break;
        }
    }
    while (e > p && blank(e[-1]))
        e--;
    cont = e > p && e[-1] == '&';
    return cont ? e - 1 : e;
}

// Reads one free-form line (p to le, without its end of line). `cont` is
// whether the line before ended with '&', and becomes whether this one
// does; directive_goes_on carries a preprocessor line's '\' continuation.
static void read_free_line(const char *p, const char *le, int line, bool &cont,
                           bool &directive_goes_on)
{
    bool directive = directive_goes_on;
    directive_goes_on = (directive || (p < le && *p == '#')) && le > p && le[-1] == '\\';
    if (directive || (p < le && *p == '#' && !cont))
        return;
    const char *t = p;
    while (t < le && blank(*t))
        t++;
    if (t == le || *t == '!')
        return;  // a comment line, also between continued lines
    bool continued = cont && R.stmt_open;
    if (continued) {
        // The text goes on after a leading '&'; without one a character
        // constant goes on from the line's first column.
        if (*t == '&')
            t++;
        else if (R.in_str)
            t = p;
    } else {
        if (*t == '&')
            t++;  // a leading '&' on a line that continues nothing
        // A statement label: up to five digits, then a blank.
        const char *d = t;
        while (d < le && d - t < 5 && *d >= '0' && *d <= '9')
            d++;
        if (d > t && (d == le || blank(*d)))
            t = d;
        begin_statement(line);
    }
    const char *e = code_end(t, le, R.in_str, cont);
    add_text(t, e, line);
}

// Reads the text of a source (or INCLUDE file) line by line in free form.
void read_free_lines(const char *p, const char *end)
{
    int line = 0;
    bool cont = false, directive_goes_on = false;
    while (p < end && !R.file_failed) {
        const char *nl = (const char *)memchr(p, '\n', (size_t)(end - p));
        const char *le = nl ? nl : end;
        const char *next = nl ? nl + 1 : end;
        line++;
        if (le > p && le[-1] == '\r')
            le--;
        read_free_line(p, le, line, cont, directive_goes_on);
        p = next;
    }
}

} // namespace protos
