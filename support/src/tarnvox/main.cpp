/*
 * Runs the generator once; the status tarnvox_run returns becomes the exit status.
 */
#include "tarnvox.h"

int main(int argc, char **argv) { return tarnvox_run(argc, argv); }
