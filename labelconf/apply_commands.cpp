#include "apply_commands.h"

#include <cstdint>

#include "custom_tape.h"
#include "debug_tool.h"
#include "nv_error.h"
#include "numbers.h"
#include "param_access.h"

namespace {

// Options are applied as the loader reads their rows: -reso too is a
// number, held against the function file's range.
constexpr unsigned kApplyNumericRows = kLoadNumericRows;
constexpr unsigned kApplySelectionRows = kLoadSelectionRows;

NvErrorCode ErrorCodeOf(int result) {
  switch (result) {
    case kParamOutOfRange: return kErrOutOfRange;
    case kParamNotAllowed: return kErrProhibitedItem;
    default: return kErrInvalidOption;
  }
}

// Applies one pair; returns 0 or a setter result.
int ApplyPair(Settings& settings, const char* pszOption, const char* pszValue) {
  RcInfo& record = settings.record();
  int row = FindCommandRow(record, pszOption);
  if (RowInSet(kApplyNumericRows, row)) {
    // Text that is no whole number lies in no range: refused as out of
    // range, rather than taken for the number its first characters make.
    int32_t number = 0;
    int result = ReadWholeNumberText(pszValue, number)
                     ? SetNumericalParam(row, pszValue, &record, 1)
                     : kParamOutOfRange;
    Debug_dummy("ApplyCommandParameters: index(%d) nRet(%d)\n", row, result);
    return result;
  }
  if (!RowInSet(kApplySelectionRows, row)) {
    Debug_dummy("ApplyCommandParameters: index(%d) nRet(%d)\n", row, -1);
    return kParamNotFound;
  }
  int result = SetIndicatedCmdParam(row, pszValue, &record);
  Debug_dummy("ApplyCommandParameters: index(%d) nRet(%d)\n", row, result);
  if (row != kRowMediaSize) return result;
  TapeList& tapes = settings.tapes();
  if (result != kParamNotFound) {
    tapes.set_current(-1);
    return result;
  }
  // Not a built-in size: a custom label's name.
  int tape = tapes.FindName(pszValue);
  Debug_dummy("ApplyCommandParameters: index(%d) nRet(%d)\n", tape >= 0 ? row : -1,
              tape >= 0 ? 0 : -1);
  if (tape < 0) return kParamNotFound;
  tapes.set_current(tape);
  return 0;
}

}  // namespace

Status ApplyCommandParameters(Settings& settings, const std::vector<OptionPair>& pairs) {
  NvPrint("nvlabelconf", "ApplyCommandParameters");
  for (const OptionPair& pair : pairs) {
    int result = ApplyPair(settings, pair.option, pair.value);
    if (result != 0) return PairError(ErrorCodeOf(result), pair.option, pair.value);
  }
  return Status::Ok();
}

void ReconcileMediaSize(Settings& settings) {
  TapeList& tapes = settings.tapes();
  tapes.set_current(-1);
  ParamEntry& media = settings.param(kRowMediaSize);
  if (media.nSelect != -1) return;
  const int tape = tapes.FindId(settings.record().szCustomMedia);
  if (tape >= 0) {
    tapes.set_current(tape);
  } else {
    media.nSelect = kMediaFallbackItem;
  }
}
