// Deleting a custom label: the lines that begin with its identifier go, the
// settings file's media size falls back, and a file that cannot be read
// stops the removal there.
#include <unistd.h>

#include "sizetool_fixture.h"

namespace {

const char kShipId[] = "NvL071E01E4667B";

class SizeRemoveTest : public SizeToolTest {
 protected:
  struct Contents {
    std::string before;
    std::string after;  // once the label "Ship It" is removed
  };

  // The label "Ship It" in all five files, with a second label sharing its
  // identifier, and the files as a removal must leave them. Lines that hold
  // the identifier elsewhere stay: a comment, a label named after it, a
  // long line that holds it past the line buffer, a media size that only
  // begins with it.
  std::map<std::string, Contents> PlantShipIt() const {
    const std::string id = kShipId;
    const std::string namedAfter = "NvL0F1E01E40000/" + id;
    const std::string longLine = "#" + std::string(2046, 'x') + id + ":\tlong\n";
    std::string func = kSizeFunc;
    func.insert(0, "# " + id + " made by hand\n");
    std::string funcAfter = func;
    func.insert(func.find(kOtherId), id + "/Ship It\n" + id + "/Twin Id\n" + namedAfter + "\n");
    funcAfter.insert(funcAfter.find(kOtherId), namedAfter + "\n");
    const std::string rc = "[kl6112a]\nCopies=1\nResolution=300\nMediaSize = " + id +
                           "\nHeadwidth=720\n# MediaSize=" + id + "\nMediaSize=" + id + "x\n";
    std::string rcAfter = rc;
    rcAfter.replace(rcAfter.find("MediaSize = "), 12 + 15 + 1, "MediaSize=80X1\n");
    std::map<std::string, Contents> files = {
        {FuncFile(), {func, funcAfter}},
        {PaperInfFile(),
         {std::string(kSizePaperInf) + id + "/Ship It:\t318\t283\n" + id + "/Twin Id:\t1\t1\n" +
              namedAfter + ":\t1\t1\n",
          std::string(kSizePaperInf) + namedAfter + ":\t1\t1\n"}},
        {RcFile(), {rc, rcAfter}},
        {ImagingFile(),
         {"50X1:\t4.25\t0.00\t137.48\t0.00\n" + id + ":\t4.25\t8.50\t82.20\t76.54\n" +
              "NvL053C028A1B2C:\t4.25\t8.50\t165.83\t104.88\n" + longLine,
          kSizeImaging + longLine}},
        {DimensionFile(),
         {std::string(kSizeDimension) + id + ":\t86.46\t85.04\n" + id + "/x:\t1\n",
          std::string(kSizeDimension) + id + "/x:\t1\n"}},
    };
    for (const auto& [file, contents] : files) tree.Write(file, contents.before);
    tree.Write(TapeFile("Ship It"), "media record");
    return files;
  }
};

TEST_F(SizeRemoveTest, RemovalDropsTheLinesThatBeginWithTheIdentifier) {
  WriteStandardFiles();
  const std::map<std::string, Contents> files = PlantShipIt();
  RunResult result = Run({"-P", "queue 1", "-d", "Ship It"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(SiblingCalls(), std::vector<Call>{RemoveCall("queue 1", "Ship It")});
  EXPECT_EQ(SiblingRequests(), std::vector<std::string>{RemoveRequest(kShipId)});
  for (const auto& [file, contents] : files) {
    SCOPED_TRACE(file);
    EXPECT_EQ(tree.Read(file), contents.after);
    EXPECT_EQ(tree.Mode(file), 0644u);
  }
  // The printer's media record of the label is not the removal's to drop.
  EXPECT_EQ(tree.Read(TapeFile("Ship It")), "media record");
  ExpectNoStrayFiles();
}

// The geometry files and the settings file go by the identifier of the
// paper information file, not by that of the function file.
TEST_F(SizeRemoveTest, PaperInformationIdentifierRulesTheLaterFiles) {
  WriteStandardFiles();
  const std::string inFunc = "NvL031E01E11111";
  const std::string inPaperInf = "NvL031E01E22222";
  std::string func = kSizeFunc;
  func += inFunc + "/Tag\n";
  tree.Write(FuncFile(), func);
  tree.Write(PaperInfFile(), std::string(kSizePaperInf) + inPaperInf + "/Tag:\t1\t2\n");
  const std::string rc = "[kl6112a]\nResolution=300\nMediaSize=" + inFunc + "\n";
  tree.Write(RcFile(), rc);
  tree.Write(ImagingFile(), inFunc + ":\t1\n" + inPaperInf + ":\t2\n");
  tree.Write(DimensionFile(), inPaperInf + ":\t3\n" + inFunc + ":\t4\n");
  RunResult result = Run({"-P", "q", "-d", "Tag"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(tree.Read(FuncFile()), kSizeFunc);
  EXPECT_EQ(tree.Read(PaperInfFile()), kSizePaperInf);
  EXPECT_EQ(tree.Read(RcFile()), rc);
  EXPECT_EQ(tree.Read(ImagingFile()), inFunc + ":\t1\n");
  EXPECT_EQ(tree.Read(DimensionFile()), inFunc + ":\t4\n");
  ExpectNoStrayFiles();
}

// Names are compared whole and case-sensitively; a name without entry is
// refused with its name, without a call of the sibling, and leaves every
// file as it was. So is a name that stands only on a comment line.
TEST_F(SizeRemoveTest, NameWithoutEntryIsRefusedAndChangesNothing) {
  WriteStandardFiles();
  std::string func = kSizeFunc;
  func.insert(0, "# NvL071E01E4667B/Comment\n");
  tree.Write(FuncFile(), func);
  const Snapshot before = Take({PaperInfFile(), RcFile(), ImagingFile(), DimensionFile()});
  const std::vector<std::string> names = {"Nobody", "Othe", "Other2", "other", " Other", "a/b",
                                          "Comment"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    RunResult result = Run({"-P", "q", "-d", name});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "No custom label named '" + name + "'\n");
  }
  EXPECT_EQ(SiblingCalls(), std::vector<Call>{});
  // The message stays on one line whatever the name holds.
  RunResult split = Run({"-P", "q", "-d", "new\nline"});
  EXPECT_EQ(split.status, 1);
  EXPECT_EQ(split.err, "No custom label named 'new\\nline'\n");
  EXPECT_EQ(tree.Read(FuncFile()), func);
  ExpectSame(before);
  ExpectNoStrayFiles();
}

TEST_F(SizeRemoveTest, EntryWithoutPaperInformationLineLeavesTheOtherFiles) {
  WriteStandardFiles();
  tree.Write(FuncFile(), std::string(kSizeFunc) + "NvL031E01E11111/Tag\n");
  tree.Write(ImagingFile(), std::string(kSizeImaging) + "NvL031E01E11111:\t1\n");
  const Snapshot rest = Take({PaperInfFile(), RcFile(), ImagingFile(), DimensionFile()});
  RunResult result = Run({"-P", "q", "-d", "Tag"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(tree.Read(FuncFile()), kSizeFunc);
  EXPECT_EQ(tree.Mode(FuncFile()), 0644u);
  ExpectSame(rest);
  ExpectNoStrayFiles();
}

// Every data file is read before anything changes: one that is missing or
// a directory fails the removal with status 255 and a line that names it,
// without a call of the sibling, and every file stays as it was, mode
// included. Only the settings file may be missing: there is no media size
// to move then, and the label goes. (A missing function file means the
// driver is not installed.)
TEST_F(SizeRemoveTest, FileThatCannotBeReadFailsTheRemovalWithNothingChanged) {
  const std::vector<std::string> order = DataFiles();
  for (const std::string& broken : order) {
    for (bool directory : {false, true}) {
      if (broken == FuncFile() && !directory) continue;
      ResetStandardFiles();
      const std::map<std::string, Contents> files = PlantShipIt();
      SCOPED_TRACE(broken + (directory ? " as a directory" : " missing"));
      unlink(tree.Path(broken).c_str());
      if (directory) tree.MakeDir(broken);
      const bool goesOn = broken == RcFile() && !directory;

      RunResult result = Run({"-P", "q", "-d", "Ship It"});
      if (goesOn) {
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "Not found '" + tree.Path(broken) + "'\n");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(SiblingCalls(), std::vector<Call>{RemoveCall("q", "Ship It")});
        EXPECT_EQ(SiblingRequests(), std::vector<std::string>{RemoveRequest(kShipId)});
      } else {
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  FailureLine(false, "Ship It",
                              tree.Path(broken) +
                                  (directory ? ": Is a directory" : ": No such file or directory")));
        EXPECT_EQ(SiblingCalls(), std::vector<Call>{});
      }
      for (const std::string& file : order) {
        if (file == broken) continue;
        SCOPED_TRACE(file);
        EXPECT_EQ(tree.Read(file), goesOn ? files.at(file).after : files.at(file).before);
        EXPECT_EQ(tree.Mode(file), 0644u);
      }
      EXPECT_EQ(tree.Read(TapeFile("Ship It")), "media record");
      if (directory) {
        EXPECT_EQ(tree.List(broken), std::vector<std::string>{});
        ExpectNoStrayFiles();
        rmdir(tree.Path(broken).c_str());
      } else {
        EXPECT_FALSE(tree.Exists(broken));
        // Nothing but what was there: no copy, second name or journal.
        EXPECT_EQ(tree.List(InfDir()).size(), 5u);
        EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{"Ship It.bin"});
      }
    }
  }
}

// A label named at the length earlier versions allowed can still go.
TEST_F(SizeRemoveTest, LabelWithTheLongestNameOfEarlierVersionsIsDeleted) {
  WriteStandardFiles();
  const std::string name(99, 'n');
  const std::string id = "NvL631E01E4667B";
  tree.Write(FuncFile(), std::string(kSizeFunc) + id + "/" + name + "\n");
  tree.Write(PaperInfFile(), std::string(kSizePaperInf) + id + "/" + name + ":\t1\t1\n");
  tree.Write(ImagingFile(), std::string(kSizeImaging) + id + ":\t1\n");
  tree.Write(DimensionFile(), std::string(kSizeDimension) + id + ":\t1\n");
  RunResult result = Run({"-P", "q", "-d", name});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(tree.Read(FuncFile()), kSizeFunc);
  EXPECT_EQ(tree.Read(PaperInfFile()), kSizePaperInf);
  EXPECT_EQ(tree.Read(ImagingFile()), kSizeImaging);
  EXPECT_EQ(tree.Read(DimensionFile()), kSizeDimension);
}

}  // namespace
