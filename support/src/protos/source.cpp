// tarnvox-protos: the lines and statements of a fixed-form source, INCLUDE
// files, and the sources of the command line (free.cpp reads the lines of
// the free form).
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
// Lines and statements of a source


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

// Reads one source (or INCLUDE file) line by line, in free form where
// R.free says so, else in fixed form.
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
    if (R.free) {
        read_free_lines(p, end);
        if (!R.file_failed)
            flush_statement();
        R.stmt_open = false;
        R.stmt.clear();
        return;
    }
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
    // The form: by the option, else by the file's name; an INCLUDE file is
    // read in the form of the source that includes it.
    R.free = R.form ? R.form > 0 : free_form_name(path);
    read_source(file);
    if (!R.file_failed && R.unit.kind != U_NONE)
        unterminated();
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

} // namespace protos
