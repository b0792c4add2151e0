#include "function_file.h"

#include <cstring>
#include <string.h>

#include "settings_file.h"
#include "text_lines.h"

SettingsToolFunctionFile ReadFunctionFileForSettings(std::string_view text) {
  SettingsToolFunctionFile file;
  bool in_section = false;
  TextLines lines(text, kSettingsToolPiece);
  std::string_view piece;
  while (lines.Next(piece)) {
    // The settings tool takes a line as text: up to a NUL byte.
    std::string_view line = WithoutLineFeed(piece);
    line = line.substr(0, strnlen(line.data(), line.size()));
    LabelEntry entry;
    if (ReadLabelEntry(line, entry) && IsSettingsEntry(entry)) file.labels.push_back(entry);
    // Outside "[SelectionItem]" only a header counts: most lines (the
    // labels) need no copy without blanks.
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    if (!in_section && line[first] != '[') continue;
    std::string bare = WithoutBlanks(line);
    if (bare[0] == '[' || !in_section) {
      in_section = bare == "[SelectionItem]";
      continue;
    }
    file.selection.push_back(std::move(bare));
  }
  return file;
}

std::vector<EntryLine> ReadEntryLines(std::string_view text) {
  std::vector<EntryLine> found;
  TextLines lines(text, kPaperToolPiece);
  std::string_view piece;
  while (lines.Next(piece)) {
    EntryLine line;
    if (ReadLabelEntry(piece, line.entry)) {
      line.line = piece;
      found.push_back(line);
    }
  }
  return found;
}

std::string_view FindEntryId(std::string_view text, std::string_view name) {
  // Only a line that holds the name can be its entry: the lines where
  // memmem finds it are read, in the file's order. A line longer than a
  // piece is read in pieces as the paper size tool reads it, so such a
  // file goes through them all.
  if (!name.empty()) {
    size_t from = 0;
    bool long_line = false;
    while (from < text.size()) {
      const void* found = memmem(text.data() + from, text.size() - from, name.data(), name.size());
      if (found == nullptr) return {};
      const size_t at = static_cast<size_t>(static_cast<const char*>(found) - text.data());
      const size_t line_start = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
      const size_t line_feed = text.find('\n', at);
      const size_t line_end = line_feed == std::string_view::npos ? text.size() : line_feed + 1;
      if (line_end - line_start > kPaperToolPiece) {
        long_line = true;
        break;
      }
      LabelEntry entry;
      if (ReadLabelEntry(text.substr(line_start, line_end - line_start), entry) &&
          IsPaperEntry(entry) && static_cast<size_t>(entry.length) == name.size() &&
          entry.name == name) {
        return entry.id;
      }
      from = line_end;
    }
    if (!long_line) return {};
  }
  TextLines lines(text, kPaperToolPiece);
  std::string_view piece;
  while (lines.Next(piece)) {
    // Most lines hold no entry: a quick look before the entry is read.
    if (piece.find("NvL") == std::string_view::npos) continue;
    LabelEntry entry;
    if (!ReadLabelEntry(piece, entry) || !IsPaperEntry(entry)) continue;
    if (static_cast<size_t>(entry.length) == name.size() && entry.name == name) return entry.id;
  }
  return {};
}

std::string EntryLineText(std::string_view id, std::string_view name) {
  std::string line;
  line.reserve(id.size() + name.size() + 2);
  line.append(id).append("/").append(name).append("\n");
  return line;
}

void AddEntryLine(std::string& text, std::string_view entry_line) {
  std::string out;
  TextLines lines(text, kPaperToolPiece);
  std::string_view piece;
  size_t copied = 0;
  size_t at = 0;
  bool line_start = true;
  bool added = false;
  while (lines.Next(piece)) {
    at += piece.size();
    // Only a whole line is a header; a longer line's pieces are not.
    const bool whole = line_start && (piece.back() == '\n' || at == text.size());
    line_start = piece.back() == '\n';
    if (!whole || piece.find('[') == std::string_view::npos || !LineIsOnly(piece, kCustomTapeHeader)) {
      continue;
    }
    if (!added) out.reserve(text.size() + entry_line.size() + 1);
    added = true;
    out.append(text, copied, at - copied);
    if (piece.back() != '\n') out.push_back('\n');
    out.append(entry_line);
    copied = at;
  }
  if (!added) return;
  out.append(text, copied, std::string::npos);
  text = std::move(out);
}
