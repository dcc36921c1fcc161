// Output write failures and input read errors.
//
// Every output of both programs is made to fail: on a full device, on a
// closed descriptor (standard output), on a pipe whose reader has gone
// (SIGPIPE ignored), and under a file size limit set at points before, at
// and after the stream's buffer boundaries, so that in turn the first write,
// a later write and the last flush are the ones that fail. Small outputs
// fail when they are flushed at the end, large ones while they are written.
// Each run must end with the message that names the output and the error
// status, never 0 and never by a signal; what the limit let through must be
// the start of the right text, and the outputs that did not fail must be
// whole.
#include <gtest/gtest.h>

#include "expect.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;
using harness::visible;
using harness::In;
using harness::Out;

// How the failing output is made to fail. A named output fails through its
// name: /dev/full, or /dev/stdout when standard output is the broken pipe.
enum class Fault { Full, Closed, Pipe };

struct FaultInfo {
    const char *label;
    const char *error;  // the system's text for the failure
};

FaultInfo info(Fault f)
{
    switch (f) {
    case Fault::Full:
        return {"full device", "No space left on device"};
    case Fault::Closed:
        return {"closed descriptor", "Bad file descriptor"};
    case Fault::Pipe:
        return {"pipe without reader", "Broken pipe"};
    }
    return {"", ""};
}

const char *const kFileTooLarge = "File too large";

// Standard output set up for a fault on standard output itself.
void stdout_fault(harness::Run &s, Fault f)
{
    if (f == Fault::Full) {
        s.out = Out::Path;
        s.out_path = "/dev/full";
    } else if (f == Fault::Closed) {
        s.out = Out::Closed;
    } else {
        s.out = Out::BrokenPipe;
    }
}

// The path that makes a named output fail, with standard output set up for it.
std::string named_fault(harness::Run &s, Fault f)
{
    if (f == Fault::Pipe) {
        s.out = Out::BrokenPipe;
        return "/dev/stdout";
    }
    return "/dev/full";
}

std::string tarnvox_write_error(const std::string &name, const std::string &error)
{
    return "Unable to write file \"" + name + "\".\n" + error + "\n";
}

// 'int ready(void);' `k` times, and what -c makes of it.
std::string readies(int k)
{
    std::string s;
    for (int i = 0; i < k; i++)
        s += "int ready(void);\n";
    return s;
}

std::string ready_source(int k)
{
    std::string s = expect::prolog();
    for (int i = 0; i < k; i++)
        s += expect::banners("ready", expect::cdef_source("int", "ready", {}));
    return s;
}

std::string ready_header(int k)
{
    std::string s;
    for (int i = 0; i < k; i++)
        s += expect::cdef_header("ready");
    return s;
}

// One output line fits in the stream's buffer; 300 prototypes do not.
const int kSizes[] = {1, 300};

void expect_failed(const harness::Result &r, int status, const std::string &err)
{
    ASSERT_TRUE(r.exited) << "killed by signal " << r.signal;
    EXPECT_EQ(status, r.status);
    EXPECT_EQ(visible(err), visible(r.err));
}

std::string file(const fs::path &p)
{
    return fs::exists(p) ? harness::read_file(p) : "<missing>";
}

// Standard output fails while the run's other outputs are files, which stay
// whole: standard output carries the wrapper source itself, or the parse
// trace while the source goes to a file. -h comes first so that, with
// standard output closed, the header file is the first one opened: it must
// receive neither the source nor the trace.
TEST(TarnvoxWriteFailure, StandardOutput)
{
    const struct {
        const char *label;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        bool source_file; // the wrapper source goes to out.c
    } uses[] = {
        {"wrapper source", {"-h", "x.h", "-c"}, {}, false},
        {"trace", {"-h", "x.h", "-c", "-o", "out.c"}, {{"YYDEBUG", "1"}}, true},
    };
    for (const auto &use : uses)
        for (Fault f : {Fault::Full, Fault::Closed, Fault::Pipe})
            for (int k : kSizes) {
                SCOPED_TRACE(std::string(use.label) + ", " + info(f).label +
                             ", prototypes: " + std::to_string(k));
                harness::TempDir dir;
                harness::Run s;
                s.args = use.args;
                s.env = use.env;
                s.stdin_data = readies(k);
                s.cwd = dir.path;
                stdout_fault(s, f);
                harness::Result r = harness::run(TARNVOX_PATH, s);
                expect_failed(r, 255, tarnvox_write_error("standard output", info(f).error));
                EXPECT_TRUE(file(dir.path / "x.h") == ready_header(k))
                    << "x.h begins: " << visible(file(dir.path / "x.h").substr(0, 300));
                if (use.source_file) {
                    EXPECT_TRUE(file(dir.path / "out.c") == ready_source(k));
                }
            }
}

// The -o file and the -h file; the other output stays whole.
TEST(TarnvoxWriteFailure, NamedOutputs)
{
    for (bool header : {false, true})
        for (Fault f : {Fault::Full, Fault::Pipe})
            for (int k : kSizes) {
                SCOPED_TRACE(std::string(header ? "-h" : "-o") + ", " + info(f).label +
                             ", prototypes: " + std::to_string(k));
                harness::TempDir dir;
                harness::Run s;
                s.stdin_data = readies(k);
                s.cwd = dir.path;
                std::string bad = named_fault(s, f);
                if (header)
                    s.args = {"-c", "-h", bad, "-o", "out.c"};
                else
                    s.args = {"-c", "-o", bad, "-h", "x.h"};
                harness::Result r = harness::run(TARNVOX_PATH, s);
                expect_failed(r, 255, tarnvox_write_error(bad, info(f).error));
                if (header)
                    EXPECT_TRUE(file(dir.path / "out.c") == ready_source(k));
                else
                    EXPECT_TRUE(file(dir.path / "x.h") == ready_header(k));
            }
}

// A prototype with 1000 arguments makes a per-prototype file larger than the
// stream's buffer.
std::vector<expect::Arg> thousand_args()
{
    std::vector<expect::Arg> args;
    for (int i = 0; i < 1000; i++)
        args.push_back({"F77_REAL", true, "x" + std::to_string(i)});
    return args;
}

std::string prototype_text(const std::string &name, const std::vector<expect::Arg> &args)
{
    std::string s = "void " + name + "(";
    for (size_t i = 0; i < args.size(); i++)
        s += (i ? ", " : "") + expect::param(args[i]);
    return s + ");\n";
}

// With -m the prototype's own file fails when the dispatch closes it; the
// run ends there with the message naming that file. The shared header keeps
// the prototype's block.
TEST(TarnvoxWriteFailure, PerPrototypeFile)
{
    for (Fault f : {Fault::Full, Fault::Pipe})
        for (bool large : {false, true}) {
            SCOPED_TRACE(std::string(info(f).label) + (large ? ", large" : ", small"));
            harness::TempDir dir;
            harness::Run s;
            s.cwd = dir.path;
            fs::create_symlink(named_fault(s, f), dir.path / "wr_f.c");
            s.args = {"-c", "-m", "-h", "x.h"};
            s.stdin_data = prototype_text("f", large ? thousand_args() : std::vector<expect::Arg>{});
            harness::Result r = harness::run(TARNVOX_PATH, s);
            expect_failed(r, 255, tarnvox_write_error("wr_f.c", info(f).error));
            EXPECT_TRUE(file(dir.path / "x.h") == expect::cdef_header("f"));
        }
}

// Limits on the size of the files written, so that the write that crosses
// the limit is in turn the first, one in the middle, the ones at the edge of
// the first 128 KiB block an output gathers, and the last flush; at the
// whole size nothing fails. Limits past the text's size are left out.
std::vector<long long> limits(size_t total)
{
    std::vector<long long> v = {0, 1, 8192, 20000, 131071, 131072, 131073,
                                (long long)total - 1, (long long)total};
    std::vector<long long> out;
    for (long long n : v)
        if (n <= (long long)total)
            out.push_back(n);
    return out;
}

// Each output of tarnvox in turn is the one regular file the run writes (the
// rest go to the null device, which no size limit touches).
TEST(TarnvoxWriteFailure, FileSizeLimit)
{
    struct Target {
        const char *label;
        std::vector<std::string> args;
        bool stdout_file;   // the failing output is standard output
        const char *name;   // the name the message gives
        std::string text;   // its whole text
        std::string input;
    };
    // Each text is longer than one output block.
    const std::string many = readies(300), more = readies(1200);
    const std::vector<expect::Arg> args = thousand_args();
    const Target targets[] = {
        {"standard output", {"-c", "-h", "/dev/null"}, true, "standard output", ready_source(300),
         many},
        {"-o", {"-c", "-o", "out.c", "-h", "/dev/null"}, false, "out.c", ready_source(300), many},
        {"-h", {"-c", "-h", "x.h", "-o", "/dev/null"}, false, "x.h", ready_header(1200), more},
        {"-m", {"-c", "-m", "-h", "/dev/null"}, false, "wr_f.c",
         expect::prolog() + expect::banners("f", expect::cdef_source("void", "f", args)),
         prototype_text("f", args)},
    };
    for (const Target &t : targets) {
        ASSERT_GT(t.text.size(), 131073u) << t.label;
        for (long long n : limits(t.text.size())) {
            SCOPED_TRACE(std::string(t.label) + ", limit " + std::to_string(n) + " of " +
                         std::to_string(t.text.size()));
            harness::TempDir dir, outdir;
            harness::Run s;
            s.args = t.args;
            s.stdin_data = t.input;
            s.cwd = dir.path;
            s.file_size_limit = n;
            fs::path written = dir.path / t.name;
            if (t.stdout_file) {
                written = outdir.path / "stdout";
                s.out = Out::Path;
                s.out_path = written.string();
            }
            harness::Result r = harness::run(TARNVOX_PATH, s);
            std::string got = file(written);
            if (n == (long long)t.text.size()) {
                expect_failed(r, 0, "");
                EXPECT_TRUE(got == t.text);
            } else {
                expect_failed(r, 255, tarnvox_write_error(t.name, kFileTooLarge));
                EXPECT_TRUE(got == t.text.substr(0, (size_t)n))
                    << "the file must hold the text up to the limit; it holds " << got.size()
                    << " bytes";
            }
        }
    }
}

// The trace alone under a size limit: its failure is reported wherever it
// falls, at the start, inside the first output block or at its edge.
TEST(TarnvoxWriteFailure, TraceFileSizeLimit)
{
    for (long long n : {0LL, 100000LL, 131072LL}) {
        SCOPED_TRACE("limit " + std::to_string(n));
        harness::TempDir dir, outdir;
        harness::Run s;
        s.args = {"-c", "-o", "/dev/null", "-h", "/dev/null"};
        s.env = {{"YYDEBUG", "1"}};
        s.stdin_data = readies(300);
        s.cwd = dir.path;
        s.file_size_limit = n;
        s.out = Out::Path;
        s.out_path = (outdir.path / "stdout").string();
        harness::Result r = harness::run(TARNVOX_PATH, s);
        expect_failed(r, 255, tarnvox_write_error("standard output", kFileTooLarge));
        EXPECT_EQ((size_t)n, file(outdir.path / "stdout").size());
    }
}

/* ---- brastel ---- */

struct Layout {
    const char *label;
    std::string fragment, input;
    const char *mid_run_message;  // the message for a failure while it is written
};

std::string numbered_lines(const std::string &prefix, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += prefix + std::to_string(i) + "\n";
    return s;
}

// A makefile that fits in the buffer, one of 100 KB of leading comments, one
// with a 100 KB fragment and one with 100 KB after its comments.
std::vector<Layout> layouts()
{
    return {
        {"small", "CC = cc\n", "# top\nall:\n", nullptr},
        {"long comment block", "CC = cc\n",
         numbered_lines("# comment line ", 5000) + "all:\n", "Unable to putc in scan_comments!\n"},
        {"long fragment", numbered_lines("FRAGMENT_VARIABLE = ", 5000), "# top\nall:\n",
         "Unable to putc in copy_file!\n"},
        {"long rest", "CC = cc\n", "# top\n" + numbered_lines("\t@echo rule line ", 5000),
         "Unable to putc in copy_file!\n"},
    };
}

std::string brastel_output(const Layout &l, const std::string &in_name, const std::string &out_name)
{
    size_t i = 0;
    bool line_start = true;
    while (i < l.input.size() && !(line_start && l.input[i] != '#'))
        line_start = l.input[i++] == '\n';
    return "# DO NOT MODIFY THIS MAKEFILE.\n"
           "# It was generated automatically by brastel\n"
           "# from input file " + in_name + " and writing to " + out_name + ".\n"
           "#\n" + l.input.substr(0, i) + l.fragment + l.input.substr(i);
}

std::string brastel_write_error(const std::string &name)
{
    return "Unable to write file " + name + ".\n";
}

// Standard output and an output operand fail in each way; a small makefile
// fails at its last flush, a large one while it is written.
TEST(BrastelWriteFailure, EveryOutput)
{
    for (bool operand : {false, true})
        for (Fault f : {Fault::Full, Fault::Closed, Fault::Pipe})
            for (const Layout &l : layouts()) {
                if (operand && f == Fault::Closed)
                    continue;  // a closed descriptor has no name to open
                SCOPED_TRACE(std::string(operand ? "operand" : "stdout") + ", " + info(f).label +
                             ", " + l.label);
                harness::TempDir dir;
                harness::write_file(dir.path / "plat.make", l.fragment);
                harness::write_file(dir.path / "in.mk", l.input);
                harness::Run s;
                s.cwd = dir.path;
                std::string out_name = "stdout";
                s.args = {"plat", "in.mk"};
                if (operand) {
                    out_name = named_fault(s, f);
                    s.args.push_back(out_name);
                } else {
                    stdout_fault(s, f);
                }
                harness::Result r = harness::run(BRASTEL_PATH, s);
                expect_failed(r, 1,
                              l.mid_run_message ? l.mid_run_message : brastel_write_error(out_name));
            }
}

// Size limits on the output file: in the middle of a long part the part's
// own message, at the last flush the output's name, at the whole size none.
TEST(BrastelWriteFailure, FileSizeLimit)
{
    for (bool operand : {false, true})
        for (const Layout &l : layouts()) {
            std::string out_name = operand ? "out.mk" : "stdout";
            std::string in_name = operand ? "in.mk" : "stdin";
            std::string text = brastel_output(l, in_name, out_name);
            std::vector<long long> ns = {0, 50000, (long long)text.size() - 1, (long long)text.size()};
            for (long long n : ns) {
                if (!l.mid_run_message && n == 50000)
                    continue;
                SCOPED_TRACE(std::string(l.label) + ", " + out_name + ", limit " + std::to_string(n) +
                             " of " + std::to_string(text.size()));
                harness::TempDir dir, outdir;
                harness::write_file(dir.path / "plat.make", l.fragment);
                harness::Run s;
                s.cwd = dir.path;
                s.file_size_limit = n;
                fs::path written = dir.path / "out.mk";
                if (operand) {
                    harness::write_file(dir.path / "in.mk", l.input);
                    s.args = {"plat", "in.mk", "out.mk"};
                } else {
                    s.args = {"plat"};
                    s.stdin_data = l.input;
                    written = outdir.path / "stdout";
                    s.out = Out::Path;
                    s.out_path = written.string();
                }
                harness::Result r = harness::run(BRASTEL_PATH, s);
                std::string got = file(written);
                if (n == (long long)text.size()) {
                    expect_failed(r, 0, "");
                    EXPECT_TRUE(got == text);
                    continue;
                }
                bool at_end = n == (long long)text.size() - 1 || !l.mid_run_message;
                expect_failed(r, 1, at_end ? brastel_write_error(out_name) : l.mid_run_message);
                EXPECT_TRUE(got == text.substr(0, (size_t)n))
                    << "the file must hold the text up to the limit; it holds " << got.size()
                    << " bytes";
            }
        }
}

/* ---- Input read errors ---- */

// tarnvox: standard input closed or a folder; the prolog, written before the
// input is read, stays on standard output.
TEST(ReadError, TarnvoxStandardInput)
{
    struct {
        const char *label;
        In in;
        const char *error;
    } cases[] = {
        {"closed", In::Closed, "Bad file descriptor"},
        {"folder", In::Path, "Is a directory"},
    };
    for (const auto &c : cases)
        for (bool header : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (header ? ", -h x.h" : ", no -h"));
            harness::TempDir dir;
            harness::Run s;
            s.args = {"-c"};
            if (header)
                s.args = {"-h", "x.h", "-c"};
            s.in = c.in;
            s.in_path = dir.path.string();
            s.cwd = dir.path;
            harness::Result r = harness::run(TARNVOX_PATH, s);
            expect_failed(r, 2,
                          std::string(header ? "" : expect::no_header_warning()) +
                              "tarnvox: unable to read prototype input: " + c.error + "\n");
            EXPECT_EQ(visible(expect::prolog()), visible(r.out));
            if (header) {
                EXPECT_EQ("", file(dir.path / "x.h"));
            }
        }
}

// brastel: standard input closed or a folder is a read error of "stdin", not
// an empty input, whatever the run opened before reading it; the banner is
// already out.
TEST(ReadError, BrastelStandardInput)
{
    const std::string banner = "# DO NOT MODIFY THIS MAKEFILE.\n"
                               "# It was generated automatically by brastel\n"
                               "# from input file stdin and writing to stdout.\n"
                               "#\n";
    for (In in : {In::Closed, In::Path}) {
        SCOPED_TRACE(in == In::Closed ? "closed" : "folder");
        harness::TempDir dir;
        harness::write_file(dir.path / "plat.make", "CC = cc\n");
        harness::Run s;
        s.args = {"plat"};
        s.in = in;
        s.in_path = dir.path.string();
        s.cwd = dir.path;
        harness::Result r = harness::run(BRASTEL_PATH, s);
        expect_failed(r, 1, "Unable to read file stdin.\n");
        EXPECT_EQ(visible(banner), visible(r.out));
    }
}

// brastel: a fragment that opens but cannot be read (a folder named
// PLATFORM.make) is a read error of the fragment.
TEST(ReadError, BrastelFragment)
{
    harness::TempDir dir;
    fs::create_directory(dir.path / "plat.make");
    harness::Run s;
    s.args = {"plat"};
    s.stdin_data = "# top\nall:\n";
    s.cwd = dir.path;
    harness::Result r = harness::run(BRASTEL_PATH, s);
    expect_failed(r, 1, "Unable to read file plat.make.\n");
    EXPECT_EQ(visible("# DO NOT MODIFY THIS MAKEFILE.\n"
                      "# It was generated automatically by brastel\n"
                      "# from input file stdin and writing to stdout.\n"
                      "#\n"
                      "# top\n"),
              visible(r.out));
}

} // namespace
