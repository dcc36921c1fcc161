// libFuzzer target: one whole tarnvox run, in-process, on the fuzzed bytes.
//
// The first byte chooses the command line; the rest is the prototype input,
// written to a file of the working folder and named with -i.
//
//   bit 0  -f (set) or -c
//   bit 1  -m: one wr_NAME.c per prototype, in the working folder
//   bit 2  YYDEBUG=1: the parse trace on standard output
//   bit 3  -h hdr.h (a real header file, guarded in -f mode) or no -h
//   bit 4  -o /dev/null or the wrapper source on standard output
//
// Runs take place in a temporary working folder, removed at the exit.
// Standard output is the null device for the whole process, so the trace and
// the wrapper source written there cost no terminal. A run may end with 0 or
// 255 only: the input file is always readable, so 2 is a fault, and so is
// anything that escapes tarnvox_run.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_work.h"
#include "lex.h"
#include "tarnvox.h"

using namespace fuzz_work;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setup("tarnvox");
    // tarnvox writes each message as it goes; a buffer saves a system call
    // per message (libFuzzer and the sanitizers report through their own
    // descriptors).
    setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint8_t flags = size > 0 ? data[0] : 0;
    const uint8_t *text = size > 0 ? data + 1 : data;
    size_t text_size = size > 0 ? size - 1 : 0;
    bool f77 = flags & 1, multiple = flags & 2, trace = flags & 4, header = flags & 8,
         out_null = flags & 16;
    // Only -m needs the working folder as the current one; the other runs
    // name their files by absolute paths.
    if (multiple)
        enter_work_dir(true);
    const std::string in_path = work_dir + "/in.proto", hdr_path = work_dir + "/hdr.h";
    write_all(in_path.c_str(), text, text_size);

    std::vector<std::string> args = {"tarnvox", f77 ? "-f" : "-c", "-i", in_path};
    if (multiple)
        args.push_back("-m");
    if (header) {
        args.push_back("-h");
        args.push_back("hdr.h");
        if (!multiple)
            args.back() = hdr_path;
    }
    if (out_null) {
        args.push_back("-o");
        args.push_back("/dev/null");
    }
    if (trace)
        setenv("YYDEBUG", "1", 1);
    else
        unsetenv("YYDEBUG");

    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int status = tarnvox_run((int)args.size(), argv.data());
    // The run keeps its identifier texts until the next run starts; release
    // them now, so that every allocation of a run is freed within it and
    // libFuzzer's leak check has nothing to re-run an input for.
    lex_reset();

    if (status != 0 && status != 255) {
        fprintf(stderr, "tarnvox fuzzer: exit status %d\n", status);
        fflush(stderr);
        abort();
    }
    // A clean -f run with a named header closes its guard last.
    if (status == 0 && f77 && header) {
        std::string h = read_all(hdr_path.c_str());
        std::string guard = multiple ? "hdr.h" : hdr_path;
        for (char &c : guard)
            if (!isalnum((unsigned char)c) && c != '_')
                c = '_';
        const std::string tail = "#endif /* " + guard + " */\n";
        if (h.size() < tail.size() || h.compare(h.size() - tail.size(), tail.size(), tail) != 0) {
            fprintf(stderr, "tarnvox fuzzer: header guard not closed\n");
            fflush(stderr);
            abort();
        }
    }
    if (multiple) {
        remove_files("wr_");
        enter_work_dir(false);
    }
    return 0;
}
