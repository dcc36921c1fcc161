// tarnvox-protos: the prototypes file of tarnvox, written from the
// routines of Fortran sources in fixed form and in free form.
#ifndef PROTOS_H
#define PROTOS_H

// Runs the program on a command line and returns the exit status: 0, 1
// after an error in the sources or in writing the outputs, 2 for a wrong
// command line. Every run starts from fresh state, so tests and fuzzers
// call it many times in one process.
int protos_main(int argc, char **argv);

#endif
