// measure: runs one command and prints its wall time and peak memory.
//
//     measure [-C DIR] [-i FILE] [-o FILE] [-e FILE] -- PROGRAM [ARG...]
//
// Prints one line on standard output: "SECONDS MAXRSS_KIB STATUS USER SYS",
// where SECONDS is the wall time from just before the fork to the return of
// wait4, MAXRSS_KIB the child's ru_maxrss, STATUS its exit status (128 + the
// signal number when a signal ended it), USER and SYS the CPU seconds it
// spent in user space and in the kernel. The child changes to DIR, then
// takes its standard input from FILE (-i) and sends its standard output (-o)
// and standard error (-e) to FILE, created or emptied, as a shell
// redirection would; that work is part of the time, like a program's own
// opening of its files. PROGRAM is looked up in PATH.
//
// Linux folds the parent's memory high-water mark into the child's
// ru_maxrss at exec, so this program is linked statically and uses no more
// than the C library: its own few hundred KiB are then the floor of every
// figure it reports, well below any program it measures.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void usage()
{
    fprintf(stderr, "usage: measure [-C DIR] [-i FILE] [-o FILE] [-e FILE] -- PROGRAM [ARG...]\n");
    exit(2);
}

// In the child: opens `name` onto descriptor `fd`, or ends the child.
void redirect(int fd, const char *name, int flags)
{
    int f = open(name, flags | O_CLOEXEC, 0666);
    if (f < 0 || dup2(f, fd) < 0) {
        dprintf(2, "measure: %s: %s\n", name, strerror(errno));
        _exit(127);
    }
    close(f);
}

double seconds(const timespec &t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double seconds(const timeval &t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const char *dir = nullptr, *in = nullptr, *out = nullptr, *err = nullptr;
    int i = 1;
    for (; i < argc; i++) {
        const char *a = argv[i];
        if (!strcmp(a, "--")) {
            i++;
            break;
        }
        if (i + 1 >= argc)
            usage();
        if (!strcmp(a, "-C"))
            dir = argv[++i];
        else if (!strcmp(a, "-i"))
            in = argv[++i];
        else if (!strcmp(a, "-o"))
            out = argv[++i];
        else if (!strcmp(a, "-e"))
            err = argv[++i];
        else
            usage();
    }
    if (i >= argc)
        usage();
    char **cmd = argv + i;

    fflush(stdout);
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = fork();
    if (pid < 0) {
        perror("measure: fork");
        return 2;
    }
    if (pid == 0) {
        if (dir && chdir(dir) != 0) {
            dprintf(2, "measure: %s: %s\n", dir, strerror(errno));
            _exit(127);
        }
        if (in)
            redirect(0, in, O_RDONLY);
        if (out)
            redirect(1, out, O_WRONLY | O_CREAT | O_TRUNC);
        if (err)
            redirect(2, err, O_WRONLY | O_CREAT | O_TRUNC);
        execvp(cmd[0], cmd);
        dprintf(2, "measure: %s: %s\n", cmd[0], strerror(errno));
        _exit(127);
    }
    int status;
    rusage usage_of_child;
    while (wait4(pid, &status, 0, &usage_of_child) < 0) {
        if (errno != EINTR) {
            perror("measure: wait4");
            return 2;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    printf("%.6f %ld %d %.6f %.6f\n", seconds(end) - seconds(start), usage_of_child.ru_maxrss, code,
           seconds(usage_of_child.ru_utime), seconds(usage_of_child.ru_stime));
    return 0;
}
