// The values the settings tool accepts for one option, one a line, for the
// shell's completion ("--complete <option>"): the keywords the model allows
// and, for -media, the custom labels chosen by name. A program reads them,
// so they are printed as they are, not made safe for a terminal.
#ifndef COMPLETION_VALUES_H
#define COMPLETION_VALUES_H

#include <cstdio>
#include <string>
#include <vector>

#include "settings.h"
#include "status.h"

// The values of option that settings (the function file read into it)
// accept, in the order the listing shows them: the allowed keywords in the
// table's order, then for -media the labels in the function file's order.
// A value that cannot stand on a line of its own (empty, or holding a line
// feed) is left out. False when option is no option of the tool.
bool OptionValues(const Settings& settings, const char* option, std::vector<std::string>& values);

// The run of "--complete <option>" for model: reads the model's function
// file without the model's lock (every change replaces it whole, so one
// read sees one version of it) and prints the values on out. A model
// without a function file has no values. Fails for an unknown option word
// and a function file that is there but cannot be read.
Status PrintOptionValues(const char* model, const char* option, FILE* out);

#endif
