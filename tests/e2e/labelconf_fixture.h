// A temporary installation tree with one model, and runs of the settings
// tool against it under a per-model program name.
#ifndef TESTS_E2E_LABELCONF_FIXTURE_H
#define TESTS_E2E_LABELCONF_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "temp_tree.h"

class LabelConfTest : public ::testing::Test {
 protected:
  std::string model = "kl6112a";

  std::string InfDir() const { return model + "/inf"; }
  std::string FuncFile() const { return InfDir() + "/nv" + model + "func"; }
  std::string RcFile() const { return InfDir() + "/nv" + model + "rc"; }

  void WriteFunc(const std::string& text) const { tree.Write(FuncFile(), text); }
  void WriteRc(const std::string& text) const { tree.Write(RcFile(), text); }

  // Runs the tool as nvlabelconf_<model> with the given arguments.
  RunResult Run(const std::vector<std::string>& args) const {
    return RunAs("nvlabelconf_" + model, args);
  }
  RunResult RunAs(const std::string& program, const std::vector<std::string>& args) const {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(NVLABELCONF_PATH, argv, {{"NV_TAVRIX_ROOT", tree.Root()}});
  }

  TempTree tree;
};

#endif
