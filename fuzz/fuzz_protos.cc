// libFuzzer target: one whole tarnvox-protos run, in-process, on the fuzzed
// bytes taken as a fixed-form or free-form source, and the prototypes it
// writes through tarnvox -f.
//
// Byte 0 chooses the command line; the rest is the source src/a.f (or
// src/a.f90), or, with bit 4, the source up to the first NUL byte and
// after it the file src/inc.h that the source may INCLUDE, or, with bit 6,
// a second source src/m.f90 that the first may USE (a module of kinds).
// The folder in the source's name puts a '/' into every place that the
// prototypes' comments give.
//
//   bit 0  --strlen-char1
//   bit 1  --integer-8
//   bit 2  -s s.f
//   bit 3  -i i.h
//   bit 4  an INCLUDE file inc.h
//   bit 5  the free form: the source is src/a.f90 (with bit 7, src/a.f
//          read with --free-form)
//   bit 6  a second source src/m.f90, before the first on the command line
//   bit 7  without bit 5: --fixed-form
//
// A run must end with 0 (written) or 1 (an error in the source): 2 would
// be a wrong command line, which this one never is. After 1 no output file
// exists. After 0 the prototypes file holds only comments and prototypes,
// tarnvox -f accepts every prototype in it without an error, and the
// shims file has no line longer than 72 columns.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_work.h"
#include "lex.h"
#include "protos.h"
#include "tarnvox.h"

using namespace fuzz_work;

namespace {

int run(int (*core)(int, char **), std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return core((int)args.size(), argv.data());
}

[[noreturn]] void fault(const char *what)
{
    fprintf(stderr, "protos fuzzer: %s\n", what);
    fflush(stderr);
    abort();
}

} // namespace

// Removes the folder src/ of the working folder, which the working
// folder's own removal at the exit (registered before this) leaves.
void remove_src()
{
    enter_work_dir(true);
    unlink("src/a.f");
    unlink("src/a.f90");
    unlink("src/m.f90");
    unlink("src/inc.h");
    rmdir("src");
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setup("protos");
    atexit(remove_src);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint8_t flags = size > 0 ? data[0] : 0;
    const uint8_t *text = size > 0 ? data + 1 : data;
    size_t text_size = size > 0 ? size - 1 : 0;
    // The run's files are named relative to the working folder; libFuzzer's
    // own paths are relative to its folder, which each input returns to.
    enter_work_dir(true);
    remove_files();
    mkdir("src", 0755);
    unlink("src/inc.h");
    unlink("src/a.f");
    unlink("src/a.f90");
    unlink("src/m.f90");
    size_t src_size = text_size;
    const char *second = (flags & 16) ? "src/inc.h" : (flags & 64) ? "src/m.f90" : nullptr;
    if (second) {
        const void *nul = memchr(text, 0, text_size);
        if (nul) {
            src_size = (size_t)((const uint8_t *)nul - text);
            write_all(second, text + src_size + 1, text_size - src_size - 1);
        } else {
            second = nullptr;
        }
    }
    bool free90 = (flags & 32) && !(flags & 128);
    const char *source = free90 ? "src/a.f90" : "src/a.f";
    write_all(source, text, src_size);

    std::vector<std::string> args = {"tarnvox-protos", "-o", "p.proto"};
    if (flags & 1)
        args.push_back("--strlen-char1");
    if (flags & 2)
        args.push_back("--integer-8");
    if (flags & 4)
        args.insert(args.end(), {"-s", "s.f"});
    if (flags & 8)
        args.insert(args.end(), {"-i", "i.h"});
    if ((flags & 32) && (flags & 128))
        args.push_back("--free-form");
    else if (flags & 128)
        args.push_back("--fixed-form");
    if (second && (flags & 64) && !(flags & 16))
        args.push_back("src/m.f90");
    args.push_back(source);

    // The skips and the summary go to standard error: not to libFuzzer's.
    int saved = dup(2);
    int null = open("/dev/null", O_WRONLY);
    if (saved < 0 || null < 0 || dup2(null, 2) < 0)
        die("protos fuzzer: standard error");
    close(null);
    int status = run(protos_main, args);
    int tv = 0;
    std::string protos = read_all("p.proto");
    if (status == 0) {
        tv = run(tarnvox_run, {"tarnvox", "-f", "-i", "p.proto", "-o", "/dev/null", "-h",
                               "/dev/null"});
        lex_reset();
    }
    dup2(saved, 2);
    close(saved);

    if (status != 0 && status != 1)
        fault("exit status neither 0 nor 1");
    if (status == 1) {
        if (access("p.proto", F_OK) == 0 || access("s.f", F_OK) == 0 || access("i.h", F_OK) == 0)
            fault("an output file after an error");
        enter_work_dir(false);
        return 0;
    }
    if (tv != 0)
        fault("tarnvox -f refused the prototypes written");
    size_t b = 0;
    while (b < protos.size()) {
        size_t e = protos.find('\n', b);
        if (e == std::string::npos)
            fault("prototypes file without a final newline");
        std::string line = protos.substr(b, e - b);
        bool comment = line.compare(0, 3, "/* ") == 0 && line.size() >= 6 &&
                       line.compare(line.size() - 3, 3, " */") == 0;
        bool proto = line.size() >= 2 && line.compare(line.size() - 2, 2, ");") == 0;
        if (!comment && !proto)
            fault("a line that is neither a comment nor a prototype");
        b = e + 1;
    }
    if (flags & 4) {
        std::string shims = read_all("s.f");
        size_t p = 0;
        while (p < shims.size()) {
            size_t e = shims.find('\n', p);
            if (e == std::string::npos || e - p > 72)
                fault("a shim line past column 72");
            p = e + 1;
        }
    }
    enter_work_dir(false);
    return 0;
}
