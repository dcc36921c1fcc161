// The cores run many times in one process (as tests and fuzzers drive them):
// a run that ended early, or with errors, must leave nothing behind that
// changes the next run.
#include <gtest/gtest.h>

#include "brastel.h"
#include "harness.h"
#include "tarnvox.h"

namespace {

namespace fs = std::filesystem;

int run_core(int (*core)(int, char **), const char *prog, std::vector<std::string> args)
{
    args.insert(args.begin(), prog);
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return core((int)args.size(), argv.data());
}

int run_tarnvox(std::vector<std::string> args)
{
    return run_core(tarnvox_run, "tarnvox", std::move(args));
}

int run_brastel(std::vector<std::string> args)
{
    return run_core(brastel_run, "brastel", std::move(args));
}

std::string cases(const std::string &rel)
{
    return harness::read_file(fs::path(CASES_DIR) / rel);
}

// The wrapper source that -c writes for 'int ready(void);'.
std::string ready_source()
{
    return cases("snippets/prolog.txt") + "/* ready */\n\n" +
           cases("snippets/cdef_ready.c.txt") + "/* end ready */\n\n";
}

TEST(InProcess, TarnvoxRunsAreIndependent)
{
    harness::TempDir dir;
    std::string in = (dir.path / "in").string(), out = (dir.path / "out.c").string(),
                hdr = (dir.path / "out.h").string();
    // Runs that end at once or with errors, each leaving different state:
    // an unfinished prototype with arguments, a raised line count, the
    // error flag, -m, a trace switch, an unterminated comment.
    struct Bad {
        const char *input;
        std::vector<std::string> extra;
    } bad[] = {
        {"int g(int a, int b, char *s\n\n\n", {"-f"}},
        {"int g(int a, char *s, int s_size);\n/* open", {"-f", "-m"}},
        {"void f(double d, double d);\n", {"-c"}},
        {"", {"-x"}},
    };
    for (const auto &b : bad) {
        harness::write_file(in, b.input);
        std::vector<std::string> args = b.extra;
        args.insert(args.end(), {"-i", in, "-o", out, "-h", hdr});
        fs::path cwd = fs::current_path();
        fs::current_path(dir.path);
        EXPECT_EQ(255, run_tarnvox(args)) << b.input;
        fs::current_path(cwd);
    }
    harness::write_file(in, "int ready(void);\n");
    ASSERT_EQ(0, run_tarnvox({"-c", "-i", in, "-o", out, "-h", hdr}));
    EXPECT_EQ(ready_source(), harness::read_file(out));
    EXPECT_EQ(cases("snippets/cdef_ready.h.txt"), harness::read_file(hdr));
}

TEST(InProcess, BrastelRunsAreIndependent)
{
    harness::TempDir dir;
    fs::path cwd = fs::current_path();
    fs::current_path(dir.path);
    harness::write_file("plat.make", "CC = cc\n");
    harness::write_file("in.mk", "# top\nall:\n");
    EXPECT_EQ(1, run_brastel({"missing", "in.mk", "out.mk"}));
    EXPECT_EQ(1, run_brastel({"plat", "in.mk", "out.mk", "extra"}));
    EXPECT_EQ(0, run_brastel({"plat", "in.mk", "out.mk"}));
    EXPECT_EQ("# DO NOT MODIFY THIS MAKEFILE.\n"
              "# It was generated automatically by brastel\n"
              "# from input file in.mk and writing to out.mk.\n"
              "#\n"
              "# top\n"
              "CC = cc\n"
              "all:\n",
              harness::read_file("out.mk"));
    fs::current_path(cwd);
}

} // namespace
