// The prototype dispatch: frames each wrapper in the wrapper source, in one
// file with the prolog at its head, or with -m one file per prototype.
#ifndef DISPATCH_H
#define DISPATCH_H

#include "output.h"

#define MAX_MULTI_NAME 250 // longest function name with -m

// The lines every wrapper source file starts with.
void write_prolog(STREAM *s);
// Checks the complete prototype in the table, writes its wrapper between
// its banners and empties the table.
void write_wrapper(int type, char *name);

#endif
