// tarnvox-protos: kinds by name. The named constants and USE statements of
// units and modules, the intrinsic modules ISO_FORTRAN_ENV and
// ISO_C_BINDING, and the value of a kind selector: a number, a name,
// KIND(literal), SELECTED_REAL_KIND, SELECTED_INT_KIND. A kind that does
// not resolve stays -1, which the mapping skips with its spelling.
#include "state.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace protos {

// ---------------------------------------------------------------------
// Named constants and USE statements

// Splits text at its top-level commas (outside parentheses and character
// constants).
static std::vector<std::string> split_commas(const std::string &s, size_t pos, size_t end)
{
    std::vector<std::string> parts;
    int depth = 0;
    size_t b = pos;
    for (size_t i = pos; i < end;) {
        char c = s[i];
        if (c == '\'' || c == '"') {
            size_t e = skip_string(s, i);
            i = e == std::string::npos || e > end ? end : e;
            continue;
        }
        if (c == '(')
            depth++;
        else if (c == ')')
            depth--;
        else if (c == ',' && depth == 0) {
            parts.push_back(s.substr(b, i - b));
            b = i + 1;
        }
        i++;
    }
    parts.push_back(s.substr(b, end - b));
    return parts;
}

// NAME = value, as a PARAMETER list or an entity with PARAMETER gives it.
static void note_constant(const std::string &item)
{
    size_t p = 0;
    std::string name;
    if (!read_name(item, p, name) || p >= item.size() || item[p] != '=' ||
        (p + 1 < item.size() && item[p + 1] == '>'))
        return;
    R.unit.scope.consts[name] = item.substr(p + 1);
}

// Records the named constants of PARAMETER (NAME = value, ...) and of a
// type statement with the PARAMETER attribute, which kind selectors may
// name. Statements that do not read are left to the declaration part.
void note_constants(const std::string &s)
{
    if (starts(s, 0, "PARAMETER(")) {
        size_t e = skip_parens(s, 9);
        if (e != s.size())
            return;
        for (const std::string &item : split_commas(s, 10, s.size() - 1))
            note_constant(item);
        return;
    }
    size_t dc = std::string::npos;
    int depth = 0;
    for (size_t i = 0; skip_strings(s, i); i++) {
        if (s[i] == '(')
            depth++;
        else if (s[i] == ')')
            depth--;
        else if (depth == 0 && starts(s, i, "::")) {
            dc = i;
            break;
        }
    }
    if (dc == std::string::npos)
        return;
    bool parameter = false;
    for (const std::string &a : split_commas(s, 0, dc))
        parameter = parameter || a == "PARAMETER";
    if (!parameter)
        return;
    for (const std::string &item : split_commas(s, dc + 2, s.size()))
        note_constant(item);
}

// Reads USE [, INTRINSIC | NON_INTRINSIC] [::] MODULE [, ONLY: list |, renames]
// into the unit's scope; true when the statement is a USE statement.
bool use_statement(const std::string &s)
{
    if (!starts(s, 0, "USE"))
        return false;
    size_t pos = 3;
    if (starts(s, pos, ",INTRINSIC::"))
        pos += 12;
    else if (starts(s, pos, ",NON_INTRINSIC::"))
        pos += 16;
    else if (starts(s, pos, "::"))
        pos += 2;
    Use u;
    if (!read_name(s, pos, u.module) || (pos < s.size() && s[pos] != ','))
        return false;
    if (pos < s.size()) {
        pos++;
        if (starts(s, pos, "ONLY:")) {
            u.only = true;
            pos += 5;
        }
        if (pos < s.size())
            for (const std::string &item : split_commas(s, pos, s.size())) {
                size_t arrow = item.find("=>");
                if (arrow != std::string::npos)
                    u.names.emplace_back(item.substr(0, arrow), item.substr(arrow + 2));
                else
                    u.names.emplace_back(item, item);
            }
    }
    R.unit.scope.uses.push_back(u);
    return true;
}

// Keeps a module's scope when the first pass ends it.
void keep_module()
{
    if (R.collecting && R.unit.kind == U_MODULE && !R.modules.count(R.unit.name))
        R.modules[R.unit.name] = R.unit.scope;
}

// The first pass: every source read quietly, for the named constants of
// its modules; the run state is then as it was, but for the modules. A
// source whose text says neither MODULE nor INCLUDE (in any case) defines
// no module, and is not read twice: most sources of a library of the
// fixed form.
void collect_modules(const std::vector<std::string> &inputs)
{
    Run saved = R;
    R.collecting = true;
    std::string text;
    for (const std::string &f : inputs) {
        // A pipe gives its text once: to the pass that writes.
        struct stat st;
        if (stat(f.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            continue;
        if (slurp(f, text)) {
            std::string u = upper(text);
            if (u.find("MODULE") == std::string::npos && u.find("INCLUDE") == std::string::npos)
                continue;
        }
        read_input(f);
    }
    std::unordered_map<std::string, Scope> modules;
    modules.swap(R.modules);
    R = saved;
    R.modules.swap(modules);
}

// ---------------------------------------------------------------------
// Values of kinds

const int MAX_DEPTH = 16;  // names that name names, and modules that use modules

static int eval(const std::string &e, const Scope &sc, int depth);

// Whether the kind being resolved came from ISO_C_BINDING's C_BOOL, of
// whatever name: GNU Fortran declares such a LOGICAL _Bool in C.
static bool via_c_bool = false;

// The lookups that one kind may take: modules that use one another (or
// themselves) over and over would otherwise take time that grows with the
// power of their depth. A kind past it does not resolve.
const int MAX_STEPS = 4096;
static int steps_left = 0;

// A name of an intrinsic module, or -1.
static int intrinsic_kind(const std::string &module, const std::string &name)
{
    struct Entry {
        const char *name;
        int kind;
    };
    static const Entry env[] = {
        {"REAL32", 4}, {"REAL64", 8}, {"REAL128", 16}, {"INT8", 1},
        {"INT16", 2},  {"INT32", 4},  {"INT64", 8},
    };
    static const Entry cb[] = {
        {"C_INT", 4},           {"C_SHORT", 2},         {"C_LONG", 8},
        {"C_LONG_LONG", 8},     {"C_SIGNED_CHAR", 1},   {"C_SIZE_T", 8},
        {"C_INT8_T", 1},        {"C_INT16_T", 2},       {"C_INT32_T", 4},
        {"C_INT64_T", 8},       {"C_INT_LEAST8_T", 1},  {"C_INT_LEAST16_T", 2},
        {"C_INT_LEAST32_T", 4}, {"C_INT_LEAST64_T", 8}, {"C_INT_FAST8_T", 1},
        {"C_INT_FAST16_T", 8},  {"C_INT_FAST32_T", 8},  {"C_INT_FAST64_T", 8},
        {"C_INTMAX_T", 8},      {"C_INTPTR_T", 8},      {"C_PTRDIFF_T", 8},
        {"C_FLOAT", 4},         {"C_DOUBLE", 8},        {"C_LONG_DOUBLE", 10},
        {"C_FLOAT_COMPLEX", 4}, {"C_DOUBLE_COMPLEX", 8}, {"C_LONG_DOUBLE_COMPLEX", 10},
        {"C_BOOL", 1},          {"C_CHAR", 1},
    };
    if (module == "ISO_FORTRAN_ENV") {
        for (const Entry &x : env)
            if (name == x.name)
                return x.kind;
    } else if (module == "ISO_C_BINDING") {
        for (const Entry &x : cb)
            if (name == x.name)
                return x.kind;
    }
    return -1;
}

static int lookup(const std::string &name, const Scope &sc, int depth);

// A name as a module makes it public: -1 when the module is not among the
// sources (nor an intrinsic one) or has no such constant.
static int module_name(const std::string &module, const std::string &name, int depth)
{
    if (module == "ISO_FORTRAN_ENV" || module == "ISO_C_BINDING") {
        via_c_bool = via_c_bool || (module == "ISO_C_BINDING" && name == "C_BOOL");
        return intrinsic_kind(module, name);
    }
    auto it = R.modules.find(module);
    if (it == R.modules.end())
        return -1;
    return lookup(name, it->second, depth + 1);
}

// The value of a name in a scope: its own constant, else what a USE makes
// of it.
static int lookup(const std::string &name, const Scope &sc, int depth)
{
    if (depth > MAX_DEPTH || --steps_left < 0)
        return -1;
    auto c = sc.consts.find(name);
    if (c != sc.consts.end())
        return eval(c->second, sc, depth + 1);
    for (const Use &u : sc.uses) {
        bool renamed = false;
        for (const auto &n : u.names) {
            if (n.first == name)
                return module_name(u.module, n.second, depth);
            renamed = renamed || n.second == name;
        }
        // Without ONLY every public name comes too, but not as the name a
        // rename gave another.
        if (!u.only && !renamed) {
            int v = module_name(u.module, name, depth);
            if (v >= 0)
                return v;
        }
    }
    return -1;
}

// The kind of a literal constant, as KIND(literal) gives it.
static int literal_kind(const std::string &x, const Scope &sc, int depth)
{
    if (x.empty() || is_alpha(x[0]))
        return -1;  // a variable's kind, which is not read
    if (x[0] == '\'' || x[0] == '"')
        return skip_string(x, 0) == x.size() ? 1 : -1;
    if (x[0] == '(') {
        // A complex constant (re, im): the kind of its parts' real type.
        if (skip_parens(x, 0) != x.size())
            return -1;
        int best = -1;
        for (const std::string &part : split_commas(x, 1, x.size() - 1)) {
            int k = literal_kind(part, sc, depth);
            if (k < 0)
                return -1;
            best = k > best ? k : best;
        }
        return best;
    }
    size_t us = x.find('_');
    if (us != std::string::npos && us > 0) {
        // value_kind: the kind after the '_'.
        return eval(x.substr(us + 1), sc, depth + 1);
    }
    if (x == ".TRUE." || x == ".FALSE.")
        return R.integer8 ? 8 : 4;
    size_t i = x[0] == '-' || x[0] == '+' ? 1 : 0;
    bool digits = false, real = false;
    int kind = 0;
    for (; i < x.size(); i++) {
        char c = x[i];
        if (is_digit(c)) {
            digits = true;
        } else if (c == '.') {
            real = true;
        } else if ((c == 'E' || c == 'D' || c == 'Q') && digits) {
            kind = c == 'E' ? 4 : c == 'D' ? 8 : 16;
            i++;
            if (i < x.size() && (x[i] == '-' || x[i] == '+'))
                i++;
            if (i >= x.size())
                return -1;
            for (; i < x.size(); i++)
                if (!is_digit(x[i]))
                    return -1;
            return kind;
        } else {
            return -1;
        }
    }
    if (!digits)
        return -1;
    return real ? 4 : (R.integer8 ? 8 : 4);
}

// The arguments of an intrinsic's call, by keyword or by place, as values.
static bool call_args(const std::string &in, const std::vector<const char *> &keys,
                      std::vector<int> &vals, const Scope &sc, int depth)
{
    vals.assign(keys.size(), -1);
    std::vector<std::string> parts = split_commas(in, 0, in.size());
    if (parts.size() > keys.size())
        return false;
    for (size_t i = 0; i < parts.size(); i++) {
        std::string p = parts[i];
        size_t k = i;
        for (size_t j = 0; j < keys.size(); j++) {
            std::string kw = std::string(keys[j]) + "=";
            if (starts(p, 0, kw.c_str())) {
                k = j;
                p = p.substr(kw.size());
            }
        }
        int v = eval(p, sc, depth + 1);
        if (v < 0 || vals[k] >= 0)
            return false;
        vals[k] = v;
    }
    return true;
}

// SELECTED_REAL_KIND(P, R): the smallest kind of GNU Fortran on x86-64 with
// the precision and the range, or -1.
static int real_kind(int p, int r)
{
    static const int kinds[] = {4, 8, 10, 16}, prec[] = {6, 15, 18, 33},
                     range[] = {37, 307, 4931, 4931};
    for (int i = 0; i < 4; i++)
        if (p <= prec[i] && r <= range[i])
            return kinds[i];
    return -1;
}

// SELECTED_INT_KIND(R): the smallest integer kind with the range, or -1.
static int int_kind(int r)
{
    static const int kinds[] = {1, 2, 4, 8, 16}, range[] = {2, 4, 9, 18, 38};
    for (int i = 0; i < 5; i++)
        if (r <= range[i])
            return kinds[i];
    return -1;
}

// The value of an integer constant expression as kinds are written: a
// number, a name, (expr), KIND(literal), SELECTED_REAL_KIND(p[, r]),
// SELECTED_INT_KIND(r); -1 for anything else.
static int eval(const std::string &e, const Scope &sc, int depth)
{
    if (depth > MAX_DEPTH || e.empty())
        return -1;
    size_t pos = 0;
    int n;
    if (read_number(e, pos, n))
        return pos == e.size() && pos <= 9 ? n : -1;
    if (e[0] == '(' && skip_parens(e, 0) == e.size())
        return eval(e.substr(1, e.size() - 2), sc, depth + 1);
    std::string name;
    if (!read_name(e, pos, name))
        return -1;
    if (pos == e.size())
        return lookup(name, sc, depth);
    if (e[pos] != '(' || skip_parens(e, pos) != e.size())
        return -1;
    std::string in = e.substr(pos + 1, e.size() - pos - 2);
    std::vector<int> v;
    if (name == "KIND")
        return literal_kind(in, sc, depth);
    if (name == "SELECTED_REAL_KIND") {
        if (!call_args(in, {"P", "R"}, v, sc, depth) || (v[0] < 0 && v[1] < 0))
            return -1;
        return real_kind(v[0] < 0 ? 0 : v[0], v[1] < 0 ? 0 : v[1]);
    }
    if (name == "SELECTED_INT_KIND")
        return call_args(in, {"R"}, v, sc, depth) && v[0] >= 0 ? int_kind(v[0]) : -1;
    return -1;
}

// Resolves a kind selector by name in the unit that ends: the type gets
// the kind's bytes (a COMPLEX twice its kind) and their spelling, or stays
// as it is where the kind does not resolve.
void resolve_kind(TypeSpec &t)
{
    if (t.kind != -1 || t.kexpr.empty())
        return;
    via_c_bool = false;
    steps_left = MAX_STEPS;
    int k = eval(t.kexpr, R.unit.scope, 0);
    if (k <= 0)
        return;
    t.c_bool = t.base == T_LOGICAL && k == 1 && via_c_bool;
    if (t.base == T_CHARACTER) {
        if (k == 1)
            t.kind = 0;
        return;
    }
    if (t.base == T_INTEGER || t.base == T_REAL || t.base == T_LOGICAL || t.base == T_COMPLEX)
        set_kind(t, t.base == T_COMPLEX ? 2 * k : k);
}

} // namespace protos
