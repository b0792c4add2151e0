#include "paper_options.h"

#include "numbers.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "status.h"
#include "text_copy.h"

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

const char* OptionText(Option option) {
  for (const OptionWord& candidate : kOptions) {
    if (candidate.option == option) return candidate.text;
  }
  return "?";
}

const char* SkipBlanks(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  return text;
}

// The whole text, after leading blanks, is an integer in the C locale's
// form.
bool IsIntegerValue(const char* text) { return IsWholeNumberText(SkipBlanks(text)); }

// The same, with at most one decimal point among or after the digits.
bool IsDecimalValue(const char* text) { return IsDecimalText(SkipBlanks(text)); }

// The integer that begins the text, when it fits 32 bits.
bool LeadingIntegerFits(const char* text, int32_t& value) {
  errno = 0;
  long number = std::strtol(text, nullptr, 10);
  if (errno == ERANGE || number > INT32_MAX || number < INT32_MIN) return false;
  value = static_cast<int32_t>(number);
  return true;
}

// A label name becomes a file name and a line of the data files: no "/"
// (it would leave customtape/) and no line feed (it would split the line).
bool UsableLabelName(const char* value) {
  return std::strchr(value, '/') == nullptr && std::strchr(value, '\n') == nullptr;
}

// Applies one pair; the problem with the value when it is refused, else "".
std::string ApplyOption(Option option, const char* value, LabelRequest& request,
                        LabelGeometry& geometry, OptionMarks& marks) {
  const std::string name = OptionText(option);
  const std::string shown = "'" + Printable(value) + "'";
  const size_t length = std::strlen(value);
  if (length == 0) return name + ": the value is empty";
  if (option == Option::P && length > static_cast<size_t>(kMaxPrinterName)) {
    return name + ": a printer name has at most " + std::to_string(kMaxPrinterName) + " bytes";
  }
  if (option == Option::n && length > static_cast<size_t>(kMaxNewLabelName)) {
    return name + ": a label name has at most " + std::to_string(kMaxNewLabelName) + " bytes";
  }
  if (option == Option::d && length > static_cast<size_t>(kMaxLabelName)) {
    return name + ": a label name has at most " + std::to_string(kMaxLabelName) + " bytes";
  }
  if (option != Option::P && length > static_cast<size_t>(kMaxLabelName)) {
    return name + ": a value has at most " + std::to_string(kMaxLabelName) + " bytes";
  }
  int32_t integer = 0;
  switch (option) {
    case Option::P:
      CopyCut(request.printer_name, sizeof request.printer_name, value);
      marks.printer_given = true;
      return "";
    case Option::n:
      if (!UsableLabelName(value)) return name + ": a label name cannot hold \"/\" or a line feed";
      CopyCut(request.label_name, sizeof request.label_name, value);
      marks.add_requested = true;
      return "";
    case Option::d:
      CopyCut(request.label_name, sizeof request.label_name, value);
      marks.delete_requested = true;
      return "";
    case Option::w:
    case Option::h:
      // Whole millimetres for the identifier, the exact value for the rest.
      if (!IsDecimalValue(value)) return name + ": " + shown + " is not a number";
      if (!LeadingIntegerFits(value, integer)) return name + ": " + shown + " is out of range";
      if (integer <= 0) return name + ": " + shown + " is less than 1 mm";
      if (option == Option::w) {
        request.width = integer;
        geometry.width_mm = ReadLeadingDecimal(value);
        marks.width_given = true;
      } else {
        request.length = integer;
        geometry.length_mm = ReadLeadingDecimal(value);
        marks.length_given = true;
      }
      return "";
    case Option::e:
    case Option::S:
    case Option::st:
    case Option::sd:
      if (!IsIntegerValue(value)) return name + ": " + shown + " is not a whole number";
      if (!LeadingIntegerFits(value, integer)) return name + ": " + shown + " is out of range";
      break;
    default:
      break;
  }
  switch (option) {
    case Option::e:
      if (integer < 0) return name + ": " + shown + " is negative";
      request.energy_rank = integer;
      marks.energy_given = true;
      return "";
    case Option::S:
      if (integer < 0) return name + ": " + shown + " is negative";
      request.media_type = integer;
      return "";
    case Option::st:
    case Option::sd: {
      // The low 8 bits, read as a signed byte.
      const int8_t byte = static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(integer) & 0xFFu));
      if (byte > 2) return name + ": " + shown + " gives a byte above 2";
      (option == Option::st ? request.st_value : request.sd_value) = byte;
      return "";
    }
    default:
      break;
  }
  // The remaining options are non-negative lengths in millimetres.
  if (!IsDecimalValue(value)) return name + ": " + shown + " is not a number";
  double number = ReadLeadingDecimal(value);
  if (number < 0) return name + ": " + shown + " is negative";
  if (number == 0) number = 0.0;  // "-0" is stored as 0, not as a negative zero
  switch (option) {
    case Option::g: geometry.gap_mm = number; break;
    case Option::t: geometry.top_mm = number; marks.length_given = true; break;
    case Option::b: geometry.bottom_mm = number; break;
    case Option::l: geometry.left_mm = number; break;
    case Option::r: geometry.right_mm = number; break;
    case Option::m: geometry.mark_mm = number; marks.mark_given = true; break;
    case Option::o: geometry.mark_offset_mm = number; marks.mark_offset_given = true; break;
    default: break;
  }
  return "";
}

}  // namespace

bool ReadOptionPairs(int argc, char** argv, LabelRequest& request, LabelGeometry& geometry,
                     OptionMarks& marks, std::string& problem) {
  for (int i = 1; i + 1 < argc; i += 2) {
    Option option = Recognise(argv[i]);
    if (option == Option::None) {
      problem = "Unknown option '" + Printable(argv[i], kMaxLabelName) + "'";
      return false;
    }
    problem = ApplyOption(option, argv[i + 1], request, geometry, marks);
    if (!problem.empty()) return false;
  }
  return true;
}
