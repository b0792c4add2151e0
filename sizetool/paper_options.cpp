#include "paper_options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "numbers.h"
#include "status.h"
#include "text_copy.h"

namespace {

// A usage refusal: what is wrong with the command line, in one line.
Status Refused(std::string why) { return Status::Failed(0, std::move(why)); }

// What a value must be, and where it goes.
enum class ValueRule : unsigned char {
  kPrinterName,   // the printer's name, at most kMaxPrinterName bytes
  kNewLabelName,  // a new label's name: no "/" or line feed, at most kMaxNewLabelName bytes
  kLabelName,     // an existing label's name, at most kMaxLabelName bytes
  kSize,          // millimetres, at least 1 in whole millimetres: both forms are kept
  kMillimetres,   // millimetres, not negative
  kWhole,         // a whole number, not negative
  kLowByte,       // a whole number whose low byte, read as signed, is at most 2
};

// Where an option leaves its value, by the rule's kind of value.
struct Target {
  int32_t LabelRequest::*whole = nullptr;    // kSize, kWhole
  int8_t LabelRequest::*byte = nullptr;      // kLowByte
  double LabelGeometry::*exact = nullptr;    // kSize, kMillimetres
};

enum class Need : unsigned char {
  kOptional,
  kAlways,   // every command gives it
  kAction,   // a command gives one of these: what it does
};

constexpr PaperOption kNoOption = PaperOption::kCount;
constexpr int32_t kAnyValue = INT32_MIN;

struct OptionSpec {
  const char* word;
  PaperOption option;
  ValueRule rule;
  Target target;
  Need need;
  PaperOption counts_as;        // also marks this option given (-t: the length)
  PaperOption excludes;         // cannot stand beside it
  int32_t needs_when;           // the value under which needs apply, or kAnyValue
  PaperOption needs[2];         // what must be given beside it
  const char* usage;            // the usage line's text; %s: the model; nullptr: no line
  const char* what;             // what the value is, for a word that misses the option
  const char* long_words;       // the option's words written out, blank-separated
};

// In the order of the usage text. An option is known by its own word or by
// its word written out, and by nothing else: a word that only begins with
// an option's letters would set what its writer did not mean.
const OptionSpec kOptions[] = {
    {"-P", PaperOption::kPrinter, ValueRule::kPrinterName, {}, Need::kAlways, kNoOption, kNoOption,
     kAnyValue, {kNoOption, kNoOption}, "Printer Name, eg. %s", "the printer name", nullptr},
    {"-n", PaperOption::kNewLabel, ValueRule::kNewLabelName, {}, Need::kAction, kNoOption,
     kNoOption, kAnyValue, {PaperOption::kWidth, PaperOption::kLength}, "New Label Name", "the new label's name", "-name"},
    {"-w", PaperOption::kWidth, ValueRule::kSize,
     {&LabelRequest::width, nullptr, &LabelGeometry::width_mm}, Need::kOptional, kNoOption,
     kNoOption, kAnyValue, {kNoOption, kNoOption}, "label width", "the label width", "-width -wide"},
    {"-h", PaperOption::kLength, ValueRule::kSize,
     {&LabelRequest::length, nullptr, &LabelGeometry::length_mm}, Need::kOptional, kNoOption,
     kNoOption, kAnyValue, {kNoOption, kNoOption}, "label length", "the label length", "-height"},
    {"-g", PaperOption::kGap, ValueRule::kMillimetres, {nullptr, nullptr, &LabelGeometry::gap_mm},
     Need::kOptional, kNoOption, kNoOption, kAnyValue, {kNoOption, kNoOption}, "label spacing", "the gap between labels", "-gap"},
    {"-b", PaperOption::kBottom, ValueRule::kMillimetres,
     {nullptr, nullptr, &LabelGeometry::bottom_mm}, Need::kOptional, kNoOption, kNoOption,
     kAnyValue, {kNoOption, kNoOption}, "bottom margin", "the bottom margin", "-bottom"},
    {"-t", PaperOption::kTop, ValueRule::kMillimetres, {nullptr, nullptr, &LabelGeometry::top_mm},
     Need::kOptional, PaperOption::kLength, kNoOption, kAnyValue, {kNoOption, kNoOption},
     "top margin", "the top margin", "-top"},
    {"-r", PaperOption::kRight, ValueRule::kMillimetres,
     {nullptr, nullptr, &LabelGeometry::right_mm}, Need::kOptional, kNoOption, kNoOption,
     kAnyValue, {kNoOption, kNoOption}, "right margin", "the right margin", "-right"},
    {"-l", PaperOption::kLeft, ValueRule::kMillimetres, {nullptr, nullptr, &LabelGeometry::left_mm},
     Need::kOptional, kNoOption, kNoOption, kAnyValue, {kNoOption, kNoOption}, "left margin", "the left margin", "-left"},
    {"-e", PaperOption::kEnergy, ValueRule::kWhole, {&LabelRequest::energy_rank, nullptr, nullptr},
     Need::kOptional, kNoOption, kNoOption, kAnyValue, {kNoOption, kNoOption},
     "energyRank[optional]", "the energy rank", "-energy"},
    {"-S", PaperOption::kMediaType, ValueRule::kWhole,
     {&LabelRequest::media_type, nullptr, nullptr}, Need::kOptional, kNoOption, kNoOption, 2,
     {PaperOption::kMark, PaperOption::kMarkOffset},
     "0/1/2(0:Continuous Length Tape/1:Die-Cut Label/2:Media With Marks)", "the media type", nullptr},
    {"-m", PaperOption::kMark, ValueRule::kMillimetres, {nullptr, nullptr, &LabelGeometry::mark_mm},
     Need::kOptional, kNoOption, kNoOption, kAnyValue, {kNoOption, kNoOption}, "mark", "the mark length", "-mark"},
    {"-o", PaperOption::kMarkOffset, ValueRule::kMillimetres,
     {nullptr, nullptr, &LabelGeometry::mark_offset_mm}, Need::kOptional, kNoOption, kNoOption,
     kAnyValue, {kNoOption, kNoOption}, "mark offset", "the mark offset", "-offset"},
    {"-d", PaperOption::kDeleteLabel, ValueRule::kLabelName, {}, Need::kAction, kNoOption,
     PaperOption::kNewLabel, kAnyValue, {kNoOption, kNoOption}, nullptr, "the label to delete", "-delete"},
    {"-st", PaperOption::kSt, ValueRule::kLowByte, {nullptr, &LabelRequest::st_value, nullptr},
     Need::kOptional, kNoOption, kNoOption, kAnyValue, {kNoOption, kNoOption}, nullptr, "the ST value", nullptr},
    {"-sd", PaperOption::kSd, ValueRule::kLowByte, {nullptr, &LabelRequest::sd_value, nullptr},
     Need::kOptional, kNoOption, kNoOption, kAnyValue, {kNoOption, kNoOption}, nullptr, "the SD value", nullptr},
};

const OptionSpec& SpecOf(PaperOption option) {
  for (const OptionSpec& spec : kOptions) {
    if (spec.option == option) return spec;
  }
  std::abort();  // every option has its row
}

// Words that mean another option than the one whose letters they begin
// with: "-type 1" is no top margin.
struct NearMiss {
  const char* word;
  PaperOption option;
};
const NearMiss kNearMisses[] = {
    {"-type", PaperOption::kMediaType}, {"-media", PaperOption::kMediaType},
    {"-rank", PaperOption::kEnergy},    {"-length", PaperOption::kLength},
    {"-spacing", PaperOption::kGap},
};

// Whether word is one of the blank-separated words.
bool AmongWords(const char* word, const char* words) {
  if (words == nullptr) return false;
  const size_t length = std::strlen(word);
  for (const char* at = words; *at != '\0';) {
    const size_t span = std::strcspn(at, " ");
    if (span == length && std::strncmp(at, word, length) == 0) return true;
    at += span;
    while (*at == ' ') ++at;
  }
  return false;
}

// The option a word stands for: its own word, or the word written out.
const OptionSpec* Recognise(const char* word) {
  for (const OptionSpec& spec : kOptions) {
    if (std::strcmp(word, spec.word) == 0 || AmongWords(word, spec.long_words)) return &spec;
  }
  return nullptr;
}

// Why a word is no option, naming the option it resembles: the one it is
// known to be meant for, else the one whose letters it begins with.
std::string UnknownOption(const char* word) {
  const std::string unknown = "Unknown option '" + Printable(word, kMaxLabelName) + "'";
  if (std::strcmp(word, "-help") == 0) return unknown + " (the usage text is --help, alone)";
  const OptionSpec* resembled = nullptr;
  for (const NearMiss& miss : kNearMisses) {
    if (std::strcmp(word, miss.word) == 0) resembled = &SpecOf(miss.option);
  }
  for (const OptionSpec& spec : kOptions) {
    if (resembled == nullptr && std::strncmp(word, spec.word, std::strlen(spec.word)) == 0) {
      resembled = &spec;
    }
  }
  if (resembled == nullptr) return unknown;
  return unknown + " (" + resembled->what + " is " + resembled->word + ")";
}


const char* SkipBlanks(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  return text;
}


// The most bytes a value of the rule may have, and how the refusal names it.
size_t LengthLimit(ValueRule rule, const char*& what) {
  switch (rule) {
    case ValueRule::kPrinterName: what = "a printer name"; return kMaxPrinterName;
    case ValueRule::kNewLabelName: what = "a label name"; return kMaxNewLabelName;
    case ValueRule::kLabelName: what = "a label name"; return kMaxLabelName;
    default: what = "a value"; return kMaxLabelName;
  }
}

// Checks the value against the option's rule and stores it; a refusal
// says what is wrong with the value.
Status ReadValue(const OptionSpec& spec, const char* value, PaperCommand& command) {
  const std::string name = spec.word;
  const std::string shown = "'" + Printable(value) + "'";
  const size_t length = std::strlen(value);
  if (length == 0) return Refused(name + ": the value is empty");
  const char* what = nullptr;
  const size_t limit = LengthLimit(spec.rule, what);
  if (length > limit) return Refused(name + ": " + what + " has at most " + std::to_string(limit) + " bytes");

  LabelRequest& request = command.request;
  int32_t integer = 0;
  switch (spec.rule) {
    case ValueRule::kPrinterName:
      CopyCut(request.printer_name, sizeof request.printer_name, value);
      return Status::Ok();
    case ValueRule::kNewLabelName:
      // A label name becomes a file name and a line of the data files: no
      // "/" (it would leave customtape/) and no line feed (it would split
      // the line).
      if (std::strpbrk(value, "/\n") != nullptr) {
        return Refused(name + ": a label name cannot hold \"/\" or a line feed");
      }
      CopyCut(request.label_name, sizeof request.label_name, value);
      return Status::Ok();
    case ValueRule::kLabelName:
      CopyCut(request.label_name, sizeof request.label_name, value);
      return Status::Ok();
    case ValueRule::kSize:
      // Whole millimetres for the identifier, the exact value for the rest.
      if (!IsDecimalText(SkipBlanks(value))) return Refused(name + ": " + shown + " is not a number");
      if (!ReadLeadingInteger32(value, integer)) return Refused(name + ": " + shown + " is out of range");
      if (integer <= 0) return Refused(name + ": " + shown + " is less than 1 mm");
      request.*spec.target.whole = integer;
      command.geometry.*spec.target.exact = ReadLeadingDecimal(value);
      return Status::Ok();
    case ValueRule::kMillimetres: {
      if (!IsDecimalText(SkipBlanks(value))) return Refused(name + ": " + shown + " is not a number");
      double number = ReadLeadingDecimal(value);
      if (number < 0) return Refused(name + ": " + shown + " is negative");
      if (number == 0) number = 0.0;  // "-0" is stored as 0, not as a negative zero
      command.geometry.*spec.target.exact = number;
      return Status::Ok();
    }
    case ValueRule::kWhole:
    case ValueRule::kLowByte:
      if (!IsWholeNumberText(SkipBlanks(value))) return Refused(name + ": " + shown + " is not a whole number");
      if (!ReadLeadingInteger32(value, integer)) return Refused(name + ": " + shown + " is out of range");
      if (spec.rule == ValueRule::kWhole) {
        if (integer < 0) return Refused(name + ": " + shown + " is negative");
        request.*spec.target.whole = integer;
      } else {
        // The low 8 bits, read as a signed byte.
        const int8_t byte =
            static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(integer) & 0xFFu));
        if (byte > 2) return Refused(name + ": " + shown + " gives a byte above 2");
        request.*spec.target.byte = byte;
      }
      return Status::Ok();
  }
  return Status::Ok();
}

// The value an option was given, for needs that hang on it.
int32_t GivenValue(const OptionSpec& spec, const PaperCommand& command) {
  return spec.target.whole != nullptr ? command.request.*spec.target.whole : kAnyValue;
}

}  // namespace

Status ReadPaperCommand(int argc, char** argv, PaperCommand& command) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const OptionSpec* spec = Recognise(argv[i]);
    if (spec == nullptr) return Refused(UnknownOption(argv[i]));
    const Status read = ReadValue(*spec, argv[i + 1], command);
    if (!read.ok()) return read;
    command.given.set(static_cast<size_t>(spec->option));
    if (spec->counts_as != kNoOption) command.given.set(static_cast<size_t>(spec->counts_as));
  }
  return Status::Ok();
}

Status RecognisePaperOption(const char* word, PaperOption& option) {
  const OptionSpec* spec = Recognise(word);
  if (spec == nullptr) return Refused(UnknownOption(word));
  option = spec->option;
  return Status::Ok();
}

Status CheckCommandComplete(const PaperCommand& command) {
  for (const OptionSpec& spec : kOptions) {
    if (spec.need == Need::kAlways && !command.Gave(spec.option)) {
      return Refused(std::string(spec.word) + " is required");
    }
  }
  for (const OptionSpec& spec : kOptions) {
    if (spec.excludes != kNoOption && command.Gave(spec.option) && command.Gave(spec.excludes)) {
      return Refused(std::string(spec.word) + " and " + SpecOf(spec.excludes).word + " cannot be combined");
    }
  }
  std::string actions;
  bool acting = false;
  for (const OptionSpec& spec : kOptions) {
    if (spec.need != Need::kAction) continue;
    actions += (actions.empty() ? "" : " or ") + std::string(spec.word);
    acting = acting || command.Gave(spec.option);
  }
  if (!acting) return Refused(actions + " is required");
  for (const OptionSpec& spec : kOptions) {
    if (!command.Gave(spec.option) && spec.need != Need::kAlways) continue;
    const bool applies = spec.needs_when == kAnyValue || GivenValue(spec, command) == spec.needs_when;
    if (!applies) continue;
    for (PaperOption needed : spec.needs) {
      if (needed == kNoOption || command.Gave(needed)) continue;
      std::string with = spec.word;
      if (spec.needs_when != kAnyValue) with += " " + std::to_string(spec.needs_when);
      return Refused(std::string(SpecOf(needed).word) + " is required with " + with);
    }
  }
  return Status::Ok();
}

void PrintOptionLines(const char* model, FILE* out) {
  for (const OptionSpec& spec : kOptions) {
    if (spec.usage == nullptr) continue;
    std::fprintf(out, "\t%s ", spec.word);
    // Only the printer's line names the model.
    const char* slot = std::strstr(spec.usage, "%s");
    if (slot == nullptr) {
      std::fputs(spec.usage, out);
    } else {
      std::fwrite(spec.usage, 1, static_cast<size_t>(slot - spec.usage), out);
      std::fputs(model, out);
      std::fputs(slot + 2, out);
    }
    std::fputc('\n', out);
  }
}
