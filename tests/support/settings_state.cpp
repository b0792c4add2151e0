/*
 * Copies kInitialNvParams over the live table, then rebuilds g_rcInfo to point at it.
 */
#include "settings_state.h"

#include <algorithm>
#include <iterator>

#include "param_table.h"

void ResetNvParams() {
  std::copy(std::begin(kInitialNvParams), std::end(kInitialNvParams), tblNvParams);
  g_rcInfo = RcInfo{"", kNvParamCount, tblNvParams, ""};
}

void ClearTapeList(TapeList* pList) {
  // Deleting null is harmless, so clearing twice works.
  delete[] pList->pTapes;
  *pList = TapeList{nullptr, 0, 0};
}
