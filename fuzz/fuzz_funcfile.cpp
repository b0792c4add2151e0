// Function-file pass on arbitrary file contents, with the custom label
// parser it calls, and the parser alone on the whole input as text. The
// pass may only widen what the table allows and collect well-formed,
// distinct labels.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "custom_tape.h"
#include "numbers.h"
#include "func_file.h"
#include "fuzz_support.h"
#include "param_access.h"
#include "param_table.h"
#include "settings.h"
#include "usage.h"

namespace {

bool IsLabelId(const char* id) {
  return std::strlen(id) == static_cast<size_t>(kLabelIdLength) && std::strncmp(id, "NvL", 3) == 0;
}

void CheckTable(const Settings& settings) {
  for (int row = 0; row < kNvParamCount; ++row) {
    const ParamEntry& param = settings.param(row);
    for (int item = 0; item < kMaxItems; ++item) {
      int16_t allowed = param.nAllowed[item];
      fuzz::Require(allowed == 0 || allowed == 1, "allowed flags are 0 or 1");
      fuzz::Require(item < param.nItemCount || allowed == 0, "no flag beyond a row's items");
    }
    if (GetParamType(row, &settings.record()) != kTypeNumeric) {
      fuzz::Require(param.nMin == 0 && param.nMax == 0, "ranges go to numeric rows only");
    }
  }
}

void CheckTapeList(const TapeList& tapes) {
  for (int i = 0; i < tapes.Count(); ++i) {
    const TapeEntry& tape = tapes[i];
    fuzz::Require(IsLabelId(tape.szId), "a listed identifier is 15 characters from NvL");
    for (int j = 0; j < i; ++j) {
      fuzz::Require(std::strcmp(tapes[j].szName, tape.szName) != 0,
                    "listed names are distinct");
      fuzz::Require(std::strcmp(tapes[j].szId, tape.szId) != 0,
                    "listed identifiers are distinct");
    }
  }
}

void CheckParserAlone(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> text(new char[size + 1]);
  std::memcpy(text.get(), data, size);
  text[size] = '\0';
  std::unique_ptr<char[]> name(new char[kLabelNameBufferSize]);
  std::unique_ptr<char[]> id(new char[kLabelIdLength + 1]);
  int result = GetLabel_name_id(text.get(), name.get(), id.get());
  if (text[0] == '\0') fuzz::Require(result == -1, "an empty text gives -1");
  fuzz::Require(result >= -1 && result <= 1, "the parser returns -1, 0 or 1");
  if (result != 1) return;
  fuzz::Require(IsLabelId(id.get()), "a parsed identifier is 15 characters from NvL");
  const char* entry = std::strstr(text.get(), "NvL");
  fuzz::Require(std::strncmp(entry, id.get(), kLabelIdLength) == 0,
                "the identifier is the text's first entry");
  // The name is as long as the identifier says, or ends with the text.
  const size_t stated = static_cast<size_t>(HexDigitValue(entry[3]) * 16 + HexDigitValue(entry[4]));
  const char* after = entry + kLabelIdLength + 1;
  size_t nameLength = std::strlen(name.get());
  fuzz::Require(nameLength == strnlen(after, stated), "the name has the stated length");
  fuzz::Require(std::strncmp(after, name.get(), nameLength) == 0,
                "the name follows the identifier's separator");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MuteProgramOutput();
  static FILE* sink = std::fopen("/dev/null", "w");
  fuzz::Require(sink != nullptr, "/dev/null opens");
  Settings settings;

  // A private, writable copy of exactly the input's size as the file.
  std::unique_ptr<char[]> contents(new char[size + 1]);
  std::memcpy(contents.get(), data, size);
  if (FILE* fp = fmemopen(contents.get(), size, "r")) {
    fuzz::Require(ReadFuncFile(fp, "fuzz-input", settings.record(), settings.tapes()) == 0,
                  "reading from memory never fails");
    std::fclose(fp);
    CheckTable(settings);
    CheckTapeList(settings.tapes());
    // The listing shows every collected label and every stored range.
    PrintSettingsListing("nvlabelconf_kl6112a", sink, "queue", settings.record(),
                         settings.tapes());
  }

  CheckParserAlone(data, size);
  return 0;
}
