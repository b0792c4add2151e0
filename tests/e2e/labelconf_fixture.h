// A temporary installation tree with one model, and runs of the settings
// tool against it under a per-model program name.
#ifndef TESTS_E2E_LABELCONF_FIXTURE_H
#define TESTS_E2E_LABELCONF_FIXTURE_H

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "run_program.h"
#include "temp_tree.h"

// Parameter lines of a written settings file, in the order the tool writes
// them, with the values of a record that nothing has changed.
inline const std::vector<std::pair<std::string, std::string>>& InitialSettings() {
  static const std::vector<std::pair<std::string, std::string>> settings = {
      {"Copies", "1"},       {"CutLabel", "0"},        {"CutAtEnd", "OFF"},
      {"Trimtape", "OFF"},   {"Compress", "OFF"},      {"Vladst", "OFF"},
      {"Brightness", "0"},   {"Contrast", "0"},        {"Halftone", "ERROR"},
      {"MirrorPrinting", "OFF"}, {"RotatePrinting", "OFF"}, {"Peeler", "OFF"},
      {"Quality", "SPEED"},  {"Resolution", "203"},    {"Feed", "0"},
      {"MediaSize", "50X1"}, {"Collate", "OFF"},       {"Headwidth", "1"},
  };
  return settings;
}

// A function file that allows some items of every selection, gives every
// numeric parameter a range (Contrast's written larger first) and holds two
// custom labels, one with a blank in its name and one wider than the
// listing's keyword column.
inline const char kStandardFunc[] =
    "# Settings the test printer allows\n"
    "[SelectionItem]\n"
    "Copies={\"1~99\"}\n"
    "CutLabel={\"0~9\"}\n"
    "CutAtEnd={OFF,ON}\n"
    "Trimtape={OFF,ON}\n"
    "Compress={OFF}\n"
    "Vladst={OFF,ON}\n"
    "Brightness={\"-5~5\"}\n"
    "Contrast={\"5~-5\"}\n"
    "Halftone={ERROR,BINARY,DITHER}\n"
    "MirrorPrinting={OFF,ON}\n"
    "RotatePrinting={OFF,ON}\n"
    "Peeler={OFF}\n"
    "Quality={SPEED,QUALITY}\n"
    "Resolution={\"203~203\"}\n"
    "Feed={\"0~10\"}\n"
    "MediaSize={50X1,58X1,102X1,51x26,102x152}\n"
    "Collate={OFF,ON}\n"
    "Headwidth={\"1~2\"}\n"
    "\n"
    "[CustomTape]\n"
    "NvL083C028A1B2C/Ship Tag\n"
    "NvL0E3C028A1B2D/LongLabelNames\n";

inline const char kShipTagId[] = "NvL083C028A1B2C";
inline const char kLongLabelId[] = "NvL0E3C028A1B2D";

class LabelConfTest : public ::testing::Test {
 public:
  // Settings by name, with their values as written in the file.
  using Settings = std::map<std::string, std::string>;

 protected:

  std::string model = "kl6112a";

  std::string InfDir() const { return model + "/inf"; }
  std::string FuncFile() const { return InfDir() + "/nv" + model + "func"; }
  std::string RcFile() const { return InfDir() + "/nv" + model + "rc"; }
  std::string FuncName() const { return "nv" + model + "func"; }
  std::string RcName() const { return "nv" + model + "rc"; }

  void WriteFunc(const std::string& text) const { tree.Write(FuncFile(), text); }
  void WriteRc(const std::string& text) const { tree.Write(RcFile(), text); }

  // The standard function file and a settings file in the written form.
  void WriteStandardFiles() const {
    WriteFunc(kStandardFunc);
    WriteRc(CanonicalRc());
  }

  // The settings file as the tool writes it: the header and 18 lines with
  // the initial values, except those in `changes`; the header names the
  // model unless `printer` is given.
  std::string CanonicalRc(const Settings& changes = {}, const std::string& printer = "") const {
    std::string text = "[" + (printer.empty() ? model : printer) + "]\n";
    size_t used = 0;
    for (const auto& [name, value] : InitialSettings()) {
      auto changed = changes.find(name);
      if (changed != changes.end()) ++used;
      text += name + "=" + (changed != changes.end() ? changed->second : value) + "\n";
    }
    EXPECT_EQ(used, changes.size()) << "a changed setting has no line of its own";
    return text;
  }

  // The message an option pair refused with this code prints.
  static std::string PairError(int code, const std::string& option, const std::string& value) {
    const std::string text = option + " " + value;
    switch (code) {
      case 2: return "Error: " + text + " :invalid option !!\n";
      case 11: return "Error: " + text + " :prohibited item is selected !!\n";
      case 12: return "Error: " + text + " :out of setting range !!\n";
      default: return "";
    }
  }
  std::string OpenError(const std::string& relative) const {
    return "Error: " + tree.Path(relative) + " :cannot open file !!\n";
  }

  // After any run the model's directory holds just the two files: no
  // backup and no temporary copy is left behind.
  void ExpectOnlyModelFiles() const {
    EXPECT_EQ(tree.List(InfDir()), (std::vector<std::string>{FuncName(), RcName()}));
  }

  // Runs the tool as nvlabelconf_<model> with the given arguments.
  RunResult Run(const std::vector<std::string>& args) const {
    return RunAs("nvlabelconf_" + model, args);
  }
  RunResult RunAs(const std::string& program, const std::vector<std::string>& args) const {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(NVLABELCONF_PATH, argv, {{"NV_TAVRIX_ROOT", tree.Root()}});
  }

  // Runs the tool as nvlabelconf_<model> through a shell that first runs
  // `setup` (limits, signal dispositions), which the tool inherits. The
  // run is killed after `timeoutSeconds`, so a hung tool cannot hang the
  // test.
  RunResult RunThroughShell(const std::string& setup, const std::vector<std::string>& args,
                            int timeoutSeconds = 30) const {
    std::vector<std::string> argv{"timeout", "-s", "KILL", std::to_string(timeoutSeconds),
                                  "/bin/bash", "-c",
                                  setup + "\nexec -a \"$0\" \"$NVLABELCONF\" \"$@\"",
                                  "nvlabelconf_" + model};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/timeout", argv,
                      {{"NV_TAVRIX_ROOT", tree.Root()}, {"NVLABELCONF", NVLABELCONF_PATH}});
  }

  TempTree tree;
};

#endif
