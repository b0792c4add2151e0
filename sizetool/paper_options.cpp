#include "paper_options.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textcopy.h"

namespace {

enum class Option { P, n, d, w, h, g, t, b, l, r, e, st, sd, S, m, o, None };

struct OptionWord {
  const char* text;
  Option option;
};

// In the order they are tried.
const OptionWord kOptions[] = {
    {"-P", Option::P},  {"-n", Option::n},   {"-d", Option::d},   {"-w", Option::w},
    {"-h", Option::h},  {"-g", Option::g},   {"-t", Option::t},   {"-b", Option::b},
    {"-l", Option::l},  {"-r", Option::r},   {"-e", Option::e},   {"-st", Option::st},
    {"-sd", Option::sd}, {"-S", Option::S},  {"-m", Option::m},   {"-o", Option::o},
};

Option Recognise(const char* word) {
  for (const OptionWord& candidate : kOptions) {
    if (std::strncmp(word, candidate.text, std::strlen(candidate.text)) == 0) {
      return candidate.option;
    }
  }
  return Option::None;
}

// A signed byte made of the low 8 bits of the integer reading.
int8_t ReadByte(const char* text) {
  long value = std::strtol(text, nullptr, 10);
  return static_cast<int8_t>(static_cast<uint8_t>(static_cast<unsigned long>(value) & 0xFFu));
}

// A label name becomes a file name and a line of the data files: no "/"
// (it would leave customtape/) and no line feed (it would split the line).
bool UsableLabelName(const char* value) {
  return std::strchr(value, '/') == nullptr && std::strchr(value, '\n') == nullptr;
}

// Applies one pair; false when the value is refused.
bool ApplyOption(Option option, const char* value, LabelRequest& request, LabelGeometry& geometry,
                 OptionMarks& marks) {
  size_t length = std::strlen(value);
  size_t limit = option == Option::P ? kMaxPrinterName : kMaxLabelName;
  if (length == 0 || length > limit) return false;
  switch (option) {
    case Option::P:
      CopyCut(request.printer_name, sizeof request.printer_name, value);
      marks.printer_given = true;
      return true;
    case Option::n:
      if (!UsableLabelName(value)) return false;
      CopyCut(request.label_name, sizeof request.label_name, value);
      marks.add_requested = true;
      return true;
    case Option::d:
      CopyCut(request.label_name, sizeof request.label_name, value);
      marks.delete_requested = true;
      return true;
    case Option::w:
      if (ReadInteger(value) <= 0) return false;
      request.width = ReadInteger(value);
      geometry.width_mm = ReadDecimal(value);
      marks.width_given = true;
      return true;
    case Option::h:
      if (ReadInteger(value) <= 0) return false;
      request.length = ReadInteger(value);
      geometry.length_mm = ReadDecimal(value);
      marks.length_given = true;
      return true;
    case Option::e:
      if (ReadInteger(value) < 0) return false;
      request.energy_rank = ReadInteger(value);
      marks.energy_given = true;
      return true;
    case Option::S:
      if (ReadInteger(value) < 0) return false;
      request.media_type = ReadInteger(value);
      return true;
    case Option::st:
    case Option::sd: {
      int8_t byte = ReadByte(value);
      if (byte > 2) return false;
      (option == Option::st ? request.st_value : request.sd_value) = byte;
      return true;
    }
    default:
      break;
  }
  // The remaining options are non-negative lengths in millimetres.
  double number = ReadDecimal(value);
  if (number < 0) return false;
  switch (option) {
    case Option::g: geometry.gap_mm = number; break;
    case Option::t: geometry.top_mm = number; marks.length_given = true; break;
    case Option::b: geometry.bottom_mm = number; break;
    case Option::l: geometry.left_mm = number; break;
    case Option::r: geometry.right_mm = number; break;
    case Option::m: geometry.mark_mm = number; marks.mark_given = true; break;
    case Option::o: geometry.mark_offset_mm = number; marks.mark_offset_given = true; break;
    default: return false;
  }
  return true;
}

}  // namespace

int32_t ReadInteger(const char* text) {
  long value = std::strtol(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

double ReadDecimal(const char* text) {
  // Only a decimal number counts: strtod alone would also take "nan",
  // "inf" and hexadecimal forms.
  const char* start = text;
  while (std::isspace(static_cast<unsigned char>(*start))) ++start;
  const char* p = start;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
  bool whole = p > digits;
  bool fraction = false;
  if (*p == '.') {
    const char* after = p + 1;
    while (std::isdigit(static_cast<unsigned char>(*after))) ++after;
    fraction = after > p + 1;
    if (whole || fraction) p = after;
  }
  if (!whole && !fraction) return 0;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    const char* exponent = q;
    while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
    if (q > exponent) p = q;
  }
  return std::strtod(std::string(start, p).c_str(), nullptr);
}

bool ReadOptionPairs(int argc, char** argv, LabelRequest& request, LabelGeometry& geometry,
                     OptionMarks& marks) {
  for (int i = 1; i + 1 < argc; i += 2) {
    Option option = Recognise(argv[i]);
    if (option == Option::None) return false;
    if (!ApplyOption(option, argv[i + 1], request, geometry, marks)) return false;
  }
  return true;
}
