// Large-input runs of the brastel binary: the assembled makefile must come out
// byte for byte for inputs far larger than any stream buffer, and a write
// failure in the middle of a copy must be reported by the routine that hit it.
//
// BRASTEL_PATH is the absolute path of the built brastel binary (a string
// literal given on the compiler's command line).

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "harness.h"

#ifndef BRASTEL_PATH
#error "BRASTEL_PATH must be defined as the path of the brastel binary"
#endif

namespace {

namespace fs = std::filesystem;
using harness::read_file;
using harness::write_file;

constexpr std::size_t kMiB = 1024 * 1024;

// Runs brastel with the given operands in `dir`. Standard input comes from
// `stdin_path` (relative to `dir`, or absolute); standard output goes to
// `stdout_path` when it is given, else it is captured.
harness::Result run_brastel(const harness::TempDir& dir, const std::vector<std::string>& operands,
                            const std::string& stdin_path = "/dev/null",
                            const std::string& stdout_path = "") {
  harness::Run r;
  r.args = operands;
  r.cwd = dir.path;
  r.in = harness::In::Path;
  r.in_path = stdin_path.empty() || stdin_path[0] == '/' ? stdin_path
                                                          : (dir.path / stdin_path).string();
  if (!stdout_path.empty()) {
    r.out = harness::Out::Path;
    r.out_path = stdout_path;
  }
  return harness::run(BRASTEL_PATH, r);
}

// Deterministic byte source, so that a failing run can be repeated exactly.
class Bytes {
 public:
  explicit Bytes(std::uint64_t seed) : state_(seed) {}
  unsigned char next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<unsigned char>(state_ >> 24);
  }

 private:
  std::uint64_t state_;
};

// Every byte value once, in order, then pseudo-random bytes up to `size`.
std::string all_bytes_then_random(std::size_t size, std::uint64_t seed) {
  std::string s;
  s.reserve(size);
  for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
  Bytes gen(seed);
  while (s.size() < size) s.push_back(static_cast<char>(gen.next()));
  s.resize(size);
  return s;
}

// A block of comment lines of at least `size` bytes: every line has '#' in its
// first column and ends in a line feed; between them any byte but the line
// feed, every such byte value in the first line.
std::string comment_block(std::size_t size, std::uint64_t seed) {
  std::string s;
  s.reserve(size + 512);
  s.push_back('#');
  for (int b = 0; b < 256; ++b) {
    if (b != '\n') s.push_back(static_cast<char>(b));
  }
  s.push_back('\n');
  Bytes gen(seed);
  while (s.size() < size) {
    s.push_back('#');
    std::size_t len = gen.next() % 200;
    for (std::size_t i = 0; i < len; ++i) {
      unsigned char c = gen.next();
      if (c == '\n') c = '\r';
      s.push_back(static_cast<char>(c));
    }
    s.push_back('\n');
  }
  return s;
}

std::string banner(const std::string& input_name, const std::string& output_name) {
  return "# DO NOT MODIFY THIS MAKEFILE.\n"
         "# It was generated automatically by brastel\n"
         "# from input file " + input_name + " and writing to " + output_name + ".\n"
         "#\n";
}

// A short, printable excerpt of `s` from `pos` on.
std::string excerpt(const std::string& s, std::size_t pos) {
  std::ostringstream out;
  out << '"';
  for (std::size_t i = pos; i < s.size() && i < pos + 40; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
      out << static_cast<char>(c);
    } else {
      static const char hex[] = "0123456789abcdef";
      out << "\\x" << hex[c >> 4] << hex[c & 15];
    }
  }
  out << '"';
  if (pos + 40 < s.size()) out << "...";
  return out.str();
}

// Compares byte strings that may be very large without printing them whole:
// a failure names the sizes, the first differing offset and what follows it.
::testing::AssertionResult same_bytes(const std::string& expected, const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
  return ::testing::AssertionFailure()
         << "expected " << expected.size() << " bytes, got " << actual.size()
         << "; first difference at offset " << i << ": expected " << excerpt(expected, i)
         << ", got " << excerpt(actual, i);
}

// The pieces of one large assembly: a comment block of about 1 MiB at the top
// of a 5 MiB input, a 1 MiB fragment, and the rest of the input, which begins
// with a blank before a '#' (so the comment block ends there) and then holds
// every byte value, line feeds and '#' after them included.
struct BigMakefile {
  std::string comments;
  std::string rest;
  std::string fragment;

  BigMakefile() {
    comments = comment_block(1 * kMiB, 0x9e3779b97f4a7c15ULL);
    const std::string first_line = " # not a comment: indented\n";
    rest = first_line + all_bytes_then_random(5 * kMiB - comments.size() - first_line.size(),
                                              0x2545f4914f6cdd1dULL);
    fragment = all_bytes_then_random(1 * kMiB, 0xd1b54a32d192ed03ULL);
  }
  std::string input() const { return comments + rest; }
};

TEST(BrastelBig, AssemblesLargeFilesByteForByte) {
  const BigMakefile mk;
  ASSERT_EQ(mk.input().size(), 5 * kMiB);
  harness::TempDir dir;
  write_file(dir.path / "plat.make", mk.fragment);
  write_file(dir.path / "in.mk", mk.input());

  harness::Result r = run_brastel(dir, {"plat", "in.mk", "out.mk"});
  ASSERT_TRUE(r.exited) << "brastel was killed by signal " << r.signal;
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(same_bytes("", r.err));
  EXPECT_TRUE(same_bytes("", r.out));
  ASSERT_TRUE(fs::exists(dir.path / "out.mk")) << "no output file was written";
  EXPECT_TRUE(same_bytes(banner("in.mk", "out.mk") + mk.comments + mk.fragment + mk.rest,
                         read_file(dir.path / "out.mk")));
  // The inputs are only read.
  EXPECT_TRUE(same_bytes(mk.fragment, read_file(dir.path / "plat.make")));
  EXPECT_TRUE(same_bytes(mk.input(), read_file(dir.path / "in.mk")));
}

TEST(BrastelBig, AssemblesLargeStandardStreamsByteForByte) {
  const BigMakefile mk;
  harness::TempDir dir;
  write_file(dir.path / "plat.make", mk.fragment);
  write_file(dir.path / "in.mk", mk.input());

  harness::Result r = run_brastel(dir, {"plat"}, "in.mk");
  ASSERT_TRUE(r.exited) << "brastel was killed by signal " << r.signal;
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(same_bytes("", r.err));
  EXPECT_TRUE(same_bytes(banner("stdin", "stdout") + mk.comments + mk.fragment + mk.rest, r.out));
}

// Large inputs written to a full device: a stream buffer fills while the
// input is copied, and the failing character write is reported by the
// routine that was copying.
TEST(BrastelBig, FullDeviceReportedByTheCopyingRoutine) {
  struct Row {
    const char* name;
    std::string input;  // in.mk
    bool on_stdout;     // no output operand: standard output is the full device
    const char* err;
  };
  const Row rows[] = {
      {"no comment block, output file", "all: prog\n" + all_bytes_then_random(6 * kMiB, 42),
       false, "Unable to putc in copy_file!\n"},
      {"no comment block, standard output", "all: prog\n" + all_bytes_then_random(6 * kMiB, 43),
       true, "Unable to putc in copy_file!\n"},
      {"a comment block of several MiB", comment_block(6 * kMiB, 44) + "all: prog\n", false,
       "Unable to putc in scan_comments!\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    harness::TempDir dir;
    write_file(dir.path / "plat.make", "CC = cc\n");
    write_file(dir.path / "in.mk", row.input);
    harness::Result r = row.on_stdout
                            ? run_brastel(dir, {"plat", "in.mk"}, "/dev/null", "/dev/full")
                            : run_brastel(dir, {"plat", "in.mk", "/dev/full"});
    ASSERT_TRUE(r.exited) << "brastel was killed by signal " << r.signal;
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(same_bytes(row.err, r.err));
    if (!row.on_stdout) {
      EXPECT_TRUE(same_bytes("", r.out));
    }
  }
}

}  // namespace
