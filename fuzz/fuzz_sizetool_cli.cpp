// The paper size tool's command-line handling. The input, cut at its NUL
// bytes, is the argument list after the program name; the tool works on a
// private tree restored before every run. The tree has no spooler-side
// sibling program, so a run that gets that far fails to start it and stops
// before any data file is rewritten: at most one media record may appear.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "custom_tape_record.h"
#include "fuzz_support.h"
#include "model_tree.h"
#include "paper_size_tool.h"

namespace {

struct DataFile {
  std::string path;
  const char* contents;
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

void CheckMediaRecords() {
  std::vector<std::string> records = fuzz::ListDir(Tree().customTape);
  fuzz::Require(records.size() <= 1, "one run writes at most one media record");
  for (const std::string& name : records) {
    fuzz::Require(name.size() > 4 && name.compare(name.size() - 4, 4, ".bin") == 0,
                  "a media record is named <label>.bin");
    bool ok = false;
    std::string bytes = fuzz::ReadFile(Tree().customTape + "/" + name, &ok);
    fuzz::Require(ok && bytes.size() == kCommandHeaderSize + kCustomTapeRecordSize,
                  "a media record is the header and the record");
    fuzz::Require(std::memcmp(bytes.data(), kCustomTapeCommandHeader, kCommandHeaderSize) == 0,
                  "a media record starts with the command header");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MuteProgramOutput();
  RestoreTree();

  fuzz::ArgList args("nvsizetoollpr_kl6112a", data, size);
  int status = PaperSizeToolMain(args.argc(), args.argv());
  fuzz::Require(status == 0 || status == -1, "the tool returns 0 or -1");

  std::vector<std::string> expected = {"ImagingArea", "PaperDimension", "customtape",
                                       "nvkl6112afunc", "nvkl6112arc", "paperinfkl6112apt1"};
  fuzz::Require(fuzz::ListDir(Tree().inf) == expected, "no other file is left in inf/");
  for (const DataFile& file : DataFiles()) {
    bool ok = false;
    fuzz::Require(fuzz::ReadFile(file.path, &ok) == file.contents && ok,
                  "without the sibling program no data file is rewritten");
  }
  CheckMediaRecords();
  return 0;
}
