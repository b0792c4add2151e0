// The margin constraints of a page size: which settings of the margin
// option *NvMargin a page description must not allow with it, as
// "*UIConstraints" lines.
#ifndef MARGIN_CONSTRAINTS_H
#define MARGIN_CONSTRAINTS_H

#include <cstdio>

// Writes "*UIConstraints:\t*NvMargin <n>\t*PageSize <page_size>" lines for
// the margin values from half of size + 1 (truncated, at least 3) up to 30.
// Returns 0.
int SetConstraints(FILE* fp, const char* page_size, int size);

#endif
