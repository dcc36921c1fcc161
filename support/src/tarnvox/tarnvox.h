// The wrapper generator's entry, callable in-process: tests and fuzzers run
// it many times in one process.
#ifndef TARNVOX_H
#define TARNVOX_H

// Runs the whole generator on a command line and returns the exit status.
int tarnvox_run(int argc, char **argv);

#endif
