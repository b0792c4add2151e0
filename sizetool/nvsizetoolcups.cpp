// nvsizetoolcups: the spooler-side companion that the paper size tool
// starts for every removal and addition of a custom label. It checks that
// the request is well formed and keeps no files of its own.
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool IsDecimal(const char* text) {
  char* end = nullptr;
  std::strtod(text, &end);
  return *text != '\0' && *end == '\0';
}

bool IsLabelId(const char* text) {
  if (std::strlen(text) != 15 || std::strncmp(text, "NvL", 3) != 0) return false;
  for (int i = 3; i < 15; ++i) {
    if (std::strchr("0123456789ABCDEF", text[i]) == nullptr) return false;
  }
  return true;
}

bool Fits(const char* value, Value kind) {
  switch (kind) {
    case Value::Text: return *value != '\0';
    case Value::Integer: return IsInteger(value);
    case Value::Decimal: return IsDecimal(value);
    case Value::LabelId: return IsLabelId(value);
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

int main(int argc, char** argv) {
  if (argc > 0 && (Matches(argc, argv, kRemoval) || Matches(argc, argv, kAddition))) return 0;
  std::fprintf(stderr,
               "nvsizetoolcups: expected -P printer -d label -show 1, or -P printer -n label -w "
               "width -h length -l left -t top -r right -b bottom -g gap -S type -m mark -o "
               "offset -specid id -show 1\n");
  return 2;
}
