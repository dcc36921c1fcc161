// The trace switch: YYDEBUG whose first character is a decimal digit other
// than 0 turns the parse trace on, with no levels; any other value, or none,
// leaves it off. One table of values, each run on a one-character faulty
// input (or on empty input), compared whole: standard output, standard
// error and status.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

const char kNoHeader[] = "No header file specified. None will be generated.\n";
const char kSyntaxError[] = "tarnvox error: syntax error on line 1\n";

// The trace of the input ")": read and not taken in state 0, error shifted,
// the ')' discarded, and the end of input read while recovering.
const char kTraceRparen[] =
    "yydebug: state 0, reading 41 (')')\n"
    "yydebug: state 0, error recovery shifting to state 1\n"
    "yydebug: state 1, error recovery discards token 41 (')')\n"
    "yydebug: state 1, reading 0 (end-of-file)\n";

// The trace of empty input: the end of input read in state 0, error shifted,
// and the parse abandoned with the end of input still in hand.
const char kTraceEmpty[] =
    "yydebug: state 0, reading 0 (end-of-file)\n"
    "yydebug: state 0, error recovery shifting to state 1\n";

TEST(TraceSwitch, FirstCharacterOfYydebug)
{
    const struct {
        const char *label;
        bool set;          // YYDEBUG is in the environment
        const char *value;
        const char *input;
        const char *trace; // expected standard output
    } rows[] = {
        {"unset", false, "", ")", ""},
        {"'0'", true, "0", ")", ""},
        {"the empty string", true, "", ")", ""},
        {"'x1': a digit that is not the first character", true, "x1", ")", ""},
        {"'1'", true, "1", ")", kTraceRparen},
        {"'3x': a digit followed by anything", true, "3x", ")", kTraceRparen},
        {"'7': no levels; empty input", true, "7", "", kTraceEmpty},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        harness::TempDir dir;
        harness::Run s;
        s.args = {"-c", "-m"}; // nothing but the trace goes to standard output
        if (row.set)
            s.env = {{"YYDEBUG", row.value}};
        s.stdin_data = row.input;
        s.cwd = dir.path;
        harness::Result r = harness::run(TARNVOX_PATH, s);
        ASSERT_TRUE(r.exited) << "killed by signal " << r.signal;
        EXPECT_EQ(255, r.status);
        EXPECT_EQ(row.trace, r.out);
        EXPECT_EQ(std::string(kNoHeader) + kSyntaxError, r.err);
        EXPECT_TRUE(harness::snapshot(dir.path).empty()) << "files left in the folder";
    }
}

} // namespace
