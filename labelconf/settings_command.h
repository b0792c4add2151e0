// The settings tool's command line: "-P <printer>", then option/value
// pairs. The settings' options are the parameter table's (each row's
// option word); the tool's own are listed here. The line is read once, into
// a SettingsCommand, which the run then goes by.
#ifndef SETTINGS_COMMAND_H
#define SETTINGS_COMMAND_H

#include <cstddef>
#include <vector>

// One of the tool's own options.
struct ToolOption {
  const char* word;
  const char* usage;  // its line in the settings listing; nullptr: none
};

// -P, which names the printer, and -rcfile, which names another settings
// file.
extern const ToolOption kToolOptions[2];

// Alone after the printer, asks for the stored settings.
inline constexpr char kShowWord[] = "--show";

// Before one option word and nothing else, asks for the values the tool
// accepts for that option (completion_values.h).
inline constexpr char kCompleteWord[] = "--complete";

// Two words of the command line; none when option is nullptr.
struct OptionPair {
  const char* option = nullptr;
  const char* value = nullptr;
  explicit operator bool() const { return option != nullptr; }
};

struct SettingsCommand {
  enum Form {
    kHelp,     // "--help" alone
    kVersion,  // "--version" alone
    kHeader,   // no arguments: the usage header
    kListing,  // "-P printer": the settings listing
    kShow,     // "-P printer --show": the stored settings as options
    kComplete, // "--complete option": the values of option
    kApply,    // "-P printer" and complete option/value pairs
    kInvalid,  // one argument, a lone option after the printer, or a pair without value
  };
  Form form = kHeader;
  const char* program = "";        // argv[0], "" when the caller gave none
  OptionPair printer;               // the first pair; "-P" when well formed
  bool printer_named = false;       // the first pair's option is "-P"
  std::vector<OptionPair> settings; // the pairs after the printer but -rcfile's, in order
  OptionPair first_rcfile;          // the first -rcfile pair
  OptionPair long_rcfile;           // the first -rcfile pair whose path is too long
  const char* rcfile = nullptr;     // the last -rcfile path, when none is too long
  const char* complete = nullptr;   // the option word after --complete
};

// A -rcfile path must leave room for ".old" in a 1024-character buffer.
constexpr size_t kMaxRcPathLength = 1020;

// Reads the command line in one pass. Words after the last complete pair
// are not read as a pair.
SettingsCommand ReadSettingsCommand(int argc, char** argv);

#endif
