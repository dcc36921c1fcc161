// What both fuzz targets need around a run: a temporary working folder,
// removed at the exit, with libFuzzer's own folder to go back to; standard
// output pointed at a file or the null device; whole-file reads and writes
// that abort on failure, since a fuzzer that cannot set up its run has
// nothing to report.
#ifndef FUZZ_WORK_H
#define FUZZ_WORK_H

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz_work {

inline std::string work_dir;
inline int work_fd = -1, home_fd = -1; // the working folder, the folder libFuzzer runs in

[[noreturn]] inline void die(const char *what)
{
    perror(what);
    abort();
}

// Removes the files of the current folder: all of them, or those whose
// names begin with `prefix`.
inline void remove_files(const char *prefix = "")
{
    DIR *d = opendir(".");
    if (!d)
        return;
    std::vector<std::string> names;
    while (struct dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != ".." && n.rfind(prefix, 0) == 0)
            names.push_back(n);
    }
    closedir(d);
    for (const auto &n : names)
        unlink(n.c_str());
}

inline void remove_work_dir()
{
    if (fchdir(work_fd) == 0)
        remove_files();
    if (chdir("/") == 0)
        rmdir(work_dir.c_str());
}

// Points standard output at `path`, opened for writing.
inline void stdout_to(const char *path)
{
    fflush(stdout);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 1) < 0)
        die(path);
    close(fd);
}

// Makes the working folder (under TMPDIR, named after `tool`) and sends
// standard output to the null device.
inline void setup(const char *tool)
{
    const char *base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/" + tool + "-fuzz-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    home_fd = open(".", O_RDONLY | O_DIRECTORY);
    if (!mkdtemp(buf.data()) || home_fd < 0 ||
        (work_fd = open(buf.data(), O_RDONLY | O_DIRECTORY)) < 0)
        die("fuzzer: working folder");
    work_dir = buf.data();
    atexit(remove_work_dir);
    stdout_to("/dev/null");
}

// Runs take place in the working folder; libFuzzer's own paths are relative
// to the folder it was started in.
inline void enter_work_dir(bool in)
{
    if (fchdir(in ? work_fd : home_fd) != 0)
        die("fuzzer: working folder");
}

inline void write_all(const char *path, const uint8_t *data, size_t size)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        die(path);
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n <= 0)
            die(path);
        data += n;
        size -= (size_t)n;
    }
    close(fd);
}

inline std::string read_all(const char *path)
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

} // namespace fuzz_work

#endif
