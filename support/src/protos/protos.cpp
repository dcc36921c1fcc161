// tarnvox-protos: reads Fortran sources in fixed form and in free form as a
// compiler's front end does and writes, for each external SUBROUTINE,
// FUNCTION and ENTRY, a
// prototype of tarnvox's language; with -s the subroutines through which
// C calls REAL, DOUBLE PRECISION and COMPLEX functions, with -i the C
// prototypes of the external names.
//
// A run reads its sources twice: a first, quiet pass keeps only the named
// constants of their modules (kinds.cpp), so that a USE resolves kinds
// whatever the order of the files. Then the run has two passes. The reader (lines, statements, program units)
// turns every routine of every source into a resolved routine: its name,
// the kind of its result and of every argument, or why it cannot be
// written. The writers then go over that list in order and make the three
// outputs as strings, which are written only when the whole run succeeded.
//
// The rooms: state.h (the vocabulary and the run state), text.cpp
// (messages, statement text, type keywords), declarations.cpp, units.cpp
// (program units and their statements), mapping.cpp (the routines' kinds
// in the prototypes file and in C), headers.cpp (the first statements of
// units), kinds.cpp (kinds by name), source.cpp (fixed-form lines, INCLUDE
// files, the sources), free.cpp (free-form lines), output.cpp (the three texts), files.cpp (writing them whole),
// and this file: the command line and the run.

#include "protos.h"
#include "state.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "std_fds.h"

#ifndef TARNVOX_VERSION
#define TARNVOX_VERSION "unknown"
#endif

namespace protos {

Run R;

// ---------------------------------------------------------------------
// Command line

const char usage_text[] =
    "Usage: tarnvox-protos [-o FILE] [-s SHIMS.f] [-i INTERFACES.h] [-I DIR]...\n"
    "                      [--only NAME,...] [--strlen-char1] [--integer-8]\n"
    "                      [--keep-going] [--free-form | --fixed-form] FILE...\n"
    "\n"
    "Reads Fortran sources in fixed form and in free form (.f90, .f95, .f03,\n"
    ".f08, .f18, in any case) and writes the tarnvox prototypes of their\n"
    "external SUBROUTINEs, FUNCTIONs and ENTRYs. What cannot be expressed is\n"
    "skipped, with a comment in the output and a line on standard error.\n"
    "\n"
    "  -o FILE          the prototypes (default: standard output)\n"
    "  -s SHIMS.f       the subroutines through which C calls REAL, DOUBLE\n"
    "                   PRECISION and COMPLEX functions (without it, those are\n"
    "                   skipped)\n"
    "  -i INTERFACES.h  the C prototypes of the routines' external names\n"
    "  -I DIR           a folder to search for INCLUDE files\n"
    "  --only NAME,...  only these routines (and their shims)\n"
    "  --strlen-char1   no length argument for CHARACTER*1 arguments\n"
    "  --integer-8      sources compiled with -fdefault-integer-8\n"
    "  --keep-going     leave out the routines of a source that cannot be read\n"
    "                   and go on with the next one\n"
    "  --free-form      read every source in free form\n"
    "  --fixed-form     read every source in fixed form\n"
    "  --help           this text\n"
    "  --version        the version\n"
    "\n"
    "Exit status: 0; 1 for an error in a source (without --keep-going) or a\n"
    "file that cannot be written (no output is then written); 2 for a wrong\n"
    "command line.\n";

// Tells a wrong command line and returns its status, 2.
int usage_error(const std::string &msg)
{
    put_err("tarnvox-protos: " + msg);
    put_err("Try 'tarnvox-protos --help'.");
    return 2;
}

// The run's last line: routines, files, written, skipped by reason.
std::string summary(const Outputs &o)
{
    std::string sum = "tarnvox-protos: " + with_commas(o.seen) +
                      (o.seen == 1 ? " routine" : " routines") + " in " + with_commas(R.inputs) +
                      (R.inputs == 1 ? " file" : " files") + ": " + with_commas(o.written) +
                      " written, " + with_commas(o.skipped) + " skipped";
    if (o.skipped) {
        std::string parts;
        for (int k = 0; k < S_COUNT; k++)
            if (o.by_reason[k])
                parts += (parts.empty() ? "" : ", ") + with_commas(o.by_reason[k]) + " " +
                         skip_words[k];
        sum += " (" + parts + ")";
    }
    return sum;
}

// Reads --only's value, names separated by commas, into the run state.
// Returns -1 to go on, or 2 for an empty name.
int read_only_names(const std::string &value)
{
    size_t b = 0;
    while (b <= value.size()) {
        size_t c = value.find(',', b);
        if (c == std::string::npos)
            c = value.size();
        if (c == b)
            return usage_error("--only needs names separated by commas");
        R.only.push_back(upper(value.substr(b, c - b)));
        b = c + 1;
    }
    return -1;
}

// Stores the value of an option that takes one (-o, -s, -i, -I, --only).
// Returns -1 to go on, or the status to end with.
int set_option(const std::string &opt, const std::string &value)
{
    if (opt == "-o")
        R.out_file = value;
    else if (opt == "-s")
        R.shim_file = value;
    else if (opt == "-i")
        R.iface_file = value;
    else if (opt == "-I")
        R.include_dirs.push_back(value);
    else
        return read_only_names(value);
    return -1;
}

// Reads the option argv[i], which may take the next argument as its value
// (moving i past it). Returns -1 to go on, or the status to end with
// (--help, --version, a wrong option).
int read_option(int argc, char **argv, int &i)
{
    std::string a = argv[i];
    if (a == "--help")
        return write_stdout(usage_text) ? 0 : 1;
    if (a == "--version")
        return write_stdout(std::string("tarnvox-protos ") + TARNVOX_VERSION + "\n") ? 0 : 1;
    if (a == "--strlen-char1") {
        R.strlen_char1 = true;
        return -1;
    }
    if (a == "--integer-8") {
        R.integer8 = true;
        return -1;
    }
    if (a == "--keep-going") {
        R.keep_going = true;
        return -1;
    }
    if (a == "--free-form" || a == "--fixed-form") {
        R.form = a == "--free-form" ? 1 : -1;
        return -1;
    }
    std::string value;
    std::string opt = a;
    if (starts(a, 0, "--only=")) {
        opt = "--only";
        value = a.substr(7);
    } else if (a == "--only" || a == "-o" || a == "-s" || a == "-i" || a == "-I") {
        if (i + 1 >= argc || argv[i + 1][0] == '\0')
            return usage_error(a + " needs a value");
        value = argv[++i];
    } else if (starts(a, 0, "-I") && a.size() > 2) {
        opt = "-I";
        value = a.substr(2);
    } else {
        return usage_error("unknown option " + a);
    }
    return set_option(opt, value);
}

// Reads the command line into the run state and `inputs`. Returns -1 to go
// on, or the status to end with (--help, --version, a wrong command line).
// The options are read in order, so the first wrong one is the one told.
int read_command_line(int argc, char **argv, std::vector<std::string> &inputs)
{
    bool options = true;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (options && a == "--") {
            options = false;
            continue;
        }
        if (!options || a.empty() || a[0] != '-' || a == "-") {
            inputs.push_back(a);
            continue;
        }
        int status = read_option(argc, argv, i);
        if (status >= 0)
            return status;
    }
    if (inputs.empty())
        return usage_error("no Fortran source named");
    const std::string *outs[] = {&R.out_file, &R.shim_file, &R.iface_file};
    for (int a = 0; a < 3; a++)
        for (int b = a + 1; b < 3; b++)
            if (!outs[a]->empty() && *outs[a] == *outs[b])
                return usage_error("the same file " + *outs[a] + " for two outputs");
    return -1;
}

// One run on the run state: the command line, reading every source, the
// --only check, then the outputs, which are written only when all of it
// succeeded. Returns the exit status.
int run(int argc, char **argv)
{
    std::vector<std::string> inputs;
    int status = read_command_line(argc, argv, inputs);
    if (status >= 0)
        return status;
    collect_modules(inputs);
    for (const std::string &f : inputs)
        read_input(f);
    if (R.errors)
        return 1;

    // --only: every name must be a routine of the sources.
    {
        std::unordered_set<std::string> names;
        for (const Routine &r : R.routines)
            names.insert(r.name);
        for (const std::string &n : R.only)
            if (!names.count(n)) {
                put_err("tarnvox-protos: --only: no routine " + lower(n) + " in the sources");
                R.errors++;
            }
        if (R.errors)
            return 1;
    }

    Outputs o;
    write_outputs(o);
    // tarnvox takes a prototypes file of one prototype or more: one of
    // comments alone would fail there, on a syntax error at its end.
    if (o.written == 0) {
        put_err(summary(o));
        put_err("tarnvox-protos: no routine written, and tarnvox needs one prototype at least");
        return 1;
    }

    if (!write_files(o))
        return 1;
    put_err(summary(o));
    return 0;
}

} // namespace protos

// Resets the run state before and after the run, so that one process can
// run many times.
int protos_main(int argc, char **argv)
{
    fill_closed_std_fds();
    protos::R = protos::Run();
    int status = protos::run(argc, argv);
    protos::R = protos::Run();
    return status;
}
