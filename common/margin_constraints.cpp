/*
 * Writes one constraint line per margin value, from a bound derived from size up to 30.
 */
#include "margin_constraints.h"

#include "debug_tool.h"

int SetConstraints(FILE* fp, const char* page_size, int size) {
  NvPrint("paper_size_tool", "SetConstraints");
  // Half of size + 1, truncated; within int for every size.
  int first = static_cast<int>((size + 1.0) * 0.5);
  // Size 2 gives 1, raised to 3; size 60 gives 30, one line; size 61 gives 31, none.
  if (first < 3) {
    first = 3;
  } else if (first > 30) {
    return 0;
  }
  for (int margin = first; margin <= 30; ++margin) {
    std::fprintf(fp, "*UIConstraints:\t*NvMargin %d\t*PageSize %s\n", margin, page_size);
  }
  return 0;
}
