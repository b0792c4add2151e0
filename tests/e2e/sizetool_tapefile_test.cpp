// The custom tape file an addition writes for the printer: its bytes for
// each kind of media, what it replaces, and a file that cannot be written.
#include <sys/stat.h>
#include <unistd.h>

#include "sizetool_fixture.h"

namespace {

using Args = std::vector<std::string>;

using SizeTapeFileTest = SizeToolTest;

// A 30 x 30 mm label with 3 mm gap, top and bottom and 1.5 mm sides at
// 203 dots per inch: 240 dots each way, 12 per side, 24 for top, bottom
// and gap; 216 dots between the side margins, so a 576-dot head gives an
// offset of 180.
TEST_F(SizeTapeFileTest, RecordHoldsTheGeometryInDotsForEachMediaType) {
  struct TapeCase {
    Args options;
    TapeFields fields;
  };
  TapeFields common;
  common.widthMm = 30;
  common.lengthMm = 30;
  common.headOffset = 180;
  common.printableWidth = 216;
  common.printableLength = 192;
  common.mmText = "30mm x 30mm";
  common.inchText = "1.2\" x 1.2\"";
  common.feed = 264;
  common.top = 24;
  common.bottom = 24;

  std::vector<TapeCase> cases;
  {  // tape: one size, no length, no feed, no st/sd
    TapeFields f = common;
    f.energy = 4;
    f.printableLength = 0;
    f.mmText = "30mm";
    f.inchText = "1.2\"";
    f.feed = 0;
    cases.push_back({{"-S", "0", "-st", "2", "-sd", "1"}, f});
  }
  {  // die-cut with an energy rank of which only the low byte is kept
    TapeFields f = common;
    f.energy = 300 & 0xFF;
    f.mediaType = 1;
    f.st = 1;
    f.sd = 0xFE;
    cases.push_back({{"-S", "1", "-e", "300", "-st", "1", "-sd", "-2"}, f});
  }
  {  // marks: feed without the gap, mark and offset in dots
    TapeFields f = common;
    f.energy = 7;
    f.feed = 240;
    f.markOffset = 8;
    f.mark = 16;
    f.mediaType = 2;
    f.st = 0xFF;
    f.sd = 2;
    cases.push_back({{"-S", "2", "-e", "7", "-st", "-1", "-sd", "2", "-m", "2", "-o", "1"}, f});
  }
  for (const TapeCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    ResetStandardFiles();
    tree.Write(RcFile(), "[kl6112a]\nResolution=203\nHeadwidth=576\n");
    Args args = {"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-g", "3",
                 "-t", "3", "-b", "3", "-l", "1.5", "-r", "1.5"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult result = Run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(tree.Read(TapeFile("Tag")), TapeBytes(c.fields));
    EXPECT_EQ(tree.Mode(TapeFile("Tag")), 0644u);
  }
}

// An older media record of any mode is replaced by a new file; a
// symbolic link at the record's name is refused with nothing changed (the
// link stays, its target is not touched, the sibling is not asked to
// change the queue).
TEST_F(SizeTapeFileTest, OlderFileIsReplacedAndALinkRefused) {
  WriteStandardFiles();
  tree.Write(TapeFile("Old"), "stale contents", 0600);
  tree.Write("elsewhere/target.bin", "not to be touched", 0644);
  ASSERT_EQ(symlink(tree.Path("elsewhere/target.bin").c_str(), tree.Path(TapeFile("Linked")).c_str()), 0);
  const Snapshot before = TakeData();

  RunResult linked = Run({"-P", "q", "-n", "Linked", "-w", "30", "-h", "30", "-S", "1"});
  EXPECT_EQ(linked.status, 255);
  EXPECT_EQ(linked.out, "");
  EXPECT_EQ(linked.err, FailureLine(true, "Linked", tree.Path(TapeFile("Linked")) +
                                                        ": Too many levels of symbolic links"));
  EXPECT_EQ(SiblingCalls(), std::vector<Call>{});
  ExpectSame(before);
  struct stat st;
  ASSERT_EQ(lstat(tree.Path(TapeFile("Linked")).c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(tree.Read("elsewhere/target.bin"), "not to be touched");

  RunResult old = Run({"-P", "q", "-n", "Old", "-w", "30", "-h", "30", "-S", "1"});
  EXPECT_EQ(old.status, 0);
  EXPECT_EQ(old.out, "");
  EXPECT_EQ(old.err, "");
  ASSERT_EQ(lstat(tree.Path(TapeFile("Old")).c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  const std::string tape = tree.Read(TapeFile("Old"));
  ASSERT_EQ(tape.size(), 132u);
  EXPECT_EQ(tape.substr(0, 6), "\x1b\x69\x55\x77\x01\x3f");
  EXPECT_EQ(tape.substr(82, 12), std::string("30mm x 30mm") + '\0');
  EXPECT_EQ(SiblingCalls().size(), 1u);
  EXPECT_EQ(tree.List(TapeDir()), (std::vector<std::string>{"Linked.bin", "Old.bin"}));
}

// Without its media record the label is not complete. A record that
// cannot be read or written at its name (a directory stands there, or
// customtape/ is missing or a file) fails the run with status 255 and a
// line that names it, before the queue is asked to change and with every
// file as it was.
TEST_F(SizeTapeFileTest, RecordThatCannotBeWrittenFailsTheRunWithNothingChanged) {
  struct BlockedCase {
    std::string what;
    std::string error;
  };
  // (A customtape that is a file stays for good: it comes last.)
  for (const BlockedCase& c : {BlockedCase{"record a directory", "Is a directory"},
                               BlockedCase{"missing", "No such file or directory"},
                               BlockedCase{"file", "Not a directory"}}) {
    SCOPED_TRACE(c.what);
    ResetStandardFiles();
    if (c.what == "record a directory") {
      tree.MakeDir(TapeFile("Other"));
    } else {
      rmdir(tree.Path(TapeDir()).c_str());
      if (c.what == "file") tree.Write(TapeDir(), "not a directory");
    }
    const Snapshot before = TakeData();
    // "Other" exists: the run would replace it.
    RunResult result = Run({"-P", "q", "-n", "Other", "-w", "30", "-h", "30"});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, FailureLine(true, "Other", tree.Path(TapeFile("Other")) + ": " + c.error));
    ExpectSame(before);
    EXPECT_EQ(SiblingCalls(), std::vector<Call>{});
    if (c.what == "file") {
      EXPECT_EQ(tree.Read(TapeDir()), "not a directory");
    } else if (c.what == "missing") {
      EXPECT_FALSE(tree.Exists(TapeDir()));
    }
    std::vector<std::string> names = {"ImagingArea", "PaperDimension", FuncName(), RcName(),
                                      PaperInfName()};
    if (c.what != "missing") names.insert(names.begin() + 2, "customtape");
    EXPECT_EQ(tree.List(InfDir()), names);  // no temporary copy, second name or journal left
    if (c.what == "record a directory") {
      EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{"Other.bin"});
      EXPECT_EQ(tree.List(TapeFile("Other")), std::vector<std::string>{});
      rmdir(tree.Path(TapeFile("Other")).c_str());
    }
  }
}

}  // namespace
