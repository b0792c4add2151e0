// A temporary installation tree with one model, and runs of the settings
// tool against it under a per-model program name. The functions are in
// labelconf_fixture.cpp.
#ifndef TESTS_E2E_LABELCONF_FIXTURE_H
#define TESTS_E2E_LABELCONF_FIXTURE_H

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "reference_texts.h"
#include "run_program.h"
#include "temp_tree.h"

class LabelConfTest : public ::testing::Test {
 public:
  // Settings by name, with their values as written in the file.
  using Settings = std::map<std::string, std::string>;

 protected:

  std::string model = "kl6112a";

  std::string InfDir() const { return model + "/inf"; }
  // The file whose lock the runs on the model take turns by.
  std::string ModelLockFile() const { return InfDir() + "/" + TempTree::kModelLockName; }
  std::string FuncFile() const { return InfDir() + "/nv" + model + "func"; }
  std::string RcFile() const { return InfDir() + "/nv" + model + "rc"; }
  std::string FuncName() const { return "nv" + model + "func"; }
  std::string RcName() const { return "nv" + model + "rc"; }

  void WriteFunc(const std::string& text) const { tree.Write(FuncFile(), text); }
  void WriteRc(const std::string& text) const { tree.Write(RcFile(), text); }

  // The reference function file and a settings file in the written form.
  void WriteStandardFiles() const;

  // The settings file as the tool writes it: the reference file with the
  // values in `changes`; the header names the model unless `printer` is
  // given.
  std::string CanonicalRc(const Settings& changes = {}, const std::string& printer = "") const;

  // The message an option pair refused with this code prints.
  static std::string PairError(int code, const std::string& option, const std::string& value);
  // The message of a file that could not be opened, read or written, and
  // the line with the system's reason after it.
  std::string OpenError(const std::string& relative, int error = ENOENT) const;
  static std::string Reason(int error);
  // What a run prints when the model's function file (or its inf/) is not
  // there: that the driver's data is not installed, then the open error.
  std::string MissingFuncErrors() const;

  // After any run the model's directory holds just the two files: no
  // backup and no temporary copy is left behind.
  void ExpectOnlyModelFiles() const;

  // Runs the tool as nvlabelconf_<model> with the given arguments.
  RunResult Run(const std::vector<std::string>& args) const {
    return RunAs("nvlabelconf_" + model, args);
  }
  RunResult RunAs(const std::string& program, const std::vector<std::string>& args) const;

  // Runs the tool as nvlabelconf_<model> through a shell that first runs
  // `setup` (limits, signal dispositions), which the tool inherits. The
  // run is killed after `timeoutSeconds`, so a hung tool cannot hang the
  // test.
  RunResult RunThroughShell(const std::string& setup, const std::vector<std::string>& args,
                            int timeoutSeconds = 30) const;

  TempTree tree;
};

#endif
