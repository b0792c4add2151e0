// Applies the option/value pairs of the command line to the settings
// record, checked against what the model's function file allows.
#ifndef APPLY_COMMANDS_H
#define APPLY_COMMANDS_H

#include "nv_error.h"

// Applies the pairs at argv[3], argv[4], ... in order; fails on the first
// refused pair, naming it.
Status ApplyCommandParameters(int argc, char** argv);

// Ties a stored custom media identifier to its label in g_tapelist, or falls
// back to the built-in size "102X1" when no label has it.
void ReconcileMediaSize();

#endif
