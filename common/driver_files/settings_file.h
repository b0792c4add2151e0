// The settings file, nv<model>rc: a "[<printer>]" header and name=value
// lines. The settings tool reads its record from it (pieces of 1023 bytes,
// blanks and tabs removed, "#" lines skipped); the paper size tool reads
// the print head's "Resolution" and "Headwidth" from anywhere on a line
// (pieces of 2047 bytes). One reader gives both.
#ifndef SETTINGS_FILE_H
#define SETTINGS_FILE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kMostSectionName = 31;

struct SettingsFileText {
  // The settings tool's reading: the header's name and the name=value
  // lines after it, in order. A line before the header, a second header
  // or a header without a name (or one longer than 31 characters) makes
  // the file malformed; lines holds those before the fault.
  std::string section;
  std::vector<std::string> lines;
  bool malformed = false;

  // The paper size tool's reading: the last line naming each counts.
  bool has_resolution = false;
  int32_t resolution = 0;  // dots per inch
  bool has_head_width = false;
  int32_t head_width = 0;  // dots
};

// Which readings a caller needs; each tool takes only its own.
enum class SettingsReading { kRecord = 1, kHead = 2, kBoth = 3 };

SettingsFileText ReadSettingsFileText(std::string_view text,
                                      SettingsReading reading = SettingsReading::kBoth);

// The line without blanks and tabs, cut at a NUL byte.
std::string WithoutBlanks(std::string_view line);

// The file the settings tool writes: the header, then one name=value line
// for each pair.
std::string SettingsFileTextOf(std::string_view section,
                               const std::vector<std::pair<std::string, std::string>>& values);

// The text with each line that says name=from (blanks and tabs aside)
// replaced by "name=to"; how many were.
int ReplaceSetting(std::string& text, std::string_view name, std::string_view from,
                   std::string_view to);

#endif
