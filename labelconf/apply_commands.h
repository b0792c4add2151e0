// Applies the option/value pairs of the command line to the settings,
// checked against what the model's function file allows.
#ifndef APPLY_COMMANDS_H
#define APPLY_COMMANDS_H

#include <vector>

#include "nv_error.h"
#include "settings.h"
#include "settings_command.h"

// Applies the pairs in order; fails on the first refused pair, naming it.
Status ApplyCommandParameters(Settings& settings, const std::vector<OptionPair>& pairs);

// Ties a stored custom media identifier to its label in the settings'
// list, or falls back to the built-in size kMediaFallbackSize ("102X1",
// param_table.h) when no label has it.
void ReconcileMediaSize(Settings& settings);

#endif
