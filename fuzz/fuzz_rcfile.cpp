// Settings file loader on arbitrary file contents, and the writer on
// whatever record the loader leaves: the written file must load again
// without error, and writing what it loads gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "custom_tape.h"
#include "fuzz_support.h"
#include "param_table.h"
#include "rc_file.h"
#include "settings.h"
#include "text_copy.h"

namespace {

// The settings tool names the record after the model before it loads.
Status LoadFresh(const std::string& path, Settings& settings) {
  CopyCut(settings.record().szPrinterName, sizeof settings.record().szPrinterName, "kl6112a");
  return LoadRcFile(path.c_str(), &settings.record());
}

std::string SaveAndRead(const std::string& path, const Settings& settings) {
  fuzz::Require(SaveSettingsFile(path.c_str(), settings.record(), settings.tapes()).ok(),
                "the settings file is written");
  bool ok = false;
  std::string written = fuzz::ReadFile(path, &ok);
  fuzz::Require(ok, "the written settings file can be read");
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MuteProgramOutput();
  static const std::string input = fuzz::ScratchDir() + "/input_rc";
  static const std::string first = fuzz::ScratchDir() + "/first_rc";
  static const std::string second = fuzz::ScratchDir() + "/second_rc";
  fuzz::WriteFile(input, data, size);

  Settings settings;
  const int loaded = LoadFresh(input, settings).code();
  fuzz::Require(loaded == 0 || loaded == 1 || loaded == 5, "the loader returns 0, 1 or 5");
  // A stored custom label that is not in the (empty) label list is not
  // written back, so the second load starts from another media size.
  bool customMedia = settings.param(kRowMediaSize).nSelect == -1;
  std::string firstText = SaveAndRead(first, settings);

  Settings reloaded;
  fuzz::Require(LoadFresh(first, reloaded).ok(), "a written settings file loads without error");
  std::string secondText = SaveAndRead(second, reloaded);
  if (!customMedia) {
    fuzz::Require(firstText == secondText, "writing a loaded written file changes nothing");
  }
  return 0;
}
