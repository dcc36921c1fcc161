// brastel: the platform makefile assembler.
#ifndef BRASTEL_H
#define BRASTEL_H

// Runs the assembler on a command line and returns the exit status.
int brastel_run(int argc, char **argv);

#endif
