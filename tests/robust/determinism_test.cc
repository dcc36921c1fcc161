// The same input gives the same bytes: on every output, in every run, under
// any time zone, locale, user, working folder or umask. Nothing written may
// depend on the time, the host, the user or where the run takes place.
#include <gtest/gtest.h>

#include <unistd.h>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using harness::visible;

// Prototypes that reach every part of the generator: both size-variable
// forms, every check's message, syntax errors with recovery, comments, names
// whose case conversion a locale could change ('i' in Turkish).
const char kPrototypes[] =
    "/* routines */\n"
    "F77_INTEGER solve(F77_REAL *x, int n, char *title, int title_size);\n"
    "void init_list(char *items, char *names, int names_size, F77_LOGICAL *ok);\n"
    "double idist(double a, double *b, int a);\n"
    "int *bad(int x);\n"
    "F77_POINTER Index_Of(F77_POINTER p, float f, char c, int c_size);\n";

const char kMakefile[] = "# leading comment\n#\tsecond\nall:\n\tcc -o x x.c\n";
const char kFragment[] = "CC = cc\nCFLAGS = -O\n";

struct Command {
    const char *label;
    const char *prog;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    bool stdin_input;
};

const Command kCommands[] = {
    {"tarnvox -f", TARNVOX_PATH, {"-f", "-i", "in.proto", "-o", "out.c", "-h", "inc/out.h"}, {},
     false},
    {"tarnvox -c -m", TARNVOX_PATH, {"-c", "-m", "-i", "in.proto", "-h", "out.h"}, {}, false},
    {"tarnvox trace", TARNVOX_PATH, {"-c"}, {{"YYDEBUG", "1"}}, true},
    {"brastel files", BRASTEL_PATH, {"plat", "in.mk", "out.mk"}, {}, false},
    {"brastel streams", BRASTEL_PATH, {"plat"}, {}, true},
};

struct Outcome {
    harness::Result res;
    std::map<std::string, std::string> files;
};

struct Setting {
    const char *label;
    std::map<std::string, std::string> env;
    std::string folder;  // the run's folder, below a fresh temporary one
    mode_t umask_value;
};

Outcome run_in(const Command &c, const Setting &s)
{
    harness::TempDir top;
    fs::path dir = top.path / s.folder;
    fs::create_directories(dir / "inc");
    harness::write_file(dir / "in.proto", kPrototypes);
    harness::write_file(dir / "in.mk", kMakefile);
    harness::write_file(dir / "plat.make", kFragment);
    harness::Run run;
    run.args = c.args;
    run.env = s.env;
    for (const auto &kv : c.env)
        run.env[kv.first] = kv.second;
    run.cwd = dir;
    run.umask_value = s.umask_value;
    if (c.stdin_input)
        run.stdin_data = std::string(c.prog) == TARNVOX_PATH ? kPrototypes : kMakefile;
    Outcome o;
    o.res = harness::run(c.prog, run);
    o.files = harness::snapshot(dir);
    // Nothing the run wrote names where it ran.
    std::string where = dir.string();
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    std::vector<std::pair<std::string, std::string>> texts = {{"standard output", o.res.out},
                                                             {"standard error", o.res.err}};
    for (const auto &kv : o.files)
        texts.push_back(kv);
    for (const auto &t : texts) {
        EXPECT_EQ(std::string::npos, t.second.find(where)) << t.first << " names the run's folder";
        EXPECT_EQ(std::string::npos, t.second.find(top.path.string()))
            << t.first << " names the temporary folder";
        if (strlen(host) >= 4) {
            EXPECT_EQ(std::string::npos, t.second.find(host)) << t.first << " names the host";
        }
    }
    return o;
}

TEST(Determinism, SameBytesEverywhere)
{
    const Setting base = {"plain", {{"TZ", "UTC"}}, "a", 022};
    const Setting settings[] = {
        {"again", {{"TZ", "UTC"}}, "a", 022},
        {"time zone", {{"TZ", "America/New_York"}}, "a", 022},
        {"far time zone", {{"TZ", "XYZ-14"}}, "a", 022},
        {"UTF-8 locale", {{"LC_ALL", "C.UTF-8"}, {"LANG", "C.UTF-8"}}, "a", 022},
        {"Turkish locale", {{"LC_ALL", ""}, {"LANG", "tr_TR.UTF-8"}, {"LC_CTYPE", "tr_TR"}}, "a",
         022},
        {"other user",
         {{"USER", "someone"}, {"LOGNAME", "someone"}, {"HOME", "/nonexistent"}, {"HOSTNAME", "h"}},
         "a",
         022},
        {"deep folder", {{"TZ", "UTC"}}, "some/much/deeper/folder with blanks", 022},
        {"strict umask", {{"TZ", "UTC"}}, "a", 077},
        {"open umask", {{"TZ", "UTC"}}, "a", 0},
    };
    for (const Command &c : kCommands) {
        Outcome want = run_in(c, base);
        ASSERT_TRUE(want.res.exited) << c.label;
        // The comparison means something only when there is text to compare.
        size_t written = want.res.out.size();
        for (const auto &kv : want.files)
            if (kv.first != "in.proto" && kv.first != "in.mk" && kv.first != "plat.make")
                written += kv.second.size();
        EXPECT_GT(written, 100u) << c.label << " wrote almost nothing";
        for (const Setting &s : settings) {
            SCOPED_TRACE(std::string(c.label) + ", " + s.label);
            Outcome got = run_in(c, s);
            ASSERT_TRUE(got.res.exited);
            EXPECT_EQ(want.res.status, got.res.status);
            EXPECT_EQ(visible(want.res.out), visible(got.res.out));
            EXPECT_EQ(visible(want.res.err), visible(got.res.err));
            EXPECT_EQ(want.files, got.files);
        }
    }
}

} // namespace
