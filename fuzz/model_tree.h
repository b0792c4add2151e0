// A small installation tree with model kl6112a for the command-line
// targets: the data files as the tools expect them, written afresh before
// every run so that runs do not depend on each other.
#ifndef FUZZ_MODEL_TREE_H
#define FUZZ_MODEL_TREE_H

#include <cerrno>
#include <string>
#include <sys/stat.h>

#include "fuzz_support.h"
#include "reference_texts.h"

namespace fuzz {

// The reference files, with a head wide enough for every label's geometry
// and the custom label "Ship Tag" as the chosen media size.
inline const std::string kTreeFunc =
    ReplaceLine(kReferenceFunc, "Headwidth=", "Headwidth={\"1~832\"}");
inline const std::string kTreeRc =
    ReferenceSettingsWith({{"MediaSize", kShipTagId}, {"Headwidth", "832"}});

inline const char kTreePaperInfo[] =
    "# identifier/name, printable width and length in dots\n"
    "50X1/50mm:\t384\t0\n"
    "NvL083C028A1B2C/Ship Tag:\t471\t311\n"
    "NvL0E3C028A1B2D/LongLabelNames:\t471\t311\n";

inline const char kTreeImagingArea[] =
    "50X1:\t4.25\t0.00\t137.48\t0.00\n"
    "NvL083C028A1B2C:\t4.25\t4.25\t171.50\t113.39\n"
    "NvL0E3C028A1B2D:\t4.25\t4.25\t171.50\t113.39\n";

inline const char kTreePaperDimension[] =
    "50X1:\t141.73\t0.00\n"
    "NvL083C028A1B2C:\t175.75\t116.22\n"
    "NvL0E3C028A1B2D:\t175.75\t116.22\n";

// Paths within the tree of this process.
struct ModelTree {
  std::string root;      // what NV_TAVRIX_ROOT names
  std::string inf;       // root/kl6112a/inf
  std::string func;
  std::string rc;
  std::string paperInfo;
  std::string imagingArea;
  std::string paperDimension;
  std::string customTape;  // directory of the media records
};

inline ModelTree TreePaths() {
  ModelTree tree;
  tree.root = ScratchDir() + "/root";
  tree.inf = tree.root + "/kl6112a/inf";
  tree.func = tree.inf + "/nvkl6112afunc";
  tree.rc = tree.inf + "/nvkl6112arc";
  tree.paperInfo = tree.inf + "/paperinfkl6112apt1";
  tree.imagingArea = tree.inf + "/ImagingArea";
  tree.paperDimension = tree.inf + "/PaperDimension";
  tree.customTape = tree.inf + "/customtape";
  return tree;
}

// Makes the directories (once is enough; existing ones are kept).
inline void MakeTreeDirs(const ModelTree& tree, bool withCustomTape) {
  for (const std::string& dir : {tree.root, tree.root + "/kl6112a", tree.inf}) {
    Require(mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST, "the tree's directories are made");
  }
  if (withCustomTape) {
    Require(mkdir(tree.customTape.c_str(), 0777) == 0 || errno == EEXIST,
            "the media record directory is made");
  }
}

}  // namespace fuzz

#endif
