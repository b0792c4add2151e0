// The settings tool's command-line handling. The input, cut at its NUL
// bytes, is the argument list after the program name; the tool works on a
// private tree whose settings file is written afresh before every run. A
// run must end with a documented status, leave no stray file behind, never
// touch the function file, and write the settings file only on success,
// then in a form that loads again and holds every number as it was typed.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "custom_tape.h"
#include "fuzz_support.h"
#include "labelconf_main.h"
#include "model_tree.h"
#include "param_access.h"
#include "param_table.h"
#include "rc_file.h"
#include "settings.h"

namespace {

const fuzz::ModelTree& Tree() {
  static const fuzz::ModelTree tree = [] {
    fuzz::ModelTree paths = fuzz::TreePaths();
    fuzz::MakeTreeDirs(paths, false);
    fuzz::WriteFile(paths.func, fuzz::kTreeFunc);
    fuzz::Require(setenv("NV_TAVRIX_ROOT", paths.root.c_str(), 1) == 0, "the root is set");
    return paths;
  }();
  return tree;
}

bool IsDocumentedStatus(int status) {
  for (int documented : {0, 1, 2, 5, 11, 12}) {
    if (status == documented) return true;
  }
  return false;
}

// The value a saved numeric row must hold after the command line: the
// last value given for its option, which must be a whole decimal number
// (the tool refuses anything else). Rows are those written as numbers.
struct TypedNumber {
  int row;
  std::string text;
};

std::vector<TypedNumber> TypedNumbers(int argc, char** argv) {
  const Settings table;
  std::vector<TypedNumber> typed;
  for (int j = 3; j + 1 < argc; j += 2) {
    int row = FindCommandRow(table.record(), argv[j]);
    if (!RowInSet(kSaveNumericRows, row)) continue;
    for (TypedNumber& earlier : typed) {
      if (earlier.row == row) earlier.row = -1;
    }
    typed.push_back({row, argv[j + 1]});
  }
  return typed;
}

bool HoldsTypedNumber(const TypedNumber& typed, const Settings& loaded) {
  const char* digits = typed.text.c_str();
  if (*digits == '+' || *digits == '-') ++digits;
  if (*digits == '\0' || std::strspn(digits, "0123456789") != std::strlen(digits)) return false;
  errno = 0;
  long number = std::strtol(typed.text.c_str(), nullptr, 10);
  return errno == 0 && loaded.param(typed.row).nValue == number;
}

size_t CountLines(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // "-rcfile <path>" makes the tool read and rewrite any file: such
  // command lines are never run.
  static const char kRcFileOption[] = "-rcfile";
  if (memmem(data, size, kRcFileOption, sizeof kRcFileOption - 1) != nullptr) return 0;

  fuzz::MuteProgramOutput();
  const fuzz::ModelTree& tree = Tree();
  fuzz::WriteFile(tree.rc, fuzz::kTreeRc);

  fuzz::ArgList args("nvlabelconf_kl6112a", data, size);
  const std::vector<TypedNumber> typed = TypedNumbers(args.argc(), args.argv());
  int status = NvLabelConfMain(args.argc(), args.argv());
  fuzz::Require(IsDocumentedStatus(status), "the exit status is a documented one");

  std::vector<std::string> expected = {"nvkl6112afunc", "nvkl6112arc"};
  // The model's lock file stays, whenever a run got as far as the lock.
  std::vector<std::string> listed = fuzz::ListDir(tree.inf);
  std::erase(listed, ".nvlabelkit.lock");
  fuzz::Require(listed == expected, "no other file is left in inf/");
  bool ok = false;
  fuzz::Require(fuzz::ReadFile(tree.func, &ok) == fuzz::kTreeFunc && ok,
                "the function file is not changed");
  std::string rc = fuzz::ReadFile(tree.rc, &ok);
  fuzz::Require(ok, "the settings file is there after the run");
  if (status != 0) {
    fuzz::Require(rc == fuzz::kTreeRc, "a failed run does not write the settings file");
  } else {
    // A rewrite may give the very bytes the file had.
    if (rc != fuzz::kTreeRc) {
      fuzz::Require(CountLines(rc) == 19, "a written settings file has 19 lines");
    }
    Settings loaded;
    fuzz::Require(LoadRcFile(tree.rc.c_str(), &loaded.record()).ok(),
                  "a written settings file loads");
    for (const TypedNumber& number : typed) {
      if (number.row < 0) continue;
      fuzz::Require(HoldsTypedNumber(number, loaded), "a saved number is the whole number typed");
    }
  }
  return 0;
}
