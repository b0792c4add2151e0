#include "paper_completion.h"

#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "custom_tape.h"
#include "file_read.h"
#include "install_paths.h"
#include "label_lookup.h"
#include "label_request.h"
#include "line_reader.h"
#include "paper_options.h"

namespace {

// The identifiers that begin a line followed by "/".
std::unordered_set<std::string> EntryLineIds(const std::string& text) {
  std::unordered_set<std::string> ids;
  const size_t head = kLabelIdLength + 1;
  for (size_t at = 0; at < text.size();) {
    if (text.size() - at >= head && text[at + kLabelIdLength] == '/') {
      ids.emplace(text, at, kLabelIdLength);
    }
    const size_t line_feed = text.find('\n', at);
    if (line_feed == std::string::npos) break;
    at = line_feed + 1;
  }
  return ids;
}

bool UsableName(const std::string& name) {
  return !name.empty() && name.find('\n') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

int DeletableLabelNames(const std::string& function_text, std::vector<std::string>& names) {
  names.clear();
  if (function_text.empty()) return 0;
  FILE* fp = fmemopen(const_cast<char*>(function_text.data()), function_text.size(), "r");
  if (fp == nullptr) return errno;
  const std::unordered_set<std::string> entry_ids = EntryLineIds(function_text);
  std::unordered_set<std::string> seen;
  // The pieces and entries as FindLabelInText reads them, so that each
  // name's first entry is the one a lookup by name returns.
  LineReader reader(fp, kPaperTextSize - 1);
  const char* line;
  int count;
  while ((count = reader.Next(&line)) > 0) {
    const char* entry = std::strstr(line, "NvL");
    if (entry == nullptr) continue;
    const int length = EntryNameLength(entry, count - static_cast<int>(entry - line));
    if (length < 0) continue;
    std::string name(entry + kLabelIdLength + 1, static_cast<size_t>(length));
    if (!seen.insert(name).second) continue;
    if (UsableName(name) && entry_ids.count(std::string(entry, kLabelIdLength)) != 0) {
      names.push_back(std::move(name));
    }
  }
  const int error = reader.error();
  std::fclose(fp);
  return error;
}

Status CompleteOption(const char* model, int argc, char** argv, FILE* out) {
  if (argc != 3) {
    return Status::Failed(0, std::string("'") + kCompleteWord + "' takes one option word: " +
                                 kCompleteWord + " <option>");
  }
  PaperOption option = PaperOption::kCount;
  std::string problem;
  if (!RecognisePaperOption(argv[2], option, problem)) return Status::Failed(0, problem);
  if (model == nullptr) {
    return Status::NotFound(0, "No printer model code in the program name '" +
                                   Printable(argv[0] != nullptr ? argv[0] : "") + "'");
  }
  // Only -d takes a value the driver's files name.
  if (option != PaperOption::kDeleteLabel) return Status::Ok();
  const std::string path = FunctionFilePath(model);
  std::string text;
  Status read = ReadDataFile(path, text);
  if (read.system_error() == ENOENT || read.system_error() == ENOTDIR) return Status::Ok();
  if (!read.ok()) {
    const std::string what = "Cannot complete " + Printable(argv[2]) + ": " + DescribeFailure(read);
    return read.Explained(what);
  }
  std::vector<std::string> names;
  if (const int error = DeletableLabelNames(text, names); error != 0) {
    read = Status::SystemError(Status::Operation::kAccessFile, path, error);
    return read.Explained("Cannot complete " + Printable(argv[2]) + ": " + DescribeFailure(read));
  }
  for (const std::string& name : names) {
    std::fwrite(name.data(), 1, name.size(), out);
    std::fputc('\n', out);
  }
  return Status::Ok();
}
