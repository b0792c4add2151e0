// The paper size tool's help text.
#ifndef PRINT_USAGE_H
#define PRINT_USAGE_H

// Prints the usage text for the model on standard output. Without a model
// ("" when the program name has none) the examples show the program's own
// name (program, argv[0]) in place of the per-model command.
void PrintUsage(const char* program, const char* model);

#endif
