/*
 * Exits with protos_main's status: 0 for success, 1 for a failed run, 2 for a wrong command line.
 */
#include "protos.h"

int main(int argc, char **argv) { return protos_main(argc, argv); }
