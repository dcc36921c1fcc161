// Large-input runs of the brastel binary: the assembled makefile must come out
// byte for byte for inputs far larger than any stream buffer, and a write
// failure in the middle of a copy must be reported by the routine that hit it.
//
// BRASTEL_PATH is the absolute path of the built brastel binary (a string
// literal given on the compiler's command line).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#ifndef BRASTEL_PATH
#error "BRASTEL_PATH must be defined as the path of the brastel binary"
#endif

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1024 * 1024;

// A fresh, empty folder for one run; removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                       "/brastel_big_XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(), "mkdtemp " + tmpl);
    }
    path_ = buf.data();
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string at(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct RunResult {
  bool exited = false;  // ended through exit, not killed by a signal
  int status = -1;      // exit status when exited
  int signal = 0;       // terminating signal otherwise
  std::string out;      // standard output (empty when it went elsewhere)
  std::string err;      // standard error
};

// Runs brastel with the given operands in `dir`. Standard input comes from
// `stdin_path` (relative to `dir`, or absolute); standard output goes to
// `stdout_path` when it is given, else it is captured.
RunResult run_brastel(const TempDir& dir, const std::vector<std::string>& operands,
                      const std::string& stdin_path = "/dev/null",
                      const std::string& stdout_path = "") {
  // The captures live in a folder of their own, so that the run's folder
  // holds nothing but the files of the run.
  TempDir captures;
  const std::string out_capture = captures.at("stdout");
  const std::string err_capture = captures.at("stderr");
  const std::string out_target = stdout_path.empty() ? out_capture : stdout_path;

  std::vector<std::string> args;
  args.push_back(BRASTEL_PATH);
  args.insert(args.end(), operands.begin(), operands.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Everything the child needs is prepared before the fork: between fork and
  // exec it only makes system calls.
  const char* cwd = dir.path().c_str();
  const char* in_name = stdin_path.c_str();
  const char* out_name = out_target.c_str();
  const char* err_name = err_capture.c_str();
  const bool out_is_device = !stdout_path.empty();

  pid_t pid = fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) {
    if (chdir(cwd) != 0) _exit(126);
    int in_fd = open(in_name, O_RDONLY);
    int out_fd = out_is_device ? open(out_name, O_WRONLY)
                               : open(out_name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err_fd = open(err_name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) _exit(126);
    if (dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0) _exit(126);
    if (in_fd > 2) close(in_fd);
    if (out_fd > 2 && out_fd != in_fd) close(out_fd);
    if (err_fd > 2 && err_fd != in_fd && err_fd != out_fd) close(err_fd);
    execv(argv[0], argv.data());
    _exit(127);
  }

  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
  }

  RunResult r;
  r.exited = WIFEXITED(wstatus);
  if (r.exited) r.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) r.signal = WTERMSIG(wstatus);
  if (stdout_path.empty()) {
    r.out = read_file(out_capture);
  }
  r.err = read_file(err_capture);
  return r;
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
  TempDir dir;
  write_file(dir.at("plat.make"), mk.fragment);
  write_file(dir.at("in.mk"), mk.input());

  RunResult r = run_brastel(dir, {"plat", "in.mk", "out.mk"});
  ASSERT_TRUE(r.exited) << "brastel was killed by signal " << r.signal;
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(same_bytes("", r.err));
  EXPECT_TRUE(same_bytes("", r.out));
  ASSERT_TRUE(fs::exists(dir.at("out.mk"))) << "no output file was written";
  EXPECT_TRUE(same_bytes(banner("in.mk", "out.mk") + mk.comments + mk.fragment + mk.rest,
                         read_file(dir.at("out.mk"))));
  // The inputs are only read.
  EXPECT_TRUE(same_bytes(mk.fragment, read_file(dir.at("plat.make"))));
  EXPECT_TRUE(same_bytes(mk.input(), read_file(dir.at("in.mk"))));
}

TEST(BrastelBig, AssemblesLargeStandardStreamsByteForByte) {
  const BigMakefile mk;
  TempDir dir;
  write_file(dir.at("plat.make"), mk.fragment);
  write_file(dir.at("in.mk"), mk.input());

  RunResult r = run_brastel(dir, {"plat"}, "in.mk");
  ASSERT_TRUE(r.exited) << "brastel was killed by signal " << r.signal;
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(same_bytes("", r.err));
  EXPECT_TRUE(same_bytes(banner("stdin", "stdout") + mk.comments + mk.fragment + mk.rest, r.out));
}

// A large input without a comment block, written to a full device: the
// stream's buffer fills while the input is copied, and the failing character
// write is reported by the copy.
TEST(BrastelBig, FullDeviceDuringCopyOfInput) {
  TempDir dir;
  write_file(dir.at("plat.make"), "CC = cc\n");
  write_file(dir.at("in.mk"), "all: prog\n" + all_bytes_then_random(6 * kMiB, 42));

  RunResult r = run_brastel(dir, {"plat", "in.mk", "/dev/full"});
  ASSERT_TRUE(r.exited) << "brastel was killed by signal " << r.signal;
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(same_bytes("Unable to putc in copy_file!\n", r.err));
  EXPECT_TRUE(same_bytes("", r.out));
}

// The same through standard output on the full device.
TEST(BrastelBig, FullDeviceOnStandardOutputDuringCopy) {
  TempDir dir;
  write_file(dir.at("plat.make"), "CC = cc\n");
  write_file(dir.at("in.mk"), "all: prog\n" + all_bytes_then_random(6 * kMiB, 43));

  RunResult r = run_brastel(dir, {"plat", "in.mk"}, "/dev/null", "/dev/full");
  ASSERT_TRUE(r.exited) << "brastel was killed by signal " << r.signal;
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(same_bytes("Unable to putc in copy_file!\n", r.err));
}

// A comment block of several MiB written to a full device: the failing
// character write happens while the comment lines are copied.
TEST(BrastelBig, FullDeviceDuringCommentBlock) {
  TempDir dir;
  write_file(dir.at("plat.make"), "CC = cc\n");
  write_file(dir.at("in.mk"), comment_block(6 * kMiB, 44) + "all: prog\n");

  RunResult r = run_brastel(dir, {"plat", "in.mk", "/dev/full"});
  ASSERT_TRUE(r.exited) << "brastel was killed by signal " << r.signal;
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(same_bytes("Unable to putc in scan_comments!\n", r.err));
  EXPECT_TRUE(same_bytes("", r.out));
}

}  // namespace
