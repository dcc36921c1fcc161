// gen_protos: writes COUNT prototypes for tarnvox to standard output.
//
//     gen_protos COUNT [SEED [MIX]]
//
// MIX is `varied` (the default) or `small`. The same COUNT, SEED and MIX
// always give the same bytes. Every prototype is one that tarnvox accepts
// without a message in both -f and -c mode.
//
// The varied mix:
//
//  - return types: none, void, int, float, F77_LOGICAL, F77_REAL,
//    F77_INTEGER, F77_POINTER (double, char and F77_DOUBLE cannot be
//    wrapped, so they never stand there);
//  - arguments of all ten types; double, char, void and F77_DOUBLE always
//    with '*', the others with or without it;
//  - a char argument NAME gets, about every other time, its size variable
//    'int NAME_size' or 'F77_INTEGER NAME_size' (never a pointer), mostly
//    right behind it, sometimes elsewhere in the list, before it included;
//  - argument names are unique within a prototype (a word and the
//    argument's position) and only size variables end in "_size";
//  - function names are unique within the file (a word and the prototype's
//    number), at most 100 characters, so -m writes one wr_NAME.c each;
//  - empty lists as "()" and "(void)", short lists, and now and then lists of
//    tens of arguments;
//  - blanks, tabs and newlines of every mix between tokens, and comments
//    between tokens and on lines of their own. A comment runs from its first
//    '*' to the next '/', so comment text holds neither '*' nor '/'.
//
// The small mix, the common case of a library's prototype file: one
// prototype a line, written plainly ("int f(F77_REAL *x, int n);"), with
// the return types above and 0 to 6 arguments of all ten types, pointers as
// above; a char argument gets its size variable right behind it about every
// other time (not counted in the 6). A comment line stands before every
// 50th line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint64_t rng_state;

uint64_t next_random()
{
    // splitmix64: small, fast and the same on every platform
    uint64_t z = (rng_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// A number from 0 to n - 1.
unsigned pick(unsigned n)
{
    return static_cast<unsigned>(next_random() % n);
}

// True with a chance of percent in 100.
bool chance(unsigned percent)
{
    return pick(100) < percent;
}

template <size_t N>
const char *one_of(const char *const (&list)[N])
{
    return list[pick(N)];
}

const char *const return_types[] = {
    "void", "int", "float", "F77_LOGICAL", "F77_REAL", "F77_INTEGER", "F77_POINTER",
};

const char *const arg_types[] = {
    "int", "float", "double", "char", "void",
    "F77_LOGICAL", "F77_REAL", "F77_DOUBLE", "F77_INTEGER", "F77_POINTER",
};

bool needs_pointer(const char *type)
{
    return !strcmp(type, "double") || !strcmp(type, "char") || !strcmp(type, "void") ||
           !strcmp(type, "F77_DOUBLE");
}

// No word ends in a digit, so a word and a number never read as another
// word and another number.
const char *const function_words[] = {
    "solve", "Reset", "calc", "lib$get", "initGrid", "step_", "norm", "qr_decomp", "FFT",
    "mesh", "interp", "zeta", "x", "_private", "ComputeFlux", "dgemm_like", "$sys",
};

const char *const arg_words[] = {
    "x", "n", "title", "buf", "a", "val", "Mat", "lda", "$w", "rc", "flag", "ptr",
    "name", "coef_", "Label", "i$o", "_tmp",
};

const char *const comment_texts[] = {
    "input", "the result goes here", "see the manual, section 3", "length in bytes",
    "TODO check units", "x - y = z", "in and out", "(optional)", "returns 0 on success",
};

std::string out;

void flush_out()
{
    if (fwrite(out.data(), 1, out.size(), stdout) != out.size()) {
        perror("gen_protos: write");
        exit(1);
    }
    out.clear();
}

void put(const char *s)
{
    out += s;
}

void put_comment()
{
    switch (pick(6)) {
    case 0:
        put("/**/");
        break;
    case 1:
        put("/** ");
        put(one_of(comment_texts));
        put(" **/");
        break;
    case 2:
        // a slash before the first star does not end a comment
        put("/*/ ");
        put(one_of(comment_texts));
        put(" */");
        break;
    case 3:
        put("/* ");
        put(one_of(comment_texts));
        put("\n   ");
        put(one_of(comment_texts));
        put(" */");
        break;
    default:
        put("/* ");
        put(one_of(comment_texts));
        put(" */");
        break;
    }
}

// Per-prototype layout: how the separators between tokens look.
enum Layout { COMPACT, ONE_PER_LINE, RAGGED };
Layout layout;

// What stands between two tokens. `needed` when both are words (a keyword
// or a name), which must not run together.
void separate(bool needed)
{
    switch (layout) {
    case COMPACT:
        if (needed)
            put(" ");
        return;
    case ONE_PER_LINE:
        if (needed)
            put(chance(10) ? "\t" : " ");
        return;
    case RAGGED:
        break;
    }
    switch (pick(12)) {
    case 0:
    case 1:
    case 2:
        if (needed)
            put(" ");
        break;
    case 3:
        put(" ");
        break;
    case 4:
        put("\t");
        break;
    case 5:
        put("  \t ");
        break;
    case 6:
        put("\n");
        break;
    case 7:
        put("\n\t    ");
        break;
    case 8:
        put("\n\n");
        break;
    case 9:
        put_comment();
        break;
    case 10:
        put(" ");
        put_comment();
        put("\n  ");
        break;
    default:
        put(needed ? " " : "");
        break;
    }
}

// What stands after the ',' of an argument list.
void after_comma()
{
    switch (layout) {
    case COMPACT:
        put(" ");
        return;
    case ONE_PER_LINE:
        if (chance(15)) {
            put(" ");
            put_comment();
        }
        put(chance(20) ? "\n\t" : "\n        ");
        return;
    case RAGGED:
        separate(false);
        return;
    }
}

struct Arg {
    const char *type;
    bool pointer;
    std::string name;
};

std::vector<Arg> args;
std::string name_buf;

unsigned arg_count()
{
    unsigned r = pick(100);
    if (r < 10)
        return 0;
    if (r < 85)
        return 1 + pick(8);
    if (r < 98)
        return 9 + pick(32); // tens of arguments
    return 41 + pick(80);
}

void make_args()
{
    args.clear();
    unsigned n = arg_count();
    for (unsigned i = 0; i < n; i++) {
        Arg a;
        a.type = pick(5) == 0 ? "char" : one_of(arg_types);
        a.pointer = needs_pointer(a.type) || chance(50);
        a.name = one_of(arg_words);
        a.name += std::to_string(i);
        args.push_back(a);
    }
    // Size variables, added once the list is made so that the positions in
    // the names stay unique.
    std::vector<std::string> sized;
    for (const Arg &a : args)
        if (!strcmp(a.type, "char") && chance(50))
            sized.push_back(a.name);
    for (const std::string &char_name : sized) {
        Arg size;
        size.type = chance(50) ? "int" : "F77_INTEGER";
        size.pointer = false;
        size.name = char_name + "_size";
        size_t at = 0;
        while (args[at].name != char_name)
            at++;
        size_t where = chance(80) ? at + 1 : pick(static_cast<unsigned>(args.size() + 1));
        args.insert(args.begin() + static_cast<long>(where), size);
    }
}

void make_function_name(unsigned long index)
{
    name_buf = one_of(function_words);
    if (chance(3)) {
        // long names, up to 100 characters with the number
        unsigned target = 20 + pick(66);
        while (name_buf.size() < target) {
            name_buf += '_';
            name_buf += one_of(function_words);
        }
        name_buf.resize(target);
    }
    name_buf += std::to_string(index);
}

// Material between two prototypes.
void between_prototypes()
{
    unsigned r = pick(100);
    if (r < 70) {
        put("\n");
    } else if (r < 78) {
        put("\n\n");
    } else if (r < 84) {
        put("\n/* ");
        put(one_of(comment_texts));
        put(" */\n");
    } else if (r < 88) {
        put("\n/*\n * ");
        put(one_of(comment_texts));
        put("\n * ");
        put(one_of(comment_texts));
        put("\n */\n\n");
    } else if (r < 93) {
        put(" "); // two prototypes on one line
    } else if (r < 97) {
        put("\t\n   ");
    } else {
        put("\n");
        put_comment();
        put(" ");
    }
}

// One prototype of the small mix, on a line of its own.
void small_prototype(unsigned long index)
{
    if (index % 49 == 0)
        put("/* a comment line between the prototypes */\n");
    make_function_name(index);
    unsigned r = pick(8);
    if (r > 0) {
        put(return_types[r - 1]);
        put(" ");
    }
    put(name_buf.c_str());
    put("(");
    unsigned n = pick(7);
    for (unsigned i = 0; i < n; i++) {
        if (i > 0)
            put(", ");
        const char *type = one_of(arg_types);
        std::string name = one_of(arg_words) + std::to_string(i);
        put(type);
        put(needs_pointer(type) || chance(50) ? " *" : " ");
        put(name.c_str());
        if (!strcmp(type, "char") && chance(50)) {
            put(chance(50) ? ", int " : ", F77_INTEGER ");
            put(name.c_str());
            put("_size");
        }
    }
    put(");\n");
}

void prototype(unsigned long index)
{
    unsigned l = pick(10);
    layout = l < 5 ? COMPACT : l < 7 ? ONE_PER_LINE : RAGGED;
    make_function_name(index);
    make_args();

    unsigned r = pick(8);
    if (r > 0) { // r == 0: no return type, dispatched as void
        put(return_types[r - 1]);
        separate(true);
    }
    put(name_buf.c_str());
    separate(false);
    put("(");
    if (args.empty()) {
        if (chance(50)) {
            separate(false);
            put("void");
        }
        separate(false);
    } else {
        if (layout == ONE_PER_LINE)
            put("\n        ");
        else
            separate(false);
        for (size_t i = 0; i < args.size(); i++) {
            const Arg &a = args[i];
            if (i > 0) {
                put(",");
                after_comma();
            }
            put(a.type);
            if (a.pointer) {
                // 'char *s', 'char* s', 'char * s' and 'char*s'
                switch (pick(4)) {
                case 0:
                    put(" *");
                    break;
                case 1:
                    put("* ");
                    break;
                case 2:
                    separate(false);
                    put("*");
                    separate(false);
                    break;
                default:
                    put(" * ");
                    break;
                }
            } else {
                separate(true);
            }
            put(a.name.c_str());
            if (layout == RAGGED || chance(2))
                separate(false);
        }
        if (layout == ONE_PER_LINE)
            put("\n");
    }
    put(")");
    separate(false);
    put(";");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 4) {
        fprintf(stderr, "usage: gen_protos COUNT [SEED [MIX]]\n");
        return 2;
    }
    char *end;
    unsigned long count = strtoul(argv[1], &end, 10);
    if (*end || end == argv[1]) {
        fprintf(stderr, "gen_protos: bad count %s\n", argv[1]);
        return 2;
    }
    uint64_t seed = 1;
    if (argc == 3) {
        seed = strtoull(argv[2], &end, 10);
        if (*end || end == argv[2]) {
            fprintf(stderr, "gen_protos: bad seed %s\n", argv[2]);
            return 2;
        }
    }
    bool small = false;
    if (argc == 4) {
        if (!strcmp(argv[3], "small")) {
            small = true;
        } else if (strcmp(argv[3], "varied") != 0) {
            fprintf(stderr, "gen_protos: mix %s is neither varied nor small\n", argv[3]);
            return 2;
        }
    }
    rng_state = seed;
    out.reserve(1 << 21);
    put("/* generated prototypes for measuring tarnvox */\n");
    for (unsigned long i = 0; i < count; i++) {
        if (small) {
            small_prototype(i);
        } else {
            prototype(i);
            between_prototypes();
        }
        if (out.size() >= (1 << 20))
            flush_out();
    }
    put("\n");
    flush_out();
    if (fflush(stdout) != 0 || ferror(stdout)) {
        perror("gen_protos: write");
        return 1;
    }
    return 0;
}
