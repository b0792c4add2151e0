#include "spooler_request.h"

#include <cstdlib>
#include <cstring>

#include "custom_tape.h"

namespace {

enum class Value { Text, Integer, Decimal, LabelId, One };

struct Slot {
  const char* option;
  Value value;
};

const Slot kRemoval[] = {{"-P", Value::Text}, {"-d", Value::Text}, {"-show", Value::One}};

const Slot kAddition[] = {
    {"-P", Value::Text},    {"-n", Value::Text},      {"-w", Value::Integer},
    {"-h", Value::Integer}, {"-l", Value::Decimal},   {"-t", Value::Decimal},
    {"-r", Value::Decimal}, {"-b", Value::Decimal},   {"-g", Value::Decimal},
    {"-S", Value::Integer}, {"-m", Value::Decimal},   {"-o", Value::Decimal},
    {"-specid", Value::LabelId}, {"-show", Value::One},
};

bool IsInteger(const char* text) {
  if (*text == '-') ++text;
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return false;
  }
  return true;
}

// A decimal as the paper size tool writes one ("%.2f"): a sign, digits
// and a fraction; no exponent, no "nan" or "inf", no blanks.
bool IsDecimal(const char* text) {
  if (*text == '-') ++text;
  const char* digits = text;
  while (*text >= '0' && *text <= '9') ++text;
  bool any = text > digits;
  if (*text == '.') {
    const char* fraction = ++text;
    while (*text >= '0' && *text <= '9') ++text;
    any = any || text > fraction;
  }
  return any && *text == '\0';
}

bool Fits(const char* value, Value kind) {
  switch (kind) {
    case Value::Text: return *value != '\0';
    case Value::Integer: return IsInteger(value);
    case Value::Decimal: return IsDecimal(value);
    case Value::LabelId: return IsLabelIdentifier(value);
    case Value::One: return std::strcmp(value, "1") == 0;
  }
  return false;
}

template <size_t N>
bool Matches(int argc, char** argv, const Slot (&slots)[N]) {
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
  if (Matches(argc, argv, kRemoval)) {
    request.adding = false;
    request.queue = argv[2];
    request.name = argv[4];
    return true;
  }
  if (!Matches(argc, argv, kAddition)) return false;
  // A longer name would not fit a PPD's translation string once written
  // as hexadecimal; the paper size tool never passes one.
  if (std::strlen(argv[4]) > static_cast<size_t>(kTapeTextMax)) return false;
  request.adding = true;
  request.queue = argv[2];
  request.name = argv[4];
  LabelGeometry& g = request.geometry;
  g.width_mm = std::strtod(argv[6], nullptr);
  g.length_mm = std::strtod(argv[8], nullptr);
  g.left_mm = std::strtod(argv[10], nullptr);
  g.top_mm = std::strtod(argv[12], nullptr);
  g.right_mm = std::strtod(argv[14], nullptr);
  g.bottom_mm = std::strtod(argv[16], nullptr);
  g.gap_mm = std::strtod(argv[18], nullptr);
  g.mark_mm = std::strtod(argv[22], nullptr);
  g.mark_offset_mm = std::strtod(argv[24], nullptr);
  request.id = argv[26];
  return true;
}
