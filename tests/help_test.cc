// --help and --version given alone: the usage or the version on standard
// output, status 0; a standard output that cannot take them fails as every
// other write to it does. Anything more on the command line, or another
// spelling, is an ordinary command line and is read as before.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

const char kTarnvoxUsage[] =
    "Usage: tarnvox {-c | -f} [-m] [-i prototypes] [-o source] [-h header]\n"
    "       tarnvox --help | --version\n"
    "\n"
    "Writes a C wrapper and header macros for every prototype read, so that C\n"
    "calls Fortran routines (-f) or Fortran calls C functions (-c).\n"
    "\n"
    "  -c             wrappers of C functions, called from Fortran\n"
    "  -f             wrappers of Fortran routines, called from C\n"
    "  -i prototypes  the prototypes (default: standard input)\n"
    "  -o source      the wrapper source (default: standard output)\n"
    "  -h header      the header (default: none; its text is discarded)\n"
    "  -m             one wrapper source file wr_NAME.c per prototype, -o ignored\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "\n"
    "Exit status: 0; 255 after any error; 2 when the prototypes cannot be read.\n";

const char kBrastelUsage[] =
    "Usage: brastel platform [input-file [output-file]]\n"
    "       brastel --help | --version\n"
    "\n"
    "Writes the makefile of one platform: a banner, the leading '#' comment\n"
    "lines of input-file (default: standard input), the fragment platform.make,\n"
    "then the rest of input-file, to output-file (default: standard output).\n"
    "\n"
    "Exit status: 0; 1 after an error.\n";

const std::string kWrapperTypeMissing = "Wrapper type not defined. Please specify -c or -f.\n";

struct Case {
    const char *prog;
    std::vector<std::string> args;
    std::string out, err;
    int status;
};

void check(const Case &c, const harness::Run &setup)
{
    harness::TempDir dir;
    harness::Run s = setup;
    s.args = c.args;
    s.cwd = dir.path;
    harness::Result r = harness::run(c.prog, s);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    // Nothing is created in the working folder.
    EXPECT_TRUE(harness::fs::is_empty(dir.path));
}

TEST(HelpVersion, Answers)
{
    const Case cases[] = {
        {TARNVOX_PATH, {"--help"}, kTarnvoxUsage, "", 0},
        {TARNVOX_PATH, {"--version"}, std::string("tarnvox ") + PROJECT_VERSION + "\n", "", 0},
        {BRASTEL_PATH, {"--help"}, kBrastelUsage, "", 0},
        {BRASTEL_PATH, {"--version"}, std::string("brastel ") + PROJECT_VERSION + "\n", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.prog) + " " + c.args[0]);
        check(c, {});
    }
}

// Not alone, or not spelt exactly so: the tools' ordinary command lines.
// tarnvox reads "--help" as the switches "-help"; brastel as a platform.
TEST(HelpVersion, OtherCommandLinesAsBefore)
{
    const Case cases[] = {
        {TARNVOX_PATH, {"--help", "-f"}, "", "Multiple switches specified -help\n", 255},
        {TARNVOX_PATH, {"-f", "--version"}, "", "Multiple switches specified -version\n", 255},
        {TARNVOX_PATH, {"--HELP"}, "", "Multiple switches specified -HELP\n" + kWrapperTypeMissing, 255},
        {TARNVOX_PATH, {"--help", "--version"}, "",
         "Multiple switches specified -help\nMultiple switches specified -version\n" +
             kWrapperTypeMissing,
         255},
        {TARNVOX_PATH, {"-help"}, "", "Multiple switches specified help\n" + kWrapperTypeMissing, 255},
        {TARNVOX_PATH, {"help"}, "", "Unrecognized operand help\n" + kWrapperTypeMissing, 255},
        {BRASTEL_PATH, {"--version", "in", "out"}, "", "Unable to open file --version.make.\n", 1},
        {BRASTEL_PATH, {"-h"}, "", "Unable to open file -h.make.\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.prog) + " " + c.args[0]);
        check(c, {});
    }
}

// A standard output that cannot be written: a full device, a closed
// descriptor, a pipe whose reader has gone.
TEST(HelpVersion, StandardOutputFails)
{
    const struct {
        const char *label;
        harness::Out out;
        const char *error;
    } faults[] = {
        {"full", harness::Out::Path, "No space left on device"},
        {"closed", harness::Out::Closed, "Bad file descriptor"},
        {"pipe", harness::Out::BrokenPipe, "Broken pipe"},
    };
    for (const auto &f : faults)
        for (const char *arg : {"--help", "--version"}) {
            SCOPED_TRACE(std::string(f.label) + " " + arg);
            harness::Run s;
            s.out = f.out;
            s.out_path = "/dev/full";
            check({TARNVOX_PATH, {arg}, "",
                   std::string("Unable to write file \"standard output\".\n") + f.error + "\n", 255},
                  s);
            check({BRASTEL_PATH, {arg}, "", "Unable to write file stdout.\n", 1}, s);
        }
}

} // namespace
