// The texts that expect.h builds for the robust tests, held against the
// hand-written expected texts of end-to-end cases: for each case below, the
// builders must give exactly its standard output and its header file. The
// builders' alignment counts are thus checked against text typed from the
// documented behaviour, not only against the same formulas.
#include <gtest/gtest.h>

#include "case_file.h"
#include "expect.h"

namespace {

using expect::Arg;
using harness::visible;

// A section of a case: its standard output, or the expected file `name`.
std::string section(const case_file::Case &c, const std::string &kind, const std::string &name = "")
{
    for (const auto &s : c.sections)
        if (s.kind == kind && s.name == name)
            return s.text;
    throw std::runtime_error(c.path + ": no section " + kind + " " + name);
}

TEST(Expect, BuildersGiveTheHandWrittenTexts)
{
    const struct {
        const char *path; // the case, run with "-c -h H" or "-f -h H"
        bool f77;
        std::string header, rtype, name;
        std::vector<Arg> args;
    } rows[] = {
        {"cdef/empty_table.case", false, "ready.h", "int", "ready", {}},
        {"cdef/value_args.case", false, "mix.h", "float", "mix",
         {{"int", false, "n"}, {"F77_LOGICAL", false, "on"}, {"void", true, "buf"}}},
        {"cdef/void_return.case", false, "clear.h", "void", "clear",
         {{"F77_INTEGER", true, "buf"}, {"int", false, "n"}}},
        {"f77def/empty_table_return.case", true, "tick.h", "F77_INTEGER", "tick", {}},
        {"f77def/value_arguments.case", true, "scale.h", "int", "scale",
         {{"float", false, "f"}, {"F77_POINTER", false, "p"}, {"F77_LOGICAL", true, "ok"}}},
        {"f77def/void_return_align.case", true, "put.h", "void", "put",
         {{"F77_REAL", true, "a"}, {"int", false, "n"}}},
    };
    const std::filesystem::path root = CASES_DIR;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        case_file::Case c = case_file::load_case(root, root / row.path);
        std::string source, header;
        if (row.f77) {
            std::string guard = row.header;
            guard[guard.size() - 2] = '_';
            source = expect::f77_source(row.rtype, row.name, row.args);
            header = expect::guard_open(guard) + expect::f77_header(row.rtype, row.name, row.args) +
                     expect::guard_close(guard);
        } else {
            source = expect::cdef_source(row.rtype, row.name, row.args);
            header = expect::cdef_header(row.name);
        }
        EXPECT_EQ(visible(section(c, "stdout")),
                  visible(expect::prolog() + expect::banners(row.name, source)));
        EXPECT_EQ(visible(section(c, "expect-file", row.header)), visible(header));
    }
}

} // namespace
