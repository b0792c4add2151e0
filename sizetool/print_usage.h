// The paper size tool's help text.
#ifndef PRINT_USAGE_H
#define PRINT_USAGE_H

// Prints the usage text for the model ("" when the program name has none)
// on standard output.
void PrintUsage(const char* model);

#endif
