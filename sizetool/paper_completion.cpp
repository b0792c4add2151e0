/*
 * Builds the candidate list for shell completion by checking the function file's text in two ways.
 * CompleteOption settles the arguments, the option word and the model before it touches the disk,
 * then hands the text to DeletableLabelNames. That function walks the parsed entries and keeps a
 * name only if a separate scan of raw line beginnings also found its identifier.
 */
#include "paper_completion.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "custom_tape.h"
#include "file_read.h"
#include "install_paths.h"
#include "label_lookup.h"
#include "label_request.h"
#include "function_file.h"
#include "paper_options.h"

namespace {

// The identifiers that begin a line followed by "/".
std::unordered_set<std::string> EntryLineIds(const std::string& text) {
  std::unordered_set<std::string> ids;
  const size_t head = kLabelIdLength + 1;
  for (size_t at = 0; at < text.size();) {
    // The size test comes first, so the index stays inside the text on a short last line.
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

std::vector<std::string> DeletableLabelNames(const std::string& function_text) {
  std::vector<std::string> names;
  const std::unordered_set<std::string> entry_ids = EntryLineIds(function_text);
  std::unordered_set<std::string_view> seen;
  // The entries as a lookup by name reads them, so that each name's first
  // entry is the one the lookup returns.
  for (const EntryLine& line : ReadEntryLines(function_text)) {
    if (!IsPaperEntry(line.entry)) continue;
    // The pointer difference is the identifier's offset in its line, so both must view the same
    // characters. With the identifier at offset 2, the name starts at 2 + kLabelIdLength + 1.
    const std::string_view name = line.line.substr(
        static_cast<size_t>(line.entry.id.data() - line.line.data()) + kLabelIdLength + 1,
        static_cast<size_t>(line.entry.length));
    // A name counts as seen before the checks below: if the first of two entries named A fails
    // them, the second is skipped too and A is not listed.
    if (!seen.insert(name).second) continue;
    if (UsableName(std::string(name)) && entry_ids.count(std::string(line.entry.id)) != 0) {
      names.emplace_back(name);
    }
  }
  return names;
}

Status CompleteOption(const char* model, int argc, char** argv, FILE* out) {
  if (argc != 3) {
    return Status::Failed(0, std::string("'") + kCompleteWord + "' takes one option word: " +
                                 kCompleteWord + " <option>");
  }
  PaperOption option = PaperOption::kCount;
  const Status known = RecognisePaperOption(argv[2], option);
  if (!known.ok()) return known;
  if (model == nullptr) {
    return Status::NotFound(0, "No printer model code in the program name '" +
                                   Printable(argv[0] != nullptr ? argv[0] : "") + "'");
  }
  // Only -d takes a value the driver's files name.
  if (option != PaperOption::kDeleteLabel) return Status::Ok();
  const std::string path = FunctionFilePath(model);
  std::string text;
  Status read = ReadDataFile(path, text);
  // Tested ahead of the general failure, so a missing file or directory yields an empty list
  // instead of an error.
  if (read.system_error() == ENOENT || read.system_error() == ENOTDIR) return Status::Ok();
  if (!read.ok()) {
    const std::string what = "Cannot complete " + Printable(argv[2]) + ": " + DescribeFailure(read);
    return read.Explained(what);
  }
  for (const std::string& name : DeletableLabelNames(text)) {
    std::fwrite(name.data(), 1, name.size(), out);
    std::fputc('\n', out);
  }
  return Status::Ok();
}
