// The table of tarnvox-protos runs that the protos tests share: a case
// gives the files of a run, its arguments, and the whole standard output,
// standard error, status and files after the run; check() runs it in a
// folder of its own and compares all of them.
#ifndef TARNVOX_TESTS_PROTOS_CHECK_H
#define TARNVOX_TESTS_PROTOS_CHECK_H

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"

namespace protos_check {

namespace fs = std::filesystem;

using Files = std::vector<std::pair<std::string, std::string>>;

struct Case {
    const char *name;
    Files files;                    // written before the run
    std::vector<std::string> args;  // run in the folder of the files
    std::string out, err;
    int status;
    Files made;                     // files the run must leave besides `files`
};

// The first line of every prototypes file.
inline const std::string H =
    "/* Written by tarnvox-protos from the Fortran sources; do not edit. */\n";

// The head of every shims file.
inline const std::string SH =
    "C     Written by tarnvox-protos; do not edit. Each subroutine calls the\n"
    "C     function that its name begins with and returns the value in its\n"
    "C     last argument.\n";

// The interfaces header around its prototypes, for a file named i.h.
inline std::string iface(const std::string &protos)
{
    return "/* Written by tarnvox-protos; do not edit. The C prototypes of the\n"
           "   routines of its prototypes file, as the Fortran compiler defines them\n"
           "   where external names are lower case with an underscore (APPEND_FOR):\n"
           "   every argument by address, one size_t length per CHARACTER argument\n"
           "   after all the others; a CHARACTER function's result and its length\n"
           "   come first. */\n"
           "#ifndef TARNVOX_PROTOS_I_H\n#define TARNVOX_PROTOS_I_H\n"
           "#include <stddef.h>\n#include <stdint.h>\n\n" +
           protos + "\n#endif /* TARNVOX_PROTOS_I_H */\n";
}

// The comment before a prototype with COMPLEX arguments.
inline std::string cnote(const std::string &name, const std::string &which)
{
    return "/* " + name + ": " + which +
           ": a pointer to the real part of the first element, real and imaginary parts "
           "interleaved */\n";
}

// A line of statement text padded with blanks to column 72, then `tail`
// in columns 73 and on.
inline std::string cols(const std::string &text, const std::string &tail)
{
    std::string s = text;
    s.resize(72, ' ');
    return s + tail + "\n";
}

inline void check(const Case &c)
{
    SCOPED_TRACE(c.name);
    harness::TempDir dir;
    for (const auto &f : c.files)
        harness::write_file(dir.path / f.first, f.second);
    harness::Run r;
    r.args = c.args;
    r.cwd = dir.path;
    harness::Result res = harness::run(PROTOS_PATH, r);
    ASSERT_TRUE(res.exited) << "signal " << res.signal;
    EXPECT_EQ(harness::visible(c.out), harness::visible(res.out));
    EXPECT_EQ(c.err, res.err);
    EXPECT_EQ(c.status, res.status);
    std::map<std::string, std::string> want;
    for (const auto &f : c.files) {
        want[f.first] = f.second;
        for (fs::path p = fs::path(f.first).parent_path(); !p.empty(); p = p.parent_path())
            want[p.string()] = "<dir>";
    }
    for (const auto &f : c.made)
        want[f.first] = f.second;
    EXPECT_EQ(want, harness::snapshot(dir.path));

    // Every prototypes file written goes through tarnvox -f without a word.
    std::string protos = res.out;
    for (const auto &f : c.made)
        if (f.first == "p.proto")
            protos = f.second;
    if (c.status == 0 && !protos.empty()) {
        harness::TempDir t;
        harness::write_file(t.path / "p.proto", protos);
        harness::Run tv;
        tv.args = {"-f", "-i", "p.proto", "-o", "w.c", "-h", "w.h"};
        tv.cwd = t.path;
        harness::Result tr = harness::run(TARNVOX_PATH, tv);
        EXPECT_EQ("", tr.err);
        EXPECT_EQ(0, tr.status);
    }
}

inline std::string sum(const std::string &s) { return "tarnvox-protos: " + s + "\n"; }

} // namespace protos_check

#endif
