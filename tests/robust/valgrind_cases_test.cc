// Every end-to-end case once more, with the program under valgrind: no
// invalid read or write, no use of uninitialised memory, no leak, and the
// case's exit status. (The case's texts are compared by the end-to-end
// suite; here the run itself is under watch.)
#include <gtest/gtest.h>

#include "case_file.h"

namespace {

namespace fs = std::filesystem;

const int kValgrindError = 99;

class UnderValgrind : public ::testing::TestWithParam<std::string> {};

TEST_P(UnderValgrind, Run)
{
    fs::path root = CASES_DIR;
    case_file::Case c = case_file::load_case(root, root / GetParam());
    harness::TempDir dir, logs;
    fs::path log = logs.path / "valgrind.log";

    harness::Run r = case_file::prepare(
        c, dir.path,
        {"--error-exitcode=" + std::to_string(kValgrindError), "--leak-check=full",
         "--track-origins=yes", "--log-file=" + log.string(), "-q",
         c.prog == "tarnvox" ? TARNVOX_PATH : BRASTEL_PATH});
    harness::Result res = harness::run(VALGRIND_PATH, r);

    std::string report = fs::exists(log) ? harness::read_file(log) : "";
    ASSERT_TRUE(res.exited) << "killed by signal " << res.signal;
    EXPECT_EQ("", report) << "valgrind reported errors";
    EXPECT_NE(kValgrindError, res.status);
    EXPECT_EQ(c.status, res.status) << "exit status";
}

INSTANTIATE_TEST_SUITE_P(Cases, UnderValgrind, ::testing::ValuesIn(case_file::find_cases(CASES_DIR)),
                         case_file::case_name);

} // namespace
