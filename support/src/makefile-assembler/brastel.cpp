// brastel: assembles one platform's makefile from a banner, the leading
// comment lines of an input makefile, the platform's fragment file and the
// rest of the input makefile.
//
// The comment scan goes a character at a time with one character of
// push-back; everything after it is copied in blocks. Every write, the final
// flush and the close are checked: a makefile that lost bytes must not look
// like a good one to the build that runs us.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "brastel.h"
#include "std_fds.h"
#include "tool_info.h"

#define NAME_SIZE 1024      // room for the fragment name with its NUL
#define MAX_PLATFORM 1018   // longest platform operand: NAME_SIZE - ".make" - NUL

namespace {

struct brastel_exit {
    int status;
};

const char *out_name; // output operand, or "stdout": names it in write errors
FILE *opened[3];      // streams this run opened, closed at its end
int nopened;

// Reports an error and ends the run with status 1.
[[noreturn]] void fail(const char *fmt, const char *arg = nullptr)
{
    fprintf(stderr, fmt, arg);
    throw brastel_exit{1};
}

// The usage line, for a wrong number of operands.
void usage()
{
    fprintf(stderr, "brastel platform [input-file [output-file]]\n");
}

// A file that cannot be opened ends the run.
[[noreturn]] void file_error(const char *name)
{
    fail("Unable to open file %s.\n", name);
}

// A failed write of the output ends the run.
[[noreturn]] void write_error()
{
    fail("Unable to write file %s.\n", out_name);
}

// Opens a file the run closes at its end, or ends the run.
FILE *open_or_fail(const char *name, const char *mode)
{
    FILE *f = fopen(name, mode);
    if (!f)
        file_error(name);
    opened[nopened++] = f;
    return f;
}

// Copies every line from the top of `in` that has '#' in its first column;
// the first character of the first other line is pushed back.
void scan_comments(FILE *out, FILE *in, const char *in_name)
{
    bool line_start = true;
    int c;
    while ((c = getc(in)) != EOF) {
        if (line_start && c != '#') {
            if (ungetc(c, in) == EOF)
                fail("Unable to ungetc in scan_comments!\n");
            return;
        }
        if (putc(c, out) == EOF)
            fail("Unable to putc in scan_comments!\n");
        line_start = c == '\n';
    }
    if (ferror(in))
        fail("Unable to read file %s.\n", in_name);
}

// Lets the kernel copy what follows the stream position of `in` to `out`,
// when both are files it can copy between. Returns false, with `in` set to
// where the copy stopped, when it could not copy everything: the caller then
// copies the rest itself and meets any error there.
bool copy_in_kernel(FILE *out, FILE *in)
{
    off_t pos = ftello(in);
    if (pos < 0 || fflush(out) != 0)
        return false;
    off_t start = pos;
    for (;;) {
        ssize_t k = copy_file_range(fileno(in), &pos, fileno(out), nullptr, 1 << 30, 0);
        if (k == 0)
            break;
        if (k < 0) {
            if (errno == EINTR)
                continue;
            if (pos != start)
                fseeko(in, pos, SEEK_SET);
            return false;
        }
    }
    return fseeko(in, pos, SEEK_SET) == 0;
}

// Copies the rest of `in` to `out` in blocks.
void copy_file(FILE *out, FILE *in, const char *in_name)
{
    if (copy_in_kernel(out, in))
        return;
    static char buf[1 << 17];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0)
        if (fwrite(buf, 1, n, out) != n)
            fail("Unable to putc in copy_file!\n");
    if (ferror(in))
        fail("Unable to read file %s.\n", in_name);
}

// Closes what the run opened; checks the output's flush and close.
bool close_all(FILE *out)
{
    bool ok = true;
    if (out) {
        if (fflush(out) != 0 || ferror(out))
            ok = false;
        if (out == stdout)
            clearerr(stdout);
    }
    for (int i = 0; i < nopened; i++) {
        if (fclose(opened[i]) != 0 && opened[i] == out)
            ok = false;
    }
    nopened = 0;
    return ok;
}

// An output that is also the fragment or the input would be emptied before
// it is read, and the copy would then read back what it writes, growing the
// file until the disk is full. Such an output is refused before it is opened,
// so the file stays as it was.
void refuse_output_read(const char *out, FILE *frag, const char *frag_name, FILE *in,
                        const char *in_name)
{
    struct stat os;
    if (stat(out, &os) != 0 || !S_ISREG(os.st_mode))
        return;
    const struct {
        FILE *f;
        const char *name;
    } reads[] = {{frag, frag_name}, {in, in_name}};
    for (const auto &r : reads) {
        struct stat rs;
        if (fstat(fileno(r.f), &rs) == 0 && rs.st_dev == os.st_dev && rs.st_ino == os.st_ino) {
            fprintf(stderr, "Output file %s is also the input file %s.\n", out, r.name);
            throw brastel_exit{1};
        }
    }
}

// The answer to "--help" or "--version" given alone.
const char brastel_usage[] =
    "Usage: brastel platform [input-file [output-file]]\n"
    "       brastel --help | --version\n"
    "\n"
    "Writes the makefile of one platform: a banner, the leading '#' comment\n"
    "lines of input-file (default: standard input), the fragment platform.make,\n"
    "then the rest of input-file, to output-file (default: standard output).\n"
    "\n"
    "Exit status: 0; 1 after an error.\n";

// Writes the help or version text; a failed write is the run's error.
int brastel_info(const char *text)
{
    fill_closed_std_fds();
    if (tool_info_write(text) == 0)
        return 0;
    fprintf(stderr, "Unable to write file stdout.\n");
    return 1;
}

} // namespace

// Assembles the platform makefile from the command line; returns the status.
int brastel_run(int argc, char **argv)
{
    if (const char *info = tool_info_text(argc, argv, brastel_usage, "brastel " TARNVOX_VERSION "\n"))
        return brastel_info(info);
    fill_closed_std_fds();
    nopened = 0;
    clearerr(stdin);
    FILE *out = nullptr;
    int status = 0;
    try {
        int noperands = argc - 1;
        if (noperands < 1 || noperands > 3) {
            usage();
            throw brastel_exit{1};
        }
        const char *platform = argv[1];
        if (strlen(platform) > MAX_PLATFORM)
            fail("Platform name too long.\n");
        char frag_name[NAME_SIZE];
        snprintf(frag_name, sizeof frag_name, "%s.make", platform);

        FILE *frag = open_or_fail(frag_name, "r");
        const char *in_name = noperands >= 2 ? argv[2] : "stdin";
        FILE *in = noperands >= 2 ? open_or_fail(argv[2], "r") : stdin;
        out_name = noperands >= 3 ? argv[3] : "stdout";
        if (noperands >= 3)
            refuse_output_read(argv[3], frag, frag_name, in, in_name);
        out = noperands >= 3 ? open_or_fail(argv[3], "w") : stdout;

        if (fprintf(out, "# DO NOT MODIFY THIS MAKEFILE.\n") < 0 ||
            fprintf(out, "# It was generated automatically by brastel\n") < 0 ||
            fprintf(out, "# from input file %s and writing to %s.\n", in_name, out_name) < 0 ||
            fprintf(out, "#\n") < 0)
            write_error();

        scan_comments(out, in, in_name);
        copy_file(out, frag, frag_name);
        copy_file(out, in, in_name);
    } catch (const brastel_exit &e) {
        status = e.status;
    }
    if (!close_all(out) && status == 0) {
        fprintf(stderr, "Unable to write file %s.\n", out_name);
        status = 1;
    }
    return status;
}
