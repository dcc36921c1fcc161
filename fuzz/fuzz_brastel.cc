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
#include "fuzz_work.h"

namespace {

using namespace fuzz_work;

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
    setup("brastel");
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
        stdout_to("stdout.mk");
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
        stdout_to("/dev/null");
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
