// The life of a custom label across both tools: made by the paper size
// tool, chosen as media size by the settings tool, deleted again.
#include "sizetool_fixture.h"

namespace {

class SizeLifecycleTest : public SizeToolTest {
 protected:
  RunResult RunLabelConf(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"nvlabelconf_" + model};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(NVLABELCONF_PATH, argv, {{"NV_TAVRIX_ROOT", tree.Root()}});
  }

  // The settings file as the settings tool writes it from kSizeRc.
  static std::string SavedRc(const std::string& copies, const std::string& media) {
    return ReferenceSettingsWith({{"Copies", copies}, {"MediaSize", media}, {"Headwidth", "720"}});
  }
};

TEST_F(SizeLifecycleTest, LabelIsMadeChosenAndDeletedAcrossBothTools) {
  WriteStandardFiles();
  RunResult added = Run({"-P", "q", "-n", "Ship It", "-w", "62", "-h", "100", "-l", "1", "-r", "1"});
  ASSERT_EQ(added.status, 0);
  const std::vector<Call> calls = SiblingCalls();
  ASSERT_EQ(calls.size(), 1u);
  const std::string id = SpecIdOf(calls[0]);
  ExpectIdFor(id, 7, 62, 100);

  // The settings tool knows the new label by name and stores its identifier.
  RunResult chosen = RunLabelConf({"-P", "q", "-media", "Ship It"});
  EXPECT_EQ(chosen.status, 0);
  EXPECT_EQ(chosen.err, "");
  EXPECT_EQ(tree.Read(RcFile()), SavedRc("1", id));
  RunResult other = RunLabelConf({"-P", "q", "-copy", "2"});
  EXPECT_EQ(other.status, 0);
  EXPECT_EQ(tree.Read(RcFile()), SavedRc("2", id));

  // Deleting the label resets the stored media size and nothing else.
  RunResult deleted = Run({"-P", "q", "-d", "Ship It"});
  EXPECT_EQ(deleted.status, 0);
  EXPECT_EQ(deleted.out, "");
  EXPECT_EQ(deleted.err, "");
  EXPECT_EQ(SiblingCalls(), (std::vector<Call>{calls[0], RemoveCall("q", "Ship It")}));
  EXPECT_EQ(SiblingRequests(), (std::vector<std::string>{"", RemoveRequest(id)}));
  EXPECT_EQ(tree.Read(RcFile()), SavedRc("2", "80X1"));
  EXPECT_EQ(tree.Read(FuncFile()), kSizeFunc);
  EXPECT_EQ(tree.Read(PaperInfFile()), kSizePaperInf);
  EXPECT_EQ(tree.Read(ImagingFile()), kSizeImaging);
  EXPECT_EQ(tree.Read(DimensionFile()), kSizeDimension);

  // The settings tool no longer offers it, and reads the reset file.
  RunResult gone = RunLabelConf({"-P", "q", "-media", "Ship It"});
  EXPECT_EQ(gone.status, 2);
  EXPECT_EQ(gone.err, "Error: -media Ship It :invalid option !!\n");
  EXPECT_EQ(tree.Read(RcFile()), SavedRc("2", "80X1"));
  RunResult after = RunLabelConf({"-P", "q", "-copy", "3"});
  EXPECT_EQ(after.status, 0);
  EXPECT_EQ(tree.Read(RcFile()), SavedRc("3", "80X1"));
  ExpectNoStrayFiles();
}

}  // namespace
