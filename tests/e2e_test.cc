// End-to-end cases: every *.case file under the cases folder runs one
// program in a fresh folder and compares its whole behaviour byte for byte.
// The format is described in cases/FORMAT.md.
#include <gtest/gtest.h>

#include "case_file.h"

namespace {

namespace fs = std::filesystem;
using harness::visible;
using case_file::Case;

class E2E : public ::testing::TestWithParam<std::string> {};

TEST_P(E2E, Run)
{
    fs::path root = CASES_DIR;
    Case c = case_file::load_case(root, root / GetParam());
    harness::TempDir dir;

    harness::Run r = case_file::prepare(c, dir.path);
    // A case without a stdout or stderr section expects that stream to be empty.
    std::string want_out, want_err;
    std::map<std::string, std::string> want_files;
    for (const auto &s : c.sections) {
        if (s.kind == "stdout")
            want_out = s.text;
        else if (s.kind == "stderr")
            want_err = s.text;
        else if (s.kind == "expect-file")
            want_files[s.name] = s.text;
    }
    // Taken after prepare() has written the case's inputs and before the program runs. An input
    // without an expect-file section must therefore survive unchanged; where there is one, its
    // text replaces the snapshot's.
    auto before = harness::snapshot(dir.path);
    for (const auto &kv : before)
        if (!want_files.count(kv.first))
            want_files[kv.first] = kv.second;

    harness::Result res = harness::run(c.prog == "tarnvox" ? TARNVOX_PATH : BRASTEL_PATH, r);

    // Fatal, because a run ended by a signal has no exit status to compare.
    ASSERT_TRUE(res.exited) << "killed by signal " << res.signal;
    EXPECT_EQ(c.status, res.status) << "exit status";
    // With stdout-to set, output went to that path, so a stdout section is not checked.
    if (c.stdout_to.empty()) {
        EXPECT_EQ(visible(want_out), visible(res.out)) << "standard output";
    }
    EXPECT_EQ(visible(want_err), visible(res.err)) << "standard error";

    auto after = harness::snapshot(dir.path);
    for (const auto &kv : want_files) {
        auto it = after.find(kv.first);
        if (it == after.end()) {
            ADD_FAILURE() << "missing file " << kv.first;
            continue;
        }
        EXPECT_EQ(visible(kv.second), visible(it->second)) << "file " << kv.first;
    }
    // The loop above finds lost or altered entries; this one catches extras, such as leftover
    // temporary files.
    for (const auto &kv : after)
        if (!want_files.count(kv.first))
            ADD_FAILURE() << "unexpected file " << kv.first << ":\n" << visible(kv.second);
}

// The case driver/no_args.case runs as Cases/E2E.Run/driver_no_args.
INSTANTIATE_TEST_SUITE_P(Cases, E2E, ::testing::ValuesIn(case_file::find_cases(CASES_DIR)),
                         case_file::case_name);

} // namespace
