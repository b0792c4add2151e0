/*
 * Sets up a model's files in the temporary tree, builds the texts a run should print or save, and
 * starts the tool. A test writes its files first, runs the tool with NV_TAVRIX_ROOT pointing at
 * that tree, then compares the output and the saved file with the built texts. File paths and
 * messages derive from `model`, so setup and expectation agree.
 */
#include "labelconf_fixture.h"
#include <cstring>

void LabelConfTest::WriteStandardFiles() const {
  WriteFunc(kReferenceFunc);
  WriteRc(CanonicalRc());
}

std::string LabelConfTest::CanonicalRc(const Settings& changes, const std::string& printer) const {
  return ReferenceSettingsWith(changes, printer.empty() ? model : printer);
}

// A code without a message, 0 included, gives an empty string, so table tests can compare the
// error output of accepted and refused pairs alike.
std::string LabelConfTest::PairError(int code, const std::string& option,
                                     const std::string& value) {
  const std::string text = option + " " + value;
  switch (code) {
    case 2: return "Error: " + text + " :invalid option !!\n";
    case 11: return "Error: " + text + " :prohibited item is selected !!\n";
    case 12: return "Error: " + text + " :out of setting range !!\n";
    default: return "";
  }
}

std::string LabelConfTest::OpenError(const std::string& relative, int error) const {
  return "Error: " + tree.Path(relative) + " :cannot open file !!\n" + Reason(error);
}

std::string LabelConfTest::Reason(int error) {
  return "Reason: " + std::string(std::strerror(error)) + "\n";
}

std::string LabelConfTest::MissingFuncErrors() const {
  return "nvlabelconf_" + model + ": the driver's data for " + model +
         " is not installed under " + tree.Root() + "\n" + OpenError(FuncFile());
}

void LabelConfTest::ExpectOnlyModelFiles() const {
  EXPECT_EQ(tree.List(InfDir()), (std::vector<std::string>{FuncName(), RcName()}));
}

// `program` becomes argv[0] only; the binary started is NVLABELCONF_PATH whatever the name.
RunResult LabelConfTest::RunAs(const std::string& program,
                               const std::vector<std::string>& args) const {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(NVLABELCONF_PATH, argv, {{"NV_TAVRIX_ROOT", tree.Root()}});
}

RunResult LabelConfTest::RunThroughShell(const std::string& setup,
                                         const std::vector<std::string>& args,
                                         int timeoutSeconds) const {
  // Bash takes the first word after its command string as $0, so `exec -a` passes the model's
  // program name on as argv[0] and "$@" holds just the tool's arguments.
  std::vector<std::string> argv{"timeout", "-s", "KILL",
                                std::to_string(WatchdogSeconds(timeoutSeconds)),
                                "/bin/bash", "-c",
                                setup + "\nexec -a \"$0\" \"$NVLABELCONF\" \"$@\"",
                                "nvlabelconf_" + model};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram("/usr/bin/timeout", argv,
                    {{"NV_TAVRIX_ROOT", tree.Root()}, {"NVLABELCONF", NVLABELCONF_PATH}});
}
