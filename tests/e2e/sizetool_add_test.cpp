// Adding a custom label: the identifier, the sibling's call, the entry in
// the function file and the three geometry lines.
#include <algorithm>
#include <unistd.h>

#include "sizetool_fixture.h"

namespace {

using Args = std::vector<std::string>;

class SizeAddTest : public SizeToolTest {
 protected:
  // The function file with `entry` right under its "[CustomTape]" line.
  static std::string FuncWith(const std::string& entry) {
    std::string text = kSizeFunc;
    const std::string section = "[CustomTape]\n";
    text.insert(text.find(section) + section.size(), entry);
    return text;
  }

  // The four files name the label by the identifier the sibling was given.
  void ExpectRecorded(const std::string& id, const std::string& name) const {
    const std::string func = tree.Read(FuncFile());
    EXPECT_NE(func.find("[CustomTape]\n" + id + "/" + name + "\n"), std::string::npos) << func;
    const std::string paperInf = tree.Read(PaperInfFile());
    EXPECT_NE(paperInf.find("\n" + id + "/" + name + ":\t"), std::string::npos) << paperInf;
    EXPECT_NE(tree.Read(ImagingFile()).find("\n" + id + ":\t"), std::string::npos);
    EXPECT_NE(tree.Read(DimensionFile()).find("\n" + id + ":\t"), std::string::npos);
  }
};

TEST_F(SizeAddTest, AdditionRecordsTheLabelInEveryFile) {
  WriteStandardFiles();
  RunResult result = Run({"-P", "queue1", "-n", "Ship It", "-w", "30.5", "-h", "30", "-g", "3",
                          "-t", "3", "-b", "3", "-l", "1.5", "-r", "1.5", "-S", "1"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");

  // The old label of the name goes first, then the new one is made; the
  // sibling gets the whole millimetres of the width.
  const std::vector<Call> calls = SiblingCalls();
  ASSERT_EQ(calls.size(), 2u);
  const std::string id = SpecIdOf(calls[1]);
  ExpectIdFor(id, 7, 30, 30);
  EXPECT_EQ(calls[0], RemoveCall("queue1", "Ship It"));
  EXPECT_EQ(calls[1], (Call{"-P", "queue1", "-n", "Ship It", "-w", "30", "-h", "30", "-l", "1.50",
                            "-t", "3.00", "-r", "1.50", "-b", "3.00", "-g", "3.00", "-S", "1",
                            "-m", "0.00", "-o", "0.00", "-specid", id, "-show", "1"}));

  // Newest entry first; geometry lines at the end, at 300 dots per inch.
  EXPECT_EQ(tree.Read(FuncFile()), FuncWith(id + "/Ship It\n"));
  EXPECT_EQ(tree.Read(PaperInfFile()), std::string(kSizePaperInf) + id + "/Ship It:\t318\t283\n");
  EXPECT_EQ(tree.Read(ImagingFile()),
            std::string(kSizeImaging) + id + ":\t4.25\t8.50\t82.20\t76.54\n");
  EXPECT_EQ(tree.Read(DimensionFile()), std::string(kSizeDimension) + id + ":\t86.46\t85.04\n");
  for (const std::string& file : {FuncFile(), PaperInfFile(), ImagingFile(), DimensionFile()}) {
    EXPECT_EQ(tree.Mode(file), 0666u) << file;
  }
  EXPECT_EQ(tree.Read(RcFile()), kSizeRc);
  EXPECT_EQ(tree.Mode(RcFile()), 0644u);

  TapeFields tape;
  tape.energy = 10;
  tape.widthMm = 30;
  tape.lengthMm = 30;
  tape.headOffset = 197;  // (720 - 325) / 2
  tape.printableWidth = 324;
  tape.printableLength = 284;
  tape.mmText = "30mm x 30mm";
  tape.inchText = "1.2\" x 1.2\"";
  tape.feed = 389;
  tape.top = 35;
  tape.bottom = 35;
  tape.mediaType = 1;
  EXPECT_EQ(tree.Read(TapeFile("Ship It")), TapeBytes(tape));
  EXPECT_EQ(tree.Mode(TapeFile("Ship It")), 0666u);
  EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{"Ship It.bin"});
  ExpectNoStrayFiles();
}

TEST_F(SizeAddTest, AddingAnExistingNameReplacesTheLabel) {
  WriteStandardFiles();
  RunResult first = Run({"-P", "q", "-n", "Tag", "-w", "40", "-h", "20", "-l", "2", "-r", "2"});
  RunResult second = Run({"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.out, "");
  // The old page size leaves the queue last, once the new one is in.
  const std::vector<Call> calls = SiblingCalls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[2], RemoveCall("q", "Tag"));
  const std::string id = SpecIdOf(calls[3]);
  ExpectIdFor(id, 3, 30, 30);
  EXPECT_EQ(calls[4], RemoveCall("q", "Tag"));

  EXPECT_EQ(tree.Read(FuncFile()), FuncWith(id + "/Tag\n"));
  EXPECT_EQ(tree.Read(PaperInfFile()), std::string(kSizePaperInf) + id + "/Tag:\t354\t354\n");
  EXPECT_EQ(tree.Read(ImagingFile()),
            std::string(kSizeImaging) + id + ":\t0.00\t0.00\t85.04\t85.04\n");
  EXPECT_EQ(tree.Read(DimensionFile()), std::string(kSizeDimension) + id + ":\t85.04\t85.04\n");
  const std::string tape = tree.Read(TapeFile("Tag"));
  ASSERT_EQ(tape.size(), 132u);
  EXPECT_EQ(tape[7], 30);  // width of the second request
  ExpectNoStrayFiles();
}

// Name length, width (low 8 bits) and length (low 12 bits) are in the
// identifier; the name goes into the files byte for byte.
TEST_F(SizeAddTest, IdentifierCarriesNameLengthWidthAndLength) {
  struct IdCase {
    std::string name;
    std::string width;
    std::string length;
    int widthField;
    int lengthField;
  };
  const std::vector<IdCase> cases = {
      {"A", "1", "7", 1, 7},
      {std::string(32, 'x'), "255", "4100", 255, 4100},
      {"Wide", "300", "20", 300, 20},
      {"Mid", "16.9", "4095", 16, 4095},
      {"A\tB:C \"d\" 'e'; $(x) *", "62", "100", 62, 100},
  };
  for (const IdCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetStandardFiles();
    tree.Write(RcFile(), "[kl6112a]\nResolution=300\nHeadwidth=99999\n");  // no margin check
    RunResult result = Run({"-P", "q", "-n", c.name, "-w", c.width, "-h", c.length, "-S", "1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    const std::vector<Call> calls = SiblingCalls();
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_EQ(calls[1].size(), 28u);
    EXPECT_EQ(calls[1][3], c.name);
    EXPECT_EQ(calls[1][5], std::to_string(c.widthField));
    EXPECT_EQ(calls[1][7], std::to_string(c.lengthField));
    const std::string id = SpecIdOf(calls[1]);
    ExpectIdFor(id, c.name.size(), c.widthField, c.lengthField);
    ExpectRecorded(id, c.name);
    EXPECT_TRUE(tree.Exists(TapeFile(c.name)));
  }
}

// The entry goes right after each "[CustomTape]" section header line and
// nowhere else; what the run adds starts on a line of its own, also after
// a last line without newline.
TEST_F(SizeAddTest, EntryAndLinesGoWhereTheFilesSay) {
  struct PlaceCase {
    std::string func;
    std::string paperInf;
    std::string funcAfter;  // with "@" for the new entry
    std::string paperInfAfter;  // with "@" for the new line
  };
  const std::string longComment = "#" + std::string(2046, 'x') + "[CustomTape]\n";
  const std::vector<PlaceCase> cases = {
      {"[CustomTape]\nNvL053C028A1B2C/Other\n# [CustomTape] again\n", "50X1:\t590\t0\n",
       "[CustomTape]\n@NvL053C028A1B2C/Other\n# [CustomTape] again\n", "50X1:\t590\t0\n@"},
      {"[SelectionItem]\n[CustomTape]", "50X1:\t590\t0", "[SelectionItem]\n[CustomTape]\n@",
       "50X1:\t590\t0\n@"},
      {"[SelectionItem]\nNvL053C028A1B2C/Other\n", "", "[SelectionItem]\nNvL053C028A1B2C/Other\n",
       "@"},
      // A label named like the header is no header.
      {"[CustomTape]\nNvL0C3C028A1B2C/[CustomTape]\n", "",
       "[CustomTape]\n@NvL0C3C028A1B2C/[CustomTape]\n", "@"},
      // Blanks, tabs and a carriage return do not count, as for the
      // settings tool; two headers get an entry each.
      {" [Custom\tTape] \r\n[SelectionItem]\n[CustomTape]\n", "",
       " [Custom\tTape] \r\n@[SelectionItem]\n[CustomTape]\n@", "@"},
      // A line longer than the line buffer is one line, whatever its end holds.
      {longComment + "[CustomTape]\n", "", longComment + "[CustomTape]\n@", "@"},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.func.substr(0, 60));
    ResetStandardFiles();
    tree.Write(FuncFile(), c.func);
    tree.Write(PaperInfFile(), c.paperInf);
    tree.Write(ImagingFile(), "50X1:\t4.25");
    RunResult result = Run({"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    const std::vector<Call> calls = SiblingCalls();
    ASSERT_EQ(calls.size(), 2u);
    const std::string id = SpecIdOf(calls[1]);
    auto fill = [](std::string text, const std::string& with) {
      for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + with.size())) {
        text.replace(at, 1, with);
      }
      return text;
    };
    EXPECT_EQ(tree.Read(FuncFile()), fill(c.funcAfter, id + "/Tag\n"));
    EXPECT_EQ(tree.Read(PaperInfFile()), fill(c.paperInfAfter, id + "/Tag:\t354\t354\n"));
    EXPECT_EQ(tree.Read(ImagingFile()), "50X1:\t4.25\n" + id + ":\t0.00\t0.00\t85.04\t85.04\n");
    EXPECT_EQ(tree.Mode(FuncFile()), 0666u);
  }
}

// Adding labels one after the other, one of them named like the header:
// each entry stands once, and a deletion takes exactly its own lines.
TEST_F(SizeAddTest, EveryAdditionWritesItsEntryOnce) {
  WriteStandardFiles();
  for (const std::string name : {"[CustomTape]", "Second", "Third"}) {
    RunResult result = Run({"-P", "q", "-n", name, "-w", "30", "-h", "30"});
    ASSERT_EQ(result.status, 0) << result.err;
  }
  const std::string func = tree.Read(FuncFile());
  for (const std::string name : {"/[CustomTape]\n", "/Second\n", "/Third\n", "/Other\n"}) {
    size_t at = func.find(name);
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_EQ(func.find(name, at + 1), std::string::npos) << name << " twice in\n" << func;
  }
  RunResult removed = Run({"-P", "q", "-d", "[CustomTape]"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(tree.Read(FuncFile()).find("/[CustomTape]"), std::string::npos);
  EXPECT_NE(tree.Read(FuncFile()).find("/Second\n"), std::string::npos);
}

// The four files are written in a fixed order; one that is missing or
// cannot be read fails the addition with status 255 and a line that names
// it. The addition is whole or nothing: the queue's change is taken back (a
// removal call after the addition), every file is as it was, mode
// included, and no media record is left. (A missing function file means the
// driver is not installed: see below.)
TEST_F(SizeAddTest, FileThatCannotBeReadFailsTheAdditionWithNothingChanged) {
  for (size_t broken = 0; broken < 4; ++broken) {
    for (bool directory : {false, true}) {
      if (broken == 0 && !directory) continue;
      ResetStandardFiles();
      const std::vector<std::string> order = {FuncFile(), PaperInfFile(), ImagingFile(),
                                              DimensionFile()};
      SCOPED_TRACE(order[broken] + (directory ? " as a directory" : " missing"));
      std::vector<std::string> kept = DataFiles();
      kept.erase(std::find(kept.begin(), kept.end(), order[broken]));
      const Snapshot before = Take(kept);
      unlink(tree.Path(order[broken]).c_str());
      if (directory) tree.MakeDir(order[broken]);

      RunResult result = Run({"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"});
      EXPECT_EQ(result.status, 255);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err,
                FailureLine(true, "Tag",
                        tree.Path(order[broken]) +
                            (directory ? ": Is a directory" : ": No such file or directory")));
      // An unreadable function file stops the addition before it starts.
      const std::vector<Call> calls = SiblingCalls();
      if (broken == 0) {
        EXPECT_EQ(calls, std::vector<Call>{});
      } else {
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0], RemoveCall("q", "Tag"));
        EXPECT_EQ(calls[2], RemoveCall("q", "Tag"));
      }
      ExpectSame(before);
      EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{});
      if (directory) {
        EXPECT_EQ(tree.List(order[broken]), std::vector<std::string>{});
        ExpectNoStrayFiles();
        rmdir(tree.Path(order[broken]).c_str());
      } else {
        EXPECT_FALSE(tree.Exists(order[broken]));
        EXPECT_EQ(tree.List(InfDir()).size(), 5u);
      }
    }
  }
}

// Without the model's inf/ directory or its function file the driver is not
// installed for the model: one line says so, before anything is done (no
// call of the spooler side, no file written). An addition fails with 255,
// a removal finds no label (1).
TEST_F(SizeAddTest, MissingDriverDataIsSaidInOneLineBeforeAnythingIsDone) {
  for (bool wholeDirectory : {false, true}) {
    ResetStandardFiles();
    SCOPED_TRACE(wholeDirectory ? "no inf/" : "no function file");
    if (wholeDirectory) {
      ASSERT_EQ(rename(tree.Path(InfDir()).c_str(), tree.Path(model + "/inf.away").c_str()), 0);
    } else {
      unlink(tree.Path(FuncFile()).c_str());
    }
    const std::string why =
        "the driver's data for kl6112a is not installed under " + tree.Root();
    RunResult added = Run({"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"});
    EXPECT_EQ(added.status, 255);
    EXPECT_EQ(added.out, "");
    EXPECT_EQ(added.err, FailureLine(true, "Tag", why));
    RunResult removed = Run({"-P", "q", "-d", "Tag"});
    EXPECT_EQ(removed.status, 1);
    EXPECT_EQ(removed.out, "");
    EXPECT_EQ(removed.err, FailureLine(false, "Tag", why));
    EXPECT_TRUE(SiblingCalls().empty());
    EXPECT_FALSE(tree.Exists(TapeFile("Tag")));
    if (wholeDirectory) {
      ASSERT_EQ(rename(tree.Path(model + "/inf.away").c_str(), tree.Path(InfDir()).c_str()), 0);
    }
  }
}

// The model in the program name decides every path: data files, custom
// tape directory and sibling. Adding and then deleting a label gives the
// files back byte for byte.
TEST_F(SizeAddTest, AdditionAndRemovalWorkInTheSelectedModelsTree) {
  for (const std::string name : {"mp8054", "kl6262axvz"}) {
    SCOPED_TRACE(name);
    model = name;
    WriteStandardFiles();
    RunResult added = Run({"-P", "q", "-n", "Tag", "-w", "62", "-h", "100", "-l", "1", "-r", "1"});
    EXPECT_EQ(added.status, 0);
    EXPECT_EQ(added.out, "");
    const std::vector<Call> calls = SiblingCalls();
    ASSERT_EQ(calls.size(), 2u);
    const std::string id = SpecIdOf(calls[1]);
    ExpectIdFor(id, 3, 62, 100);
    ExpectRecorded(id, "Tag");
    EXPECT_EQ(tree.Read(DimensionFile()), std::string(kSizeDimension) + id + ":\t175.75\t283.46\n");
    EXPECT_TRUE(tree.Exists(TapeFile("Tag")));

    RunResult removed = Run({"-P", "q", "-d", "Tag"});
    EXPECT_EQ(removed.status, 0);
    EXPECT_EQ(removed.out, "");
    EXPECT_EQ(tree.Read(FuncFile()), kSizeFunc);
    EXPECT_EQ(tree.Read(PaperInfFile()), kSizePaperInf);
    EXPECT_EQ(tree.Read(ImagingFile()), kSizeImaging);
    EXPECT_EQ(tree.Read(DimensionFile()), kSizeDimension);
    EXPECT_EQ(tree.Read(RcFile()), kSizeRc);
    ExpectNoStrayFiles();
    unlink(tree.Path(RecordFile()).c_str());
  }
  EXPECT_EQ(tree.List(""), (std::vector<std::string>{"kl6262axvz", "mp8054"}));
}

}  // namespace

namespace {

// Copies that killed runs left go with the next run that holds the model
// exclusively; a listing, which only reads, leaves them, and files of other
// names always stay.
TEST_F(SizeAddTest, LeftoversOfKilledRunsGoWithTheNextChange) {
  ResetStandardFiles();
  const std::vector<std::string> leftovers = {InfDir() + "/.nvkl6112afunc.nvlabelkit-tmp-Ab12Cd",
                                              TapeDir() + "/.Old.bin.nvlabelkit-tmp-Zz09Yy"};
  const std::string mine = InfDir() + "/notes.nvlabelkit-tmp-Ab12Cd";
  for (const std::string& file : leftovers) tree.Write(file, "half written");
  tree.Write(mine, "kept");
  Run({"-P", "q", "--list"});
  for (const std::string& file : leftovers) EXPECT_TRUE(tree.Exists(file)) << file;

  RunResult added = Run({"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"});
  EXPECT_EQ(added.status, 0) << added.err;
  for (const std::string& file : leftovers) EXPECT_FALSE(tree.Exists(file)) << file;
  EXPECT_EQ(tree.Read(mine), "kept");
}

}  // namespace
