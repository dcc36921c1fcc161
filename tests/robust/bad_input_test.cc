// Inputs too large to type: prototypes at the argument table's limit and one
// past it, ten thousand faulty prototypes, and names of 100,000 characters.
// Each input and its expected text are built here from the generator's rules.
#include <gtest/gtest.h>

#include "expect.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;
using expect::Arg;
using harness::visible;

struct Outcome {
    harness::Result res;
    std::map<std::string, std::string> files;  // what the folder holds afterwards
};

// Runs tarnvox on `input` (as in.proto) with `args` in a fresh folder.
Outcome tarnvox(const std::string &input, std::vector<std::string> args)
{
    harness::TempDir dir;
    harness::write_file(dir.path / "in.proto", input);
    harness::Run s;
    args.insert(args.end(), {"-i", "in.proto"});
    s.args = args;
    s.cwd = dir.path;
    Outcome o;
    o.res = harness::run(TARNVOX_PATH, s);
    o.files = harness::snapshot(dir.path);
    o.files.erase("in.proto");
    return o;
}

void expect_run(const Outcome &o, int status, const std::string &out, const std::string &err,
                const std::map<std::string, std::string> &files)
{
    ASSERT_TRUE(o.res.exited) << "killed by signal " << o.res.signal;
    EXPECT_EQ(status, o.res.status);
    EXPECT_TRUE(out == o.res.out) << "standard output differs";
    EXPECT_EQ(visible(err).substr(0, 4000), visible(o.res.err).substr(0, 4000));
    EXPECT_TRUE(err == o.res.err) << "standard error differs";
    std::vector<std::string> want_names, got_names;
    for (const auto &kv : files)
        want_names.push_back(kv.first);
    for (const auto &kv : o.files)
        got_names.push_back(kv.first);
    ASSERT_EQ(want_names, got_names) << "files left in the folder";
    for (const auto &kv : files)
        EXPECT_TRUE(kv.second == o.files.at(kv.first)) << "file " << kv.first << " differs";
}

// Arguments of every accepted kind in turn, one per line: types that may go
// without '*' alternate with and without it, the others always have it.
std::vector<Arg> many_args(int n)
{
    static const char *const types[] = {"int", "float", "double", "void", "F77_LOGICAL",
                                        "F77_REAL", "F77_DOUBLE", "F77_INTEGER", "F77_POINTER"};
    std::vector<Arg> args;
    for (int i = 0; i < n; i++) {
        std::string t = types[i % 9];
        bool must_ptr = t == "double" || t == "void" || t == "F77_DOUBLE";
        args.push_back({t, must_ptr || (i / 9) % 2 == 1, "a" + std::to_string(i)});
    }
    return args;
}

// "void f(" on the line `first`, then one argument per line, ");" after them.
std::string prototype(const std::string &name, const std::vector<Arg> &args)
{
    std::string s = "void " + name + "(\n";
    for (size_t i = 0; i < args.size(); i++)
        s += "    " + expect::param(args[i]) + (i + 1 < args.size() ? ",\n" : "\n");
    return s + ");\n";
}

// A name of n identifier characters, a letter first.
std::string long_name(size_t n)
{
    std::string s;
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_$0123456789";
    for (size_t i = 0; i < n; i++)
        s += chars[i % (i == 0 ? 52 : sizeof chars - 1)];
    return s;
}

// What a run in `mode` ("-c" or "-f") with -o out.c -h out.h leaves when
// the one prototype dispatched is rtype fname(args): the source with its
// prolog, and the header, whose -f guard is closed only when the run reached
// the end of its input.
std::map<std::string, std::string> one_wrapper(const std::string &mode, const std::string &rtype,
                                               const std::string &fname,
                                               const std::vector<Arg> &args, bool finished)
{
    if (mode == "-c")
        return {{"out.c", expect::prolog() +
                              expect::banners(fname, expect::cdef_source(rtype, fname, args))},
                {"out.h", expect::cdef_header(fname)}};
    return {{"out.c",
             expect::prolog() + expect::banners(fname, expect::f77_source(rtype, fname, args))},
            {"out.h", expect::guard_open("out_h") + expect::f77_header(rtype, fname, args) +
                          (finished ? expect::guard_close("out_h") : "")}};
}

// Inputs at the table's limit and beyond, each run in both modes.
TEST(BigInput, BothModes)
{
    struct Row {
        const char *name;
        std::string input;
        int status;
        std::string err;
        std::string rtype, fname; // the one prototype dispatched
        std::vector<Arg> args;
        bool finished;            // the run read its input to the end
    };
    const std::vector<Arg> long_args = {{"F77_REAL", true, long_name(100000)}, {"int", false, "n"}};
    const Row rows[] = {
        {"1024 arguments are accepted", prototype("f", many_args(1024)), 0, "", "void", "f",
         many_args(1024), true},
        // The 1025th argument ends the run at once, on the line of its name
        // (ready() is line 1, "void f(" line 2, argument i on line i + 3): the
        // prototype before it is complete, the one after it is never read.
        {"the 1025th argument ends the run", "ready();\n" + prototype("f", many_args(1025)) + "g();\n",
         255,
         "Maximum number of arguments 1024 has been exceeded on line 1027.\n"
         "Please recompile.\n",
         "void", "ready", {}, false},
        // An argument name is never case-converted, so any length is written
        // in full.
        {"an argument name of 100,000 characters",
         "F77_INTEGER f(F77_REAL *" + long_args[0].name + ", int n);\n", 0, "", "F77_INTEGER", "f",
         long_args, true},
    };
    for (const Row &row : rows)
        for (const std::string mode : {"-c", "-f"}) {
            SCOPED_TRACE(std::string(row.name) + " " + mode);
            expect_run(tarnvox(row.input, {mode, "-o", "out.c", "-h", "out.h"}), row.status, "",
                       row.err, one_wrapper(mode, row.rtype, row.fname, row.args, row.finished));
        }
}

// Ten thousand faulty prototypes, one per line, each of another fault: every
// one gives its own message on its own line, and the prototype after them is
// dispatched.
TEST(BigInput, TenThousandSyntaxErrors)
{
    const std::vector<std::string> forms = {
        "int *f(int x);",                        // a pointer return type
        "int f(int, int);",                      // an argument without a name
        "int f(x);",                             // an argument without a type
        "int f(void void);",                     // void twice
        "int f(int x, void);",                   // void after a comma
        "int f(int x;",                          // ';' inside the list
        "int f(int \xe9);",                      // a byte above 127 for a name
        std::string("in\0t f(void);", 13),      // a NUL inside a word
        "f() g();",                              // two names in one prototype
        "F77_REAL f(F77_REAL *x, /* c */ );",    // nothing after a comma
    };
    std::string input, err;
    int line = 1;
    for (int i = 0; i < 10000; i++, line++) {
        const std::string &p = forms[i % forms.size()];
        input += p + "\n";
        err += "tarnvox error: syntax error on line " + std::to_string(line) + "\n";
    }
    input += "int ok(void);\n";
    Outcome o = tarnvox(input, {"-c", "-h", "out.h"});
    expect_run(o, 255, expect::prolog() + expect::banners("ok", expect::cdef_source("int", "ok", {})),
               err, {{"out.h", expect::cdef_header("ok")}});
}


// A function name of 100,000 characters ends the run in the case conversion:
// -c at its first piece of the header block, -f inside the routine's name
// macro; with -m before any file is made.
TEST(BigInput, HundredThousandCharacterFunctionName)
{
    std::string name = long_name(100000);
    std::string input = "void " + name + "(void);\n";
    Outcome c = tarnvox(input, {"-c", "-o", "out.c", "-h", "out.h"});
    expect_run(c, 255, "", "String " + name + "\nis too big for downcase.",
               {{"out.c", expect::prolog() + "/* " + name + " */\n\n"}, {"out.h", "# ifdef "}});
    Outcome f = tarnvox(input, {"-f", "-o", "out.c", "-h", "out.h"});
    expect_run(f, 255, "", "String " + name + "\nis too big for upcase.",
               {{"out.c", expect::prolog() + "/* " + name + " */\n\n" + "#ifdef APPEND_FOR\n" +
                              "#   define " + name + "_NAME " + name + "_\n" +
                              "#else\n#ifdef unicos\n#   define " + name + "_NAME "},
                {"out.h", expect::guard_open("out_h") + "# ifdef " + name + "\n# undef " + name +
                              "\n# endif\n# define " + name + " " + name + "_wrap\n\n"}});
    Outcome m = tarnvox(input, {"-f", "-m", "-h", "out.h"});
    expect_run(m, 255, "", "Error in write_wrapper -- Name too long.\nPlease recompile.\n",
               {{"out.h", expect::guard_open("out_h")}});
}

// The names of a finished prototype make room for the next one's. Long
// argument lists fill several blocks of names, a name of 5,000 characters
// stands apart, a faulty prototype full of long names is discarded in the
// middle; every name written afterwards must still be whole and right.
TEST(BigInput, NamesOfFinishedPrototypesMakeRoom)
{
    auto args_of = [](const std::string &stem, int n) {
        std::vector<Arg> args = many_args(n);
        for (size_t i = 0; i < args.size(); i++)
            args[i].name = stem + long_name(40) + std::to_string(i);
        return args;
    };
    std::vector<Arg> a1 = args_of("p", 400), a3 = args_of("q", 3), a4 = args_of("r", 400);
    a3[1].name = long_name(5000);
    std::string bad = "void bad(\n";
    for (int i = 0; i < 400; i++)
        bad += "    int " + long_name(40) + "x" + std::to_string(i) + ",\n";
    bad += "    int int);\n"; // a keyword for a name: one syntax error
    std::string input = prototype("first", a1) + bad + prototype(long_name(90), a3) +
                        prototype("last", a4);
    int bad_line = (int)a1.size() + 3 + 401;
    std::string err = "tarnvox error: syntax error on line " + std::to_string(bad_line) + "\n";
    Outcome c = tarnvox(input, {"-c", "-o", "out.c", "-h", "out.h"});
    expect_run(c, 255, "", err,
               {{"out.c", expect::prolog() +
                              expect::banners("first", expect::cdef_source("void", "first", a1)) +
                              expect::banners(long_name(90),
                                              expect::cdef_source("void", long_name(90), a3)) +
                              expect::banners("last", expect::cdef_source("void", "last", a4))},
                {"out.h", expect::cdef_header("first") + expect::cdef_header(long_name(90)) +
                              expect::cdef_header("last")}});
}

// A name of 100,000 characters that the grammar rejects is one syntax error.
TEST(BigInput, HundredThousandCharacterWordRejected)
{
    std::string word = long_name(100000);
    Outcome o = tarnvox("\n" + word + " " + word + "();\nok();\n", {"-c", "-h", "out.h"});
    expect_run(o, 255,
               expect::prolog() + expect::banners("ok", expect::cdef_source("void", "ok", {})),
               "tarnvox error: syntax error on line 2\n", {{"out.h", expect::cdef_header("ok")}});
}

} // namespace
