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

#include "tarnvox.h"

namespace {

std::string work_dir;
int work_fd = -1, home_fd = -1; // the working folder, the folder libFuzzer runs in

void remove_work_files(bool all)
{
    DIR *d = opendir(".");
    if (!d)
        return;
    std::vector<std::string> names;
    while (struct dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..")
            continue;
        if (all || n.rfind("wr_", 0) == 0)
            names.push_back(n);
    }
    closedir(d);
    for (const auto &n : names)
        unlink(n.c_str());
}

void remove_work_dir()
{
    if (fchdir(work_fd) == 0)
        remove_work_files(true);
    if (chdir("/") == 0)
        rmdir(work_dir.c_str());
}

// Runs happen in the working folder; libFuzzer's own paths are relative to
// the folder it was started in.
void enter_work_dir(bool in)
{
    if (fchdir(in ? work_fd : home_fd) != 0) {
        perror("tarnvox fuzzer: working folder");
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const char *base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tarnvox-fuzz-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    home_fd = open(".", O_RDONLY | O_DIRECTORY);
    if (!mkdtemp(buf.data()) || home_fd < 0 ||
        (work_fd = open(buf.data(), O_RDONLY | O_DIRECTORY)) < 0) {
        perror("tarnvox fuzzer: working folder");
        abort();
    }
    work_dir = buf.data();
    atexit(remove_work_dir);
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd < 0 || dup2(null_fd, 1) < 0) {
        perror("tarnvox fuzzer: /dev/null");
        abort();
    }
    close(null_fd);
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
        remove_work_files(false);
        enter_work_dir(false);
    }
    return 0;
}
