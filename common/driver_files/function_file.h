// The function file, nv<model>func: "[SelectionItem]" lines saying what
// the model allows for each setting, and "[CustomTape]" entries listing the
// custom labels. The settings tool reads it in pieces of 1023 bytes, the
// paper size tool in pieces of 2047; both through the readers here.
#ifndef FUNCTION_FILE_H
#define FUNCTION_FILE_H

#include <string>
#include <string_view>
#include <vector>

#include "label_entry.h"

// What the settings tool takes from the file.
struct SettingsToolFunctionFile {
  // The lines within "[SelectionItem]", blanks and tabs removed, without
  // empty and "#" lines, in order.
  std::vector<std::string> selection;
  // The label entries of every line, comments and other sections too, in
  // order; views into the text read.
  std::vector<LabelEntry> labels;
};
SettingsToolFunctionFile ReadFunctionFileForSettings(std::string_view text);

// One line holding "NvL", as the paper size tool reads it.
struct EntryLine {
  LabelEntry entry;
  std::string_view line;  // the piece, its line feed included
};
// Every line of the text holding "NvL", in order.
std::vector<EntryLine> ReadEntryLines(std::string_view text);

// The identifier of the first entry of the name in a text of entry lines
// (the function file, the paper information file), by the paper size
// tool's reading; empty when there is none.
std::string_view FindEntryId(std::string_view text, std::string_view name);

// The entry line the paper size tool writes for a label.
std::string EntryLineText(std::string_view id, std::string_view name);

// The custom labels' section header, after which new entries go.
inline constexpr char kCustomTapeHeader[] = "[CustomTape]";

// Puts the entry line after each "[CustomTape]" header line of the text
// (blanks, tabs and a carriage return aside); the text is unchanged when
// it has none.
void AddEntryLine(std::string& text, std::string_view entry_line);

#endif
