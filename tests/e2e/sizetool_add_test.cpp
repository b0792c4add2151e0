// Adding a custom label: the identifier, the sibling's call, the entry in
// the function file and the three geometry lines.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>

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

  // A new label: one call that adds it, with nothing to take out; the
  // sibling gets the whole millimetres of the width.
  const std::vector<Call> calls = SiblingCalls();
  ASSERT_EQ(calls.size(), 1u);
  const std::string id = SpecIdOf(calls[0]);
  ExpectIdFor(id, 7, 30, 30);
  EXPECT_EQ(calls[0], (Call{"-P", "queue1", "-n", "Ship It", "-w", "30", "-h", "30", "-l", "1.50",
                            "-t", "3.00", "-r", "1.50", "-b", "3.00", "-g", "3.00", "-S", "1",
                            "-m", "0.00", "-o", "0.00", "-specid", id, "-show", "1"}));
  EXPECT_EQ(SiblingRequests(), std::vector<std::string>{""});

  // Newest entry first; geometry lines at the end, at 300 dots per inch.
  EXPECT_EQ(tree.Read(FuncFile()), FuncWith(id + "/Ship It\n"));
  EXPECT_EQ(tree.Read(PaperInfFile()), std::string(kSizePaperInf) + id + "/Ship It:\t318\t283\n");
  EXPECT_EQ(tree.Read(ImagingFile()),
            std::string(kSizeImaging) + id + ":\t4.25\t8.50\t82.20\t76.54\n");
  EXPECT_EQ(tree.Read(DimensionFile()), std::string(kSizeDimension) + id + ":\t86.46\t85.04\n");
  for (const std::string& file : {FuncFile(), PaperInfFile(), ImagingFile(), DimensionFile()}) {
    EXPECT_EQ(tree.Mode(file), 0644u) << file;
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
  EXPECT_EQ(tree.Mode(TapeFile("Ship It")), 0644u);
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
  EXPECT_EQ(second.err, "");
  // One call each; the replacement adds the new identifier and takes the
  // old one out in the same request.
  const std::vector<Call> calls = SiblingCalls();
  ASSERT_EQ(calls.size(), 2u);
  const std::string old = SpecIdOf(calls[0]);
  ExpectIdFor(old, 3, 40, 20);
  const std::string id = SpecIdOf(calls[1]);
  ExpectIdFor(id, 3, 30, 30);
  EXPECT_EQ(calls[1], (Call{"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-l", "0.00", "-t",
                            "0.00", "-r", "0.00", "-b", "0.00", "-g", "0.00", "-S", "0", "-m",
                            "0.00", "-o", "0.00", "-specid", id, "-show", "1"}));
  EXPECT_EQ(SiblingRequests(), (std::vector<std::string>{"", RemoveRequest(old)}));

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

// The label again as it is stored: no file is written (each keeps its
// inode), and the queue, which lacks it, gets it back under the identifier
// it has, with nothing to take out.
TEST_F(SizeAddTest, AddingTheStoredLabelAgainWritesNoFile) {
  WriteStandardFiles();
  const Args args = {"-P", "q", "-n", "Tag", "-w", "30", "-h", "30", "-l", "1.5", "-t", "3"};
  RunResult first = Run(args);
  ASSERT_EQ(first.status, 0) << first.err;
  std::vector<std::string> files = DataFiles();
  files.push_back(TapeFile("Tag"));
  const Snapshot stored = Take(files);
  std::map<std::string, ino_t> inodes;
  for (const std::string& file : files) {
    struct stat st;
    ASSERT_EQ(lstat(tree.Path(file).c_str(), &st), 0) << file;
    inodes[file] = st.st_ino;
  }

  RunResult again = Run(args);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err, "");
  const std::vector<Call> calls = SiblingCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], calls[0]);
  EXPECT_EQ(SiblingRequests(), (std::vector<std::string>{"", ""}));
  ExpectSame(stored);
  for (const std::string& file : files) {
    struct stat st;
    ASSERT_EQ(lstat(tree.Path(file).c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_ino, inodes[file]) << file;
  }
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
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].size(), 28u);
    EXPECT_EQ(calls[0][3], c.name);
    EXPECT_EQ(calls[0][5], std::to_string(c.widthField));
    EXPECT_EQ(calls[0][7], std::to_string(c.lengthField));
    const std::string id = SpecIdOf(calls[0]);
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
    ASSERT_EQ(calls.size(), 1u);
    const std::string id = SpecIdOf(calls[0]);
    auto fill = [](std::string text, const std::string& with) {
      for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + with.size())) {
        text.replace(at, 1, with);
      }
      return text;
    };
    EXPECT_EQ(tree.Read(FuncFile()), fill(c.funcAfter, id + "/Tag\n"));
    EXPECT_EQ(tree.Read(PaperInfFile()), fill(c.paperInfAfter, id + "/Tag:\t354\t354\n"));
    EXPECT_EQ(tree.Read(ImagingFile()), "50X1:\t4.25\n" + id + ":\t0.00\t0.00\t85.04\t85.04\n");
    // A file whose contents stay the same is not written at all.
    EXPECT_EQ(tree.Mode(FuncFile()), 0644u);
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

// Every data file is read before anything changes; one that is missing,
// a directory, a FIFO or a symbolic link fails the addition with status 255
// and a line that names it, with no call of the sibling, every file as it
// was, mode included, and no media record. (A missing function file means
// the driver is not installed: see below; the settings file may be
// missing.)
TEST_F(SizeAddTest, FileThatCannotBeReadFailsTheAdditionWithNothingChanged) {
  // A device (as /dev/zero) and a sparse gigabyte would make a run hang
  // or use up memory and disk; both are refused before anything is read.
  enum class Broken { kMissing, kDirectory, kFifo, kLink, kDevice, kHuge };
  struct ReadCase {
    Broken broken;
    std::string why;
  };
  const std::vector<ReadCase> ways = {{Broken::kMissing, "No such file or directory"},
                                      {Broken::kDirectory, "Is a directory"},
                                      {Broken::kFifo, "Invalid argument"},
                                      {Broken::kLink, "Too many levels of symbolic links"},
                                      {Broken::kDevice, "Invalid argument"},
                                      {Broken::kHuge, "larger than 64 MB, no data file of the kit"}};
  const std::vector<std::string> files = {FuncFile(), PaperInfFile(), ImagingFile(),
                                          DimensionFile()};
  for (const std::string& file : files) {
    for (const ReadCase& c : ways) {
      if (file == FuncFile() && c.broken == Broken::kMissing) continue;
      SCOPED_TRACE(file + ": " + c.why);
      ResetStandardFiles();
      std::vector<std::string> kept = DataFiles();
      kept.erase(std::find(kept.begin(), kept.end(), file));
      const Snapshot before = Take(kept);
      const std::string stored = tree.Read(file);
      unlink(tree.Path(file).c_str());
      switch (c.broken) {
        case Broken::kMissing: break;
        case Broken::kDirectory: tree.MakeDir(file); break;
        case Broken::kFifo: ASSERT_EQ(mkfifo(tree.Path(file).c_str(), 0644), 0); break;
        case Broken::kLink:
          tree.Write("elsewhere/data", stored);
          ASSERT_EQ(symlink(tree.Path("elsewhere/data").c_str(), tree.Path(file).c_str()), 0);
          break;
        case Broken::kDevice:
          // The null device's numbers: reads give nothing, writes vanish.
          if (mknod(tree.Path(file).c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0) {
            ASSERT_EQ(errno, EPERM);
            tree.Write(file, stored);
            continue;  // no devices may be made here
          }
          break;
        case Broken::kHuge:
          tree.Write(file, stored);
          ASSERT_EQ(truncate(tree.Path(file).c_str(), 1LL << 30), 0);
          break;
      }

      // Killed should a FIFO keep it waiting.
      RunResult result = RunThroughShell("", {"-P", "q", "-n", "Tag", "-w", "30", "-h", "30"}, {}, 10);
      EXPECT_EQ(result.status, 255);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, FailureLine(true, "Tag", tree.Path(file) + ": " + c.why));
      EXPECT_EQ(SiblingCalls(), std::vector<Call>{});
      ExpectSame(before);
      EXPECT_EQ(tree.List(TapeDir()), std::vector<std::string>{});
      struct stat st;
      const bool there = lstat(tree.Path(file).c_str(), &st) == 0;
      switch (c.broken) {
        case Broken::kMissing: EXPECT_FALSE(there); break;
        case Broken::kDirectory:
          EXPECT_TRUE(there && S_ISDIR(st.st_mode));
          EXPECT_EQ(tree.List(file), std::vector<std::string>{});
          break;
        case Broken::kFifo: EXPECT_TRUE(there && S_ISFIFO(st.st_mode)); break;
        case Broken::kDevice: EXPECT_TRUE(there && S_ISCHR(st.st_mode)); break;
        case Broken::kHuge: EXPECT_EQ(st.st_size, 1LL << 30); break;
        case Broken::kLink:
          EXPECT_TRUE(there && S_ISLNK(st.st_mode));
          EXPECT_EQ(tree.Read("elsewhere/data"), stored);
          break;
      }
      // Nothing but what was there: no copy, second name or journal.
      EXPECT_EQ(tree.List(InfDir()).size(), c.broken == Broken::kMissing ? 5u : 6u);
      unlink(tree.Path(file).c_str());
      rmdir(tree.Path(file).c_str());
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
    std::vector<Call> calls = SiblingCalls();
    ASSERT_EQ(calls.size(), 1u);
    const std::string id = SpecIdOf(calls[0]);
    ExpectIdFor(id, 3, 62, 100);
    ExpectRecorded(id, "Tag");
    EXPECT_EQ(tree.Read(DimensionFile()), std::string(kSizeDimension) + id + ":\t175.75\t283.46\n");
    EXPECT_TRUE(tree.Exists(TapeFile("Tag")));

    RunResult removed = Run({"-P", "q", "-d", "Tag"});
    EXPECT_EQ(removed.status, 0);
    EXPECT_EQ(removed.out, "");
    calls = SiblingCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], RemoveCall("q", "Tag"));
    EXPECT_EQ(SiblingRequests(), (std::vector<std::string>{"", RemoveRequest(id)}));
    EXPECT_EQ(tree.Read(FuncFile()), kSizeFunc);
    EXPECT_EQ(tree.Read(PaperInfFile()), kSizePaperInf);
    EXPECT_EQ(tree.Read(ImagingFile()), kSizeImaging);
    EXPECT_EQ(tree.Read(DimensionFile()), kSizeDimension);
    EXPECT_EQ(tree.Read(RcFile()), kSizeRc);
    ExpectNoStrayFiles();
    ForgetSiblingCalls();
  }
  EXPECT_EQ(tree.List(""), (std::vector<std::string>{"kl6262axvz", "mp8054"}));
}

}  // namespace
