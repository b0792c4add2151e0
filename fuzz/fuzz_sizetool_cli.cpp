// The paper size tool's command-line handling. The input, cut at its NUL
// bytes, is the argument list after the program name; the tool works on a
// private tree restored before every run. The tree has no spooler-side
// sibling program, so a run that gets that far fails to start it and stops
// before any data file is rewritten; the media record it wrote for a new
// label goes again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model_tree.h"
#include "paper_size_tool.h"

namespace {

struct DataFile {
  std::string path;
  std::string contents;
};

const fuzz::ModelTree& Tree() {
  static const fuzz::ModelTree tree = [] {
    fuzz::ModelTree paths = fuzz::TreePaths();
    fuzz::MakeTreeDirs(paths, true);
    fuzz::Require(setenv("NV_TAVRIX_ROOT", paths.root.c_str(), 1) == 0, "the root is set");
    return paths;
  }();
  return tree;
}

const std::vector<DataFile>& DataFiles() {
  static const std::vector<DataFile> files = {
      {Tree().func, fuzz::kTreeFunc},
      {Tree().rc, fuzz::kTreeRc},
      {Tree().paperInfo, fuzz::kTreePaperInfo},
      {Tree().imagingArea, fuzz::kTreeImagingArea},
      {Tree().paperDimension, fuzz::kTreePaperDimension},
  };
  return files;
}

void RestoreTree() {
  for (const DataFile& file : DataFiles()) fuzz::WriteFile(file.path, file.contents);
  for (const std::string& name : fuzz::ListDir(Tree().customTape)) {
    std::remove((Tree().customTape + "/" + name).c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MuteProgramOutput();
  RestoreTree();

  fuzz::ArgList args("nvsizetoollpr_kl6112a", data, size);
  int status = PaperSizeToolMain(args.argc(), args.argv());
  fuzz::Require(status == 0 || status == 1 || status == 2 || status == 8 || status == 255,
                "the tool returns one of its exit statuses");

  std::vector<std::string> expected = {"ImagingArea", "PaperDimension", "customtape",
                                       "nvkl6112afunc", "nvkl6112arc", "paperinfkl6112apt1"};
  // The model's lock file stays, whenever a run got as far as the lock.
  std::vector<std::string> listed = fuzz::ListDir(Tree().inf);
  std::erase(listed, ".nvlabelkit.lock");
  fuzz::Require(listed == expected, "no other file is left in inf/");
  for (const DataFile& file : DataFiles()) {
    bool ok = false;
    fuzz::Require(fuzz::ReadFile(file.path, &ok) == file.contents && ok,
                  "without the sibling program no data file is rewritten");
  }
  fuzz::Require(fuzz::ListDir(Tree().customTape).empty(),
                "no media record is left of a label that was not made");
  return 0;
}
