/*
 * Sorts the command line into one form by its word count and a few fixed words, then collects the
 * option pairs. Refusing a bad command is left to the caller.
 */
#include "settings_command.h"

#include <cstring>

// ReadSettingsCommand picks these by index, so their order must stay.
const ToolOption kToolOptions[2] = {
    {"-P", nullptr},
    {"-rcfile", "The rc file full path"},
};

SettingsCommand ReadSettingsCommand(int argc, char** argv) {
  SettingsCommand command;
  command.program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    command.form = SettingsCommand::kHelp;
    return command;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    command.form = SettingsCommand::kVersion;
    return command;
  }
  if (argc <= 1) return command;  // kHeader
  if (argc == 3 && std::strcmp(argv[1], kCompleteWord) == 0) {
    command.form = SettingsCommand::kComplete;
    command.complete = argv[2];
    return command;
  }
  if (argc == 3) {
    command.form = SettingsCommand::kListing;
  } else if (argc == 4 && std::strcmp(argv[3], kShowWord) == 0) {
    command.form = SettingsCommand::kShow;
  } else if (argc == 2 || argc == 4 || argc % 2 == 0) {
    // An even argc leaves an option without its value.
    command.form = SettingsCommand::kInvalid;
  } else {
    command.form = SettingsCommand::kApply;
  }
  if (argc < 3) return command;
  command.printer = {argv[1], argv[2]};
  command.printer_named = std::strcmp(argv[1], kToolOptions[0].word) == 0;
  // Pairs start after the printer's; a lone last word is dropped, so argc 6 yields one pair here.
  for (int p = 3; p + 1 < argc; p += 2) {
    const OptionPair pair = {argv[p], argv[p + 1]};
    if (std::strcmp(pair.option, kToolOptions[1].word) != 0) {
      command.settings.push_back(pair);
      continue;
    }
    if (!command.first_rcfile) command.first_rcfile = pair;
    if (!command.long_rcfile && std::strlen(pair.value) > kMaxRcPathLength) {
      command.long_rcfile = pair;
    }
    // The last -rcfile wins, until an overlong one appears; from then on rcfile keeps its value.
    if (!command.long_rcfile) command.rcfile = pair.value;
  }
  return command;
}
