// The head parameters read from the settings file, and the checks of an
// addition's side margins and length against them.
#include <sys/stat.h>
#include <unistd.h>

#include "sizetool_fixture.h"

namespace {

using Args = std::vector<std::string>;

class SizeChecksTest : public SizeToolTest {
 protected:
  static std::string MarginError(const std::string& range) {
    return "  Error: New custom paper failed.\n\n"
           "  Margin value error:\n"
           "    The Left Margin [-l] / Right Margin [-r] 's range is " + range + "\n";
  }
  static std::string LengthError(bool tape) {
    return std::string("  Error: New custom paper failed.\n\n"
                       "  Ppaer length(-h) is too small:\n") +
           (tape ? "    The paper minimum length  is 12 mm !!\n"
                 : "    The paper minimum length is 6.4 mm !!\n");
  }

  // A refused addition wrote nothing and called nobody.
  void ExpectRefusedQuietly(const Snapshot& before) const {
    EXPECT_EQ(SiblingCalls(), std::vector<Call>{});
    EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{});
    ExpectSame(before);
    ExpectNoStrayFiles();
  }
};

TEST_F(SizeChecksTest, SideMarginsMustKeepThePrintableWidthOnTheLabel) {
  struct MarginCase {
    std::string rc;
    Args geometry;
    std::string range;  // "" when accepted
  };
  // 400 dots at 254 dots per inch: 40 mm printable.
  const std::string exact = "[kl6112a]\nResolution=254\nHeadwidth=400\n";
  // 384 dots at 203: 48.05 mm.
  const std::string odd = "[kl6112a]\nResolution=203\nHeadwidth=384\n";
  const std::vector<MarginCase> cases = {
      {exact, {"-w", "50", "-l", "5", "-r", "5"}, ""},
      {exact, {"-w", "50", "-l", "25", "-r", "24.9"}, ""},
      {exact, {"-w", "50", "-l", "4.9", "-r", "5"}, "5.0mm-25.0mm"},
      {exact, {"-w", "50", "-l", "25.1", "-r", "5"}, "5.0mm-25.0mm"},
      {exact, {"-w", "50", "-l", "5", "-r", "4.99"}, "5.0mm-25.0mm"},
      {exact, {"-w", "50", "-l", "5", "-r", "25.5"}, "5.0mm-25.0mm"},
      // No wider than the printable width: no check at all.
      {exact, {"-w", "40", "-l", "0", "-r", "39"}, ""},
      {odd, {"-w", "62", "-l", "1", "-r", "10"}, "7.0mm-31.0mm"},
      {odd, {"-w", "62", "-l", "10", "-r", "10"}, ""},
      // The margin check comes before the length check.
      {exact, {"-w", "50", "-l", "1", "-r", "1", "-h", "3"}, "5.0mm-25.0mm"},
      // Without a resolution there is no head to check against, whatever
      // its width.
      {"[kl6112a]\nHeadwidth=-720\n", {"-w", "50", "-l", "0", "-r", "0"}, ""},
      {"[kl6112a]\nResolution=0\nHeadwidth=400\n", {"-w", "50", "-l", "0", "-r", "0"}, ""},
  };
  for (const MarginCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.geometry));
    ResetStandardFiles();
    tree.Write(RcFile(), c.rc);
    const Snapshot before = TakeData();
    Args args = {"-P", "q", "-n", "Tag", "-h", "30"};
    args.insert(args.end(), c.geometry.begin(), c.geometry.end());
    RunResult result = Run(args);
    if (c.range.empty()) {
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "");
      const std::vector<Call> calls = SiblingCalls();
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].size(), 28u);
      EXPECT_TRUE(tree.Exists(TapeFile("Tag")));
    } else {
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, MarginError(c.range));
      EXPECT_EQ(result.err,
                FailureLine(true, "Tag", "the left and right margins must lie within " + c.range));
      ExpectRefusedQuietly(before);
    }
  }
}

// Geometry the checks above let through but no printer can print on is
// refused the same way: status 1, one line naming the figures, nothing
// changed. Without a resolution (no head to check against) too.
// A label named like a built-in media size, in any letter case, could not
// be told from it (the settings tool's -media would pick the size): it is
// refused with nothing changed. A name that only begins like one is not.
TEST_F(SizeChecksTest, NamesOfBuiltInSizesAreRefused) {
  WriteStandardFiles();
  const Snapshot before = TakeData();
  const std::pair<const char*, const char*> refused[] = {
      {"58X1", "58X1"}, {"58x1", "58X1"}, {"102X152", "102x152"}, {"50x85", "50x85"}};
  for (const auto& [name, size] : refused) {
    SCOPED_TRACE(name);
    RunResult result = Run({"-P", "q", "-n", name, "-w", "40", "-h", "30"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, FailureLine(true, name, std::string("the name is that of the built-in "
                                                              "media size ") + size));
  }
  ExpectSame(before);
  EXPECT_EQ(SiblingCalls(), std::vector<Call>{});
  EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{});
  for (const char* name : {"58X1 wide", "58X", "X58X1"}) {
    SCOPED_TRACE(name);
    RunResult result = Run({"-P", "q", "-n", name, "-w", "40", "-h", "30"});
    EXPECT_EQ(result.status, 0) << result.err;
  }
}

TEST_F(SizeChecksTest, ImpossibleGeometryIsRefusedWithNothingChanged) {
  struct ImpossibleCase {
    Args geometry;
    std::string why;
  };
  // 40 mm: narrower than the standard head, which then checks nothing.
  const std::vector<ImpossibleCase> cases = {
      {{"-w", "40", "-h", "29", "-l", "30", "-r", "30"},
       "the left and right margins (30 + 30 mm) leave nothing of the width (40 mm)"},
      {{"-w", "40", "-h", "29", "-l", "20", "-r", "20"},
       "the left and right margins (20 + 20 mm) leave nothing of the width (40 mm)"},
      {{"-w", "40", "-h", "29", "-t", "20", "-b", "20"},
       "the top and bottom margins (20 + 20 mm) leave nothing of the length (29 mm)"},
      {{"-w", "40", "-h", "29.5", "-t", "14.75", "-b", "14.75"},
       "the top and bottom margins (14.75 + 14.75 mm) leave nothing of the length (29.5 mm)"},
      {{"-w", "40", "-h", "29", "-S", "3"},
       "the media type 3 is none of 0 (continuous tape), 1 (die-cut labels) and 2 (media with "
       "marks)"},
  };
  for (bool head : {true, false}) {
    for (const ImpossibleCase& c : cases) {
      SCOPED_TRACE(::testing::PrintToString(c.geometry) + (head ? "" : " without a resolution"));
      ResetStandardFiles();
      if (!head) tree.Write(RcFile(), "[kl6112a]\nResolution=0\n");
      const Snapshot before = TakeData();
      Args args = {"-P", "q", "-n", "Tag"};
      args.insert(args.end(), c.geometry.begin(), c.geometry.end());
      RunResult result = Run(args);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, FailureLine(true, "Tag", c.why));
      ExpectRefusedQuietly(before);
    }
  }
}

// The integer length is compared: 12 mm for tape, 6.4 mm otherwise.
TEST_F(SizeChecksTest, LabelsShorterThanTheMinimumAreRefused) {
  struct LengthCase {
    Args args;
    std::string minimum;  // "" when accepted
  };
  const std::vector<LengthCase> cases = {
      {{"-h", "11"}, "12 mm"},
      {{"-h", "11.9"}, "12 mm"},
      {{"-h", "12"}, ""},
      {{"-h", "11", "-S", "0"}, "12 mm"},
      {{"-h", "6.9", "-S", "1"}, "6.4 mm"},
      {{"-h", "7", "-S", "1"}, ""},
      {{"-h", "6", "-S", "2", "-m", "1", "-o", "1"}, "6.4 mm"},
      {{"-h", "7", "-S", "2", "-m", "1", "-o", "1"}, ""},
      // A type that does not exist fails the minimum of the other types
      // first.
      {{"-h", "6", "-S", "5"}, "6.4 mm"},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ResetStandardFiles();
    const Snapshot before = TakeData();
    Args args = {"-P", "q", "-n", "Tag", "-w", "30"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult result = Run(args);
    if (c.minimum.empty()) {
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "");
      const std::vector<Call> calls = SiblingCalls();
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].size(), 28u);
    } else {
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, LengthError(c.minimum == "12 mm"));
      EXPECT_EQ(result.err, FailureLine(true, "Tag", "the length must be at least " + c.minimum));
      ExpectRefusedQuietly(before);
    }
  }
}

// A removal has no geometry to check.
TEST_F(SizeChecksTest, RemovalIsNotCheckedAgainstTheHead) {
  WriteStandardFiles();
  tree.Write(RcFile(), "[kl6112a]\nResolution=203\nHeadwidth=8\n");
  RunResult result = Run({"-P", "q", "-d", "Other", "-w", "100", "-h", "1", "-l", "0"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(SiblingCalls(), std::vector<Call>{RemoveCall("q", "Other")});
  EXPECT_EQ(SiblingRequests(), std::vector<std::string>{RemoveRequest(kOtherId)});
  EXPECT_EQ(tree.Read(FuncFile()).find(kOtherId), std::string::npos);
}

// Resolution and head width come from the lines that hold their names,
// read from the character after the name plus one; a later line wins.
// The resolution shows in the dots of the paper information line, the
// head width in the head offset of the custom tape file.
TEST_F(SizeChecksTest, HeadParametersAreReadFromTheSettingsLines) {
  struct HeadCase {
    std::string rc;
    std::string dots;  // printable width and length of the new line
    int headOffset;
  };
  const std::vector<HeadCase> cases = {
      // 27.5 mm between the margins: 220 dots at 203, 325 at 300.
      {"[kl6112a]\nResolution=600\nResolution=203\nHeadwidth=576\n", "215\t191", (576 - 220) / 2},
      {"[kl6112a]\n# Resolution:300 for this printer\nHeadwidth=900\nHeadwidth=720\n", "318\t283",
       (720 - 325) / 2},
      {"[kl6112a]\nHeadwidth=576\nResolution\n", "0\t0", 288},
      {"[kl6112a]\nMediaSize=50X1\n", "0\t0", 0},
  };
  for (const HeadCase& c : cases) {
    SCOPED_TRACE(c.rc);
    ResetStandardFiles();
    tree.Write(RcFile(), c.rc);
    RunResult result = Run({"-P", "q", "-n", "Tag", "-w", "30.5", "-h", "30", "-t", "3", "-b", "3",
                            "-l", "1.5", "-r", "1.5", "-S", "1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    const std::vector<Call> calls = SiblingCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(tree.Read(PaperInfFile()),
              kSizePaperInf + SpecIdOf(calls[0]) + "/Tag:\t" + c.dots + "\n");
    const std::string tape = tree.Read(TapeFile("Tag"));
    ASSERT_EQ(tape.size(), 132u);
    EXPECT_EQ(static_cast<uint8_t>(tape[11]) | static_cast<uint8_t>(tape[12]) << 8, c.headOffset);
    EXPECT_EQ(tree.Read(RcFile()), c.rc);
  }
}

// Without a settings file the run says so and goes on with resolution and
// head width 0: no margin check, all dots 0, energy rank 10.
TEST_F(SizeChecksTest, MissingSettingsFileIsReportedAndTheAdditionGoesOn) {
  WriteStandardFiles();
  unlink(tree.Path(RcFile()).c_str());
  RunResult result = Run({"-P", "q", "-n", "Wide", "-w", "100", "-h", "20", "-S", "1"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "Not found '" + tree.Path(RcFile()) + "'\n");
  EXPECT_EQ(result.err, "");
  const std::vector<Call> calls = SiblingCalls();
  ASSERT_EQ(calls.size(), 1u);
  const std::string id = SpecIdOf(calls[0]);
  ExpectIdFor(id, 4, 100, 20);
  EXPECT_EQ(tree.Read(PaperInfFile()), std::string(kSizePaperInf) + id + "/Wide:\t0\t0\n");
  TapeFields tape;
  tape.energy = 10;
  tape.widthMm = 100;
  tape.lengthMm = 20;
  tape.mmText = "100mm x 20mm";
  tape.inchText = "3.9\" x 0.8\"";
  tape.mediaType = 1;
  EXPECT_EQ(tree.Read(TapeFile("Wide")), TapeBytes(tape));
  EXPECT_FALSE(tree.Exists(RcFile()));
}

// A settings file that is there but cannot be read would give the label
// wrong dots: the run stops before it changes anything, for a deletion too,
// and a FIFO does not keep it waiting.
TEST_F(SizeChecksTest, SettingsFileThatCannotBeReadStopsTheRun) {
  for (bool fifo : {false, true}) {
    for (const Args& args : {Args{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"},
                             Args{"-P", "q", "-d", "Other"}}) {
      SCOPED_TRACE(args[2] + (fifo ? " with a FIFO" : " with a directory"));
      ResetStandardFiles();
      unlink(tree.Path(RcFile()).c_str());
      if (fifo) {
        ASSERT_EQ(mkfifo(tree.Path(RcFile()).c_str(), 0644), 0);
      } else {
        tree.MakeDir(RcFile());
      }
      const Snapshot before = Take({FuncFile(), PaperInfFile(), ImagingFile(), DimensionFile()});
      RunResult result = RunThroughShell("", args, {}, 10);
      EXPECT_EQ(result.status, 255);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err,
                FailureLine(args[2] == "-n", args[3],
                            tree.Path(RcFile()) + (fifo ? ": Invalid argument" : ": Is a directory")));
      EXPECT_EQ(SiblingCalls(), std::vector<Call>{});
      EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{});
      ExpectSame(before);
      ExpectNoStrayFiles();
      unlink(tree.Path(RcFile()).c_str());
      rmdir(tree.Path(RcFile()).c_str());
    }
  }
}

}  // namespace
