// libFuzzer target: one whole brastel run, in-process, on the fuzzed bytes.
//
// Byte 0 chooses the command line, byte 1 the length of the fragment; the
// fragment's bytes follow, and the rest is the input makefile.
//
//   bit 0  the input makefile on standard input ("stdin", or the operand
//          /dev/stdin when an output operand follows), else the operand in.mk
//   bit 1  the output on standard output (a file for the run), else out.mk
//
// Every run must succeed, and the makefile written must hold exactly the banner,
// the leading '#' lines of the input, the whole fragment and the rest of the
// input: nothing lost, nothing added, nothing reordered.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brastel.h"

namespace {

std::string work_dir;
int work_fd = -1, home_fd = -1; // the working folder, the folder libFuzzer runs in

void remove_work_dir()
{
    if (fchdir(work_fd) == 0)
        for (const char *n : {"plat.make", "in.mk", "out.mk", "stdout.mk"})
            unlink(n);
    if (chdir("/") == 0)
        rmdir(work_dir.c_str());
}

// Runs happen in a temporary working folder; libFuzzer's own paths are
// relative to the folder it was started in.
void enter_work_dir(bool in)
{
    if (fchdir(in ? work_fd : home_fd) != 0) {
        perror("brastel fuzzer: working folder");
        abort();
    }
}

void write_all(const char *path, const uint8_t *data, size_t size)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        perror(path);
        abort();
    }
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n <= 0) {
            perror(path);
            abort();
        }
        data += n;
        size -= (size_t)n;
    }
    close(fd);
}

std::string read_all(const char *path)
{
    std::string s;
    FILE *f = fopen(path, "rb");
    if (!f)
        return s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

// The makefile brastel must write: the leading lines that begin with '#'
// stand before the fragment, everything from the first other line after it.
std::string expected(const std::string &frag, const std::string &in, const char *in_name,
                     const char *out_name)
{
    size_t i = 0;
    bool line_start = true;
    while (i < in.size()) {
        char c = in[i];
        if (line_start && c != '#')
            break;
        i++;
        line_start = c == '\n';
    }
    return std::string("# DO NOT MODIFY THIS MAKEFILE.\n"
                       "# It was generated automatically by brastel\n"
                       "# from input file ") +
           in_name + " and writing to " + out_name + ".\n#\n" + in.substr(0, i) + frag +
           in.substr(i);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const char *base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/brastel-fuzz-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    home_fd = open(".", O_RDONLY | O_DIRECTORY);
    if (!mkdtemp(buf.data()) || home_fd < 0 ||
        (work_fd = open(buf.data(), O_RDONLY | O_DIRECTORY)) < 0) {
        perror("brastel fuzzer: working folder");
        abort();
    }
    work_dir = buf.data();
    atexit(remove_work_dir);
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd < 0 || dup2(null_fd, 1) < 0) {
        perror("brastel fuzzer: /dev/null");
        abort();
    }
    close(null_fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    enter_work_dir(true);
    uint8_t flags = size > 0 ? data[0] : 0;
    size_t frag_len = size > 1 ? data[1] : 0;
    size_t pos = size < 2 ? size : 2;
    if (frag_len > size - pos)
        frag_len = size - pos;
    std::string frag((const char *)data + pos, frag_len);
    std::string in((const char *)data + pos + frag_len, size - pos - frag_len);
    write_all("plat.make", (const uint8_t *)frag.data(), frag.size());
    write_all("in.mk", (const uint8_t *)in.data(), in.size());

    // Standard output goes to a file for the run, so that it can be checked too.
    bool use_stdin = flags & 1, use_stdout = flags & 2;
    std::vector<std::string> args = {"brastel", "plat"};
    const char *in_name = "in.mk", *out_name = "out.mk";
    if (use_stdin) {
        if (!freopen("in.mk", "r", stdin)) {
            perror("brastel fuzzer: stdin");
            abort();
        }
        in_name = use_stdout ? "stdin" : "/dev/stdin";
    }
    if (!use_stdin || !use_stdout)
        args.push_back(in_name);
    if (use_stdout) {
        out_name = "stdout";
        int fd = open("stdout.mk", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 1) < 0) {
            perror("brastel fuzzer: stdout.mk");
            abort();
        }
        close(fd);
    } else {
        args.push_back(out_name);
    }
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int status = brastel_run((int)args.size(), argv.data());
    fflush(stderr);
    if (use_stdout) {
        fflush(stdout);
        int fd = open("/dev/null", O_WRONLY);
        if (fd < 0 || dup2(fd, 1) < 0) {
            perror("brastel fuzzer: /dev/null");
            abort();
        }
        close(fd);
    }
    if (status != 0) {
        fprintf(stderr, "brastel fuzzer: exit status %d\n", status);
        abort();
    }
    std::string got = read_all(use_stdout ? "stdout.mk" : "out.mk");
    if (got != expected(frag, in, in_name, out_name)) {
        fprintf(stderr, "brastel fuzzer: the output differs from the assembled makefile\n");
        abort();
    }
    enter_work_dir(false);
    return 0;
}
