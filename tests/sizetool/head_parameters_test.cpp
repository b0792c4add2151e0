/*
 * Checks how headparam fills the resolution and head_width of a LabelRequest from the settings
 * file. Each test puts a file, a directory or nothing at the settings path, runs headparam, then
 * compares the request, the returned status and the captured standard output. The failure tests
 * start from values other than 0, which shows that a failed call leaves them alone.
 */
#include "head_parameters.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "model_files_fixture.h"

namespace {

TEST_F(ModelFilesTest, HeadparamReadsResolutionAndHeadWidth) {
  // A row expects 0 where no line gives a number. In WordEndsTheLine the last line has the word
  // but no number, and it still replaces the 832 read earlier with 0.
  struct Case {
    const char* label;
    const char* contents;
    int32_t resolution;
    int32_t head_width;
  } cases[] = {
      {"Plain", "Copies=1\nResolution=300\nHeadwidth=1248\nMediaSize=58X1\n", 300, 1248},
      {"EitherOrder", "Headwidth=832\nResolution=203\n", 203, 832},
      {"LaterLineWins", "Resolution=300\nResolution=600\n", 600, 0},
      {"BlankAndSign", "Resolution= 203\nHeadwidth=-5\n", 203, -5},
      {"DigitsUntilOtherText", "Resolution=300dpi\nHeadwidth=832 dots\n", 300, 832},
      {"WordAnywhereInTheLine", "MaxResolution=600\nx Headwidth=7\n", 600, 7},
      {"AnySeparator", "Resolution:300\n", 300, 0},
      {"NoNumber", "Resolution=abc\nHeadwidth=\n", 0, 0},
      {"WordEndsTheLine", "Headwidth=832\nResolution\nHeadwidth", 0, 0},
      {"ResolutionLineIsNoHeadwidthLine", "Resolution=300 Headwidth=999\n", 300, 0},
      {"NeitherLine", "Copies=1\n", 0, 0},
      {"EmptyFile", "", 0, 0},
  };
  for (const Case& c : cases) {
    tree.Write(kSettings, c.contents);
    LabelRequest request = Request();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(headparam(request).ok()) << c.label;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.label;
    EXPECT_EQ(request.resolution, c.resolution) << c.label;
    EXPECT_EQ(request.head_width, c.head_width) << c.label;
    EXPECT_EQ(std::string(request.file_path), tree.Path(kSettings)) << c.label;
  }
}

// Unlike a read error, a missing file is announced on standard output, with the full path in
// quotes.
TEST_F(ModelFilesTest, HeadparamReportsAMissingFile) {
  LabelRequest request = Request(111, 222);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(headparam(request).not_found());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Not found '" + tree.Path(kSettings) + "'\n");
  EXPECT_EQ(request.resolution, 111);
  EXPECT_EQ(request.head_width, 222);
}

// The caller reports a read error: nothing is printed here.
TEST_F(ModelFilesTest, HeadparamTellsOfAReadErrorAndKeepsTheValues) {
  tree.Write(kSettings + "/inside", "Resolution=300\n");  // the settings path is a directory
  LabelRequest request = Request(111, 222);
  testing::internal::CaptureStdout();
  const Status result = headparam(request);
  EXPECT_TRUE(result.failed());
  EXPECT_EQ(result.operation(), Status::Operation::kAccessFile);
  EXPECT_EQ(result.path(), tree.Path(kSettings));
  EXPECT_EQ(result.system_error(), EISDIR);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The path is stored even when reading fails, so the request still names the file concerned.
  EXPECT_EQ(std::string(request.file_path), tree.Path(kSettings));
  EXPECT_EQ(request.resolution, 111);
  EXPECT_EQ(request.head_width, 222);
}

}  // namespace
