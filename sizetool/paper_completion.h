// The values the paper size tool accepts for one option, one a line, for
// the shell's completion ("--complete <option>"): for -d the names of the
// labels a deletion finds and removes. A program reads them, so they are
// printed as they are, not made safe for a terminal.
#ifndef PAPER_COMPLETION_H
#define PAPER_COMPLETION_H

#include <cstdio>
#include <string>
#include <vector>

#include "status.h"

// First on the command line, before one option word, asks for its values.
inline constexpr char kCompleteWord[] = "--complete";

// The names -d deletes, from the function file's text, in its order: each
// name as looking a label up by its name finds it (the first entry of that
// name), where a line begins with that entry's identifier and "/" (the line
// a deletion drops). Names that cannot be an argument on a line of their own
// (empty, holding a line feed or a NUL byte) are left out.
std::vector<std::string> DeletableLabelNames(const std::string& function_text);

// The run of "<program> --complete <option>" (argv as main has it) for
// model (nullptr: the program name has none). Reads the function file
// without the model's lock (every change replaces it whole, so one read
// sees one version of it) and prints the values on out; a model without a
// function file has no values. A failure's text is its line for standard
// error: kFailed for a misuse (no single option word, or an unknown one),
// kNotFound for a program name without a model, a system error for a
// function file that is there but cannot be read.
Status CompleteOption(const char* model, int argc, char** argv, FILE* out);

#endif
