#include "completion_values.h"

#include <cerrno>
#include <cstring>

#include "file_read.h"
#include "func_file.h"
#include "install_paths.h"
#include "nv_error.h"
#include "param_access.h"
#include "settings_command.h"

namespace {

bool OnOneLine(const char* value) { return *value != '\0' && std::strchr(value, '\n') == nullptr; }

// Whether keyword is one of the row's keywords, allowed or not: -media takes
// such a word for the keyword, never for a label of that name.
bool IsRowKeyword(const ParamEntry& param, const char* keyword) {
  for (int item = 0; item < param.nItemCount; ++item) {
    if (std::strcmp(param.ppszCmdItem[item], keyword) == 0) return true;
  }
  return false;
}

bool IsToolOption(const char* option) {
  for (const ToolOption& tool : kToolOptions) {
    if (std::strcmp(tool.word, option) == 0) return true;
  }
  return false;
}

}  // namespace

bool OptionValues(const Settings& settings, const char* option, std::vector<std::string>& values) {
  values.clear();
  const int row = FindCommandRow(settings.record(), option);
  if (row == kParamNotFound) return IsToolOption(option);
  // The command line reads these rows as keywords, the others as numbers.
  if (!RowInSet(kLoadSelectionRows, row)) return true;
  const ParamEntry& param = settings.param(row);
  for (int item = 0; item < param.nItemCount; ++item) {
    if (param.nAllowed[item] == 1) values.emplace_back(param.ppszCmdItem[item]);
  }
  if (row != kRowMediaSize) return true;
  const TapeList& tapes = settings.tapes();
  for (int i = 0; i < tapes.Count(); ++i) {
    const char* name = tapes[i].szName;
    // A name held twice is found at its first label only; the list holds it once.
    if (OnOneLine(name) && !IsRowKeyword(param, name)) values.emplace_back(name);
  }
  return true;
}

Status PrintOptionValues(const char* model, const char* option, FILE* out) {
  Settings settings;
  std::vector<std::string> values;
  if (!OptionValues(settings, option, values)) {
    return PairError(kErrInvalidOption, kCompleteWord, option);
  }
  const std::string path = FunctionFilePath(model);
  std::string text;
  const Status read = ReadDataFile(path, text);
  if (!read.ok()) {
    const int error = read.system_error();
    return error == ENOENT || error == ENOTDIR ? Status::Ok() : FileError(path, error);
  }
  ApplyFunctionFile(text, settings.record(), settings.tapes());
  OptionValues(settings, option, values);
  for (const std::string& value : values) {
    std::fwrite(value.data(), 1, value.size(), out);
    std::fputc('\n', out);
  }
  return Status::Ok();
}
