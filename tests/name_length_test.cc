// The longest function name the case conversions take: 100 characters are
// converted and the prototype is written in full; 101 end the run inside
// the first conversion, downcase with -c and upcase with -f, at status 255
// and with "String NAME\nis too big for ..." (no line end) on standard
// error. What was written until then stays, and nothing after it: with -c
// the header holds "# ifdef " of the block, with -f the source stops inside
// the unicos line of the routine's name macro. One table over the modes;
// the whole texts of the 100-character runs are typed out in cases/snippets.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using harness::visible;

std::string snippet(const std::string &name)
{
    return harness::read_file(fs::path(CASES_DIR) / "snippets" / name);
}

std::string banners(const std::string &name, const std::string &text)
{
    return "/* " + name + " */\n\n" + text + "/* end " + name + " */\n\n";
}

std::string repeated(const std::string &s, int n)
{
    std::string r;
    for (int i = 0; i < n; i++)
        r += s;
    return r;
}

struct Row {
    const char *label;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out, err;
    std::map<std::string, std::string> files; // every file the folder holds after the run
};

TEST(NameLength, CaseConversionLimit)
{
    const std::string prolog = snippet("prolog.txt");
    const std::string c100 = repeated("Abcdefghij", 10), c101 = c100 + "K";
    const std::string f100 = repeated("a123456789", 10), f101 = f100 + "z";
    const std::string f101_header_block = "# ifdef " + f101 + "\n# undef " + f101 + "\n# endif\n" +
                                          "# define " + f101 + " " + f101 + "_wrap\n\n";
    const Row rows[] = {
        {"-c, 100 characters", {"-c", "-h", "long.h"}, c100 + "();\n", 0,
         prolog + banners(c100, snippet("cdef_name_100.c.txt")), "",
         {{"long.h", snippet("cdef_name_100.h.txt")}}},
        {"-c, 101 characters: the prototype after it is never read", {"-c", "-h", "long.h"},
         c101 + "();\nint later(int *a);\n", 255, prolog + "/* " + c101 + " */\n\n",
         "String " + c101 + "\nis too big for downcase.", {{"long.h", "# ifdef "}}},
        {"-c -m, 101 characters: the prototype's file holds the prolog and the banner",
         {"-c", "-m", "-h", "long.h"}, c101 + "();\n", 255, "",
         "String " + c101 + "\nis too big for downcase.",
         {{"long.h", "# ifdef "}, {"wr_" + c101 + ".c", prolog + "/* " + c101 + " */\n\n"}}},
        {"-f, 100 characters", {"-f", "-h", "long.h"}, "void " + f100 + "();\n", 0,
         prolog + banners(f100, snippet("f77def_name_100.c.txt")), "",
         {{"long.h", "#ifndef long_h\n#define long_h\n\n" + snippet("f77def_name_100.h.txt") +
                         "#endif /* long_h */\n"}}},
        {"-f, 101 characters: no guard closing follows", {"-f", "-h", "long.h"},
         "void " + f101 + "();\n", 255,
         prolog + "/* " + f101 + " */\n\n" + "#ifdef APPEND_FOR\n" + "#   define " + f101 +
             "_NAME " + f101 + "_\n" + "#else\n" + "#ifdef unicos\n" + "#   define " + f101 +
             "_NAME ",
         "String " + f101 + "\nis too big for upcase.",
         {{"long.h", "#ifndef long_h\n#define long_h\n\n" + f101_header_block}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        harness::TempDir dir;
        harness::Run s;
        s.args = row.args;
        s.stdin_data = row.input;
        s.cwd = dir.path;
        harness::Result r = harness::run(TARNVOX_PATH, s);
        ASSERT_TRUE(r.exited) << "killed by signal " << r.signal;
        EXPECT_EQ(row.status, r.status);
        EXPECT_EQ(visible(row.out), visible(r.out));
        EXPECT_EQ(visible(row.err), visible(r.err));
        EXPECT_EQ(row.files, harness::snapshot(dir.path));
    }
}

} // namespace
