// The paper size tool's help text.
#ifndef PRINT_USAGE_H
#define PRINT_USAGE_H

#include "label_request.h"

// Prints the usage text for the request's model on standard output.
void PrintUsage(LabelRequest request);

#endif
