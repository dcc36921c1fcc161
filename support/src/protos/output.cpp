// tarnvox-protos: the three texts of a run: the prototypes file, the shims and
// the interfaces header.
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
        s += (a.in ? "const " : "") + a.ctype + " *" + a.cname;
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
    for (Arg &a : s.args)
        a.in = false;  // the shim declares no intent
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
        // A module's or a host's own procedure has no external name that
        // another routine's could meet.
        if (R.routines[i].skip == S_MODPROC || R.routines[i].skip == S_INTERNAL)
            continue;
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
        auto fi = first.find(r.name);
        size_t f = fi == first.end() ? i : fi->second;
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

} // namespace protos
