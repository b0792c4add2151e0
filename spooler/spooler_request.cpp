/*
 * Turns the program's arguments into a SpoolerRequest, accepting a few fixed forms: a short one
 * for list, sync and state, and two described by tables of options in a set order. Matches checks
 * the count, each option name and the shape of each value, so that the code after it can read argv
 * at fixed positions. Those positions follow from the tables, so a row added, dropped or moved
 * shifts the indices in ReadSpoolerRequest.
 */
#include "spooler_request.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "custom_tape.h"
#include "numbers.h"

namespace {

enum class Value { Text, Integer, Decimal, LabelId, One };

struct Slot {
  const char* option;
  Value value;
};

const Slot kRemoval[] = {{"-P", Value::Text}, {"-d", Value::Text}, {"-show", Value::One}};

// Row i, counted from 0, has its value at argv[2 * i + 2]: -w in row 2 is argv[6], -specid in row
// 12 is argv[26].
const Slot kAddition[] = {
    {"-P", Value::Text},    {"-n", Value::Text},      {"-w", Value::Integer},
    {"-h", Value::Integer}, {"-l", Value::Decimal},   {"-t", Value::Decimal},
    {"-r", Value::Decimal}, {"-b", Value::Decimal},   {"-g", Value::Decimal},
    {"-S", Value::Integer}, {"-m", Value::Decimal},   {"-o", Value::Decimal},
    {"-specid", Value::LabelId}, {"-show", Value::One},
};

bool Fits(const char* value, Value kind) {
  switch (kind) {
    case Value::Text: return *value != '\0';
    case Value::Integer: return IsWholeNumberText(value);
    case Value::Decimal: return IsDecimalText(value);
    case Value::LabelId: return IsLabelIdentifier(value);
    case Value::One: return std::strcmp(value, "1") == 0;
  }
  return false;
}

template <size_t N>
bool Matches(int argc, char** argv, const Slot (&slots)[N]) {
  // The program's name plus a pair per row: 7 for a removal, 29 for an addition. Checked first, it
  // keeps the loop within argv.
  if (argc != static_cast<int>(2 * N + 1)) return false;
  for (size_t i = 0; i < N; ++i) {
    if (std::strcmp(argv[2 * i + 1], slots[i].option) != 0) return false;
    if (!Fits(argv[2 * i + 2], slots[i].value)) return false;
  }
  return true;
}

}  // namespace

bool ReadSpoolerRequest(int argc, char** argv, SpoolerRequest& request) {
  if (argc <= 0) return false;
  // These forms set mode and queue alone; the request's other fields stay as the caller passed
  // them.
  if (argc == 4 && std::strcmp(argv[1], "-P") == 0 && *argv[2] != '\0') {
    const std::pair<const char*, SpoolerRequest::Mode> words[] = {
        {"-list", SpoolerRequest::kList},
        {"-sync", SpoolerRequest::kSync},
        {"-state", SpoolerRequest::kState},
    };
    for (const auto& [word, mode] : words) {
      if (std::strcmp(argv[3], word) != 0) continue;
      request.mode = mode;
      request.queue = argv[2];
      return true;
    }
    return false;
  }
  if (Matches(argc, argv, kRemoval)) {
    request.mode = SpoolerRequest::kRemove;
    request.adding = false;
    request.queue = argv[2];
    request.name = argv[4];
    return true;
  }
  if (!Matches(argc, argv, kAddition)) return false;
  // A longer name would not fit a PPD's translation string once written
  // as hexadecimal; the paper size tool never passes one.
  if (std::strlen(argv[4]) > static_cast<size_t>(kTapeTextMax)) return false;
  request.mode = SpoolerRequest::kAdd;
  request.adding = true;
  request.queue = argv[2];
  request.name = argv[4];
  // The values' shapes are checked; one too large for a double is refused.
  LabelGeometry& g = request.geometry;
  // The lengths by their argv positions: -h at 8 is the label's length, while -l at 10 is its left
  // margin. The value at 20 (-S) is checked by the table but not stored.
  const std::pair<int, double*> values[] = {
      {6, &g.width_mm}, {8, &g.length_mm},  {10, &g.left_mm}, {12, &g.top_mm},
      {14, &g.right_mm}, {16, &g.bottom_mm}, {18, &g.gap_mm}, {22, &g.mark_mm},
      {24, &g.mark_offset_mm},
  };
  for (const auto& [at, value] : values) {
    // By now mode, queue and name are already set, so request is meaningful only when the result
    // is true.
    if (!ReadDecimalText(argv[at], *value)) return false;
  }
  request.id = argv[26];
  return true;
}
