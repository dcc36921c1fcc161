/*
 * Passes the command line to brastel_run, whose return value becomes the exit status.
 */
#include "brastel.h"

int main(int argc, char **argv) { return brastel_run(argc, argv); }
