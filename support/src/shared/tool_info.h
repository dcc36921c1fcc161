// The --help and --version answers both programs give when that is their
// only argument: the text goes to standard output, checked to the last byte.
#ifndef TOOL_INFO_H
#define TOOL_INFO_H

#include <cerrno>
#include <cstdio>
#include <cstring>

// The project's version, given by the build (the fuzzers, built apart, do
// not give it).
#ifndef TARNVOX_VERSION
#define TARNVOX_VERSION "unknown"
#endif

// "--help" or "--version" as the only argument: the text to print, else
// null, and the command line is the tool's own.
inline const char *tool_info_text(int argc, char **argv, const char *usage, const char *version)
{
    if (argc != 2)
        return nullptr;
    if (strcmp(argv[1], "--help") == 0)
        return usage;
    if (strcmp(argv[1], "--version") == 0)
        return version;
    return nullptr;
}

// Writes text to standard output and flushes it: 0, or the error number of
// the write that failed.
inline int tool_info_write(const char *text)
{
    errno = 0;
    bool ok = fputs(text, stdout) != EOF;
    ok = fflush(stdout) == 0 && ok && !ferror(stdout);
    int err = ok ? 0 : (errno ? errno : EIO);
    clearerr(stdout);
    return err;
}

#endif
