/*
 * Checks how a label's geometry becomes a fixed-size tape record, byte by byte, and how that
 * record is written to its file. Expected builds the wanted bytes by offset, while Make runs
 * MakeCustomTape and returns its bytes in an array that compares with them. DieCutExampleAt203 is
 * a baseline that several tests alter just where their case differs, so a change to it reaches
 * them all. RoundOff is tested on its own. The file tests run WriteCustomTapeFile in
 * ModelFilesTest's temporary tree, then look at the content, mode, links and failure text.
 */
#include "media_record.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "model_files_fixture.h"
#include "temp_tree.h"

namespace {

using Bytes = std::array<uint8_t, kCustomTapeRecordSize>;

// An expected record, written field by field at the printer's offsets.
struct Expected {
  // Starts as zeros, so a byte that a test does not set is expected to be zero and a stray write
  // into it fails the comparison.
  Bytes bytes{};
  Expected& Byte(int offset, uint8_t value) {
    bytes[static_cast<size_t>(offset)] = value;
    return *this;
  }
  // For example, 264 is 0x0108: 0x08 goes to offset and 0x01 to offset + 1. A negative value gives
  // its two's complement bytes.
  Expected& Word(int offset, int value) {  // little-endian, low 16 bits
    Byte(offset, static_cast<uint8_t>(value & 0xFF));
    return Byte(offset + 1, static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  // Copies no terminator and relies on the zeros behind the text. Setting a field again with a
  // shorter text would leave the tail of the longer one.
  Expected& Text(int offset, const std::string& text) {
    std::memcpy(bytes.data() + offset, text.data(), text.size());
    return *this;
  }
};

// The help text's example: 30 x 30 mm, gap 3, top and bottom 3, left and
// right 1.5.
LabelGeometry Example(double resolution, double head_width) {
  // The mark fields stay zero unless a test sets them.
  LabelGeometry geometry{};
  geometry.width_mm = 30;
  geometry.length_mm = 30;
  geometry.gap_mm = 3.0;
  geometry.top_mm = 3;
  geometry.bottom_mm = 3;
  geometry.left_mm = 1.5;
  geometry.right_mm = 1.5;
  geometry.resolution = resolution;
  geometry.head_width = head_width;
  return geometry;
}

// An empty energy is passed as 0 with the flag false, which keeps it distinct from a given energy
// of 0.
Bytes Make(const LabelGeometry& geometry, int media_type, std::optional<int> energy = {},
           int st = 0, int sd = 0) {
  CustomTapeRecord record{};
  EXPECT_EQ(MakeCustomTape(record, geometry, media_type, energy.value_or(0), energy.has_value(),
                           st, sd),
            0);
  // Copied into a std::array because that compares by content with ==, which a plain array member
  // does not.
  Bytes bytes;
  std::memcpy(bytes.data(), record.bytes, bytes.size());
  return bytes;
}

// Every field of the example at 203 dots per inch as a die-cut label:
// 240 dots wide and long, margins 12 and 24, gap 24, centre width 216.
Expected DieCutExampleAt203(int head_offset) {
  Expected e;
  e.Byte(0, 7)                    // energy rank
      .Byte(1, 30)                // width, mm
      .Word(2, 30)                // length, mm
      .Word(5, head_offset)
      .Word(7, 216)               // printable width: 240 - 12 - 12
      .Word(9, 192)               // printable length: 240 - 24 - 24
      .Text(76, "30mm x 30mm")
      .Text(92, "1.2\" x 1.2\"")
      .Word(110, 264)             // feed: 240 + 24
      .Word(114, 24)              // top margin
      .Byte(120, 1)               // media type
      .Word(121, 24)              // bottom margin
      .Byte(123, 0xFF)            // st
      .Byte(124, 0x02);           // sd
  return e;
}

// The values near the 32-bit limits matter because adding half the divisor in 32 bits would
// overflow: INT32_MAX + 5 does not fit. A negative digit count returns the value unchanged.
TEST(RoundOffTest, DividesAndRoundsHalfAwayFromZero) {
  struct Case {
    int32_t value;
    int digits;
    int32_t expected;
  } cases[] = {
      {15, 1, 2},       {14, 1, 1},       {-15, 1, -2},     {-14, 1, -1},
      {499, 3, 0},      {500, 3, 1},      {-499, 3, 0},     {-500, 3, -1},
      {2397, 1, 240},   {11988, 3, 12},   {1234567, 2, 12346},
      {0, 2, 0},        {7, 0, 7},        {-7, 0, -7},
      {INT32_MAX, 1, 214748365},          {INT32_MIN, 1, -214748365},
      {INT32_MAX, 0, INT32_MAX},          {INT32_MIN, 9, -2},
      {INT32_MAX, 9, 2},                  {INT32_MAX, -3, INT32_MAX},
      // Past 9 digits every 32-bit value rounds to 0, however many digits.
      {INT32_MAX, 10, 0},                 {INT32_MIN, 10, 0},
      {INT32_MAX, 19, 0},                 {INT32_MIN, 19, 0},
      {INT32_MAX, 400, 0},                {-1, INT32_MAX, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundOff(c.value, c.digits), c.expected) << c.value << " / 10^" << c.digits;
  }
}

TEST(MakeCustomTapeTest, TheExampleDieCutLabelAt203Dpi) {
  // The head offset centres the label under the head: (832 - 216) / 2 = 308. An st of -1 is stored
  // as 0xFF.
  EXPECT_EQ(Make(Example(203, 832), 1, 7, -1, 2), DieCutExampleAt203((832 - 216) / 2).bytes);
}

TEST(MakeCustomTapeTest, ContinuousTapeHasNoLengthFeedOrMediaBytes) {
  // The st and sd passed below are -1 and 2, yet bytes 123 and 124 are expected to stay zero, as
  // are the printable length at 9 and the feed at 110. The margins are still stored.
  Expected e;
  e.Byte(0, 4)  // no -e, 203 dots per inch
      .Byte(1, 30)
      .Word(2, 30)
      .Word(5, 308)
      .Word(7, 216)
      .Text(76, "30mm")
      .Text(92, "1.2\"")
      .Word(114, 24)
      .Word(121, 24);
  EXPECT_EQ(Make(Example(203, 832), 0, std::nullopt, -1, 2), e.bytes);
}

TEST(MakeCustomTapeTest, MediaWithMarksFeedsTheLengthAloneAndStoresTheMarks) {
  LabelGeometry geometry = Example(203, 832);
  geometry.mark_mm = 4;            // 32 dots
  geometry.mark_offset_mm = 5.5;   // 44 dots
  Expected e = DieCutExampleAt203(308);
  // The feed drops from 264 to 240 because the gap is not added to the length here.
  e.Word(110, 240).Word(116, 44).Word(118, 32).Byte(120, 2);
  EXPECT_EQ(Make(geometry, 2, 7, -1, 2), e.bytes);

  // Marks are stored for media with marks only.
  EXPECT_EQ(Make(geometry, 1, 7, -1, 2), DieCutExampleAt203(308).bytes);
}

TEST(MakeCustomTapeTest, AnUnknownMediaTypeIsADieCutLabelWithoutTypeByte) {
  Expected e = DieCutExampleAt203(308);
  e.Byte(120, 0);
  EXPECT_EQ(Make(Example(203, 832), 3, std::nullopt, -1, 2), e.bytes);  // rank 7 without -e
}

// A given energy is stored as its low byte, so 0x1FF becomes 0xFF and 0 stays 0. Without one, 203
// dots per inch gives 4 for media type 0 and 7 for the others, and the other resolutions listed
// give 10.
TEST(MakeCustomTapeTest, TheEnergyRankByte) {
  struct Case {
    double resolution;
    int media_type;
    std::optional<int> energy;
    uint8_t expected;
  } cases[] = {
      {203, 0, std::nullopt, 4},  {203, 1, std::nullopt, 7},  {203, 2, std::nullopt, 7},
      {203, 5, std::nullopt, 7},  {300, 0, std::nullopt, 10}, {300, 1, std::nullopt, 10},
      {300, 2, std::nullopt, 10}, {0, 1, std::nullopt, 10},   {600, 0, std::nullopt, 10},
      {203, 0, 0, 0},             {203, 1, 0x1FF, 0xFF},      {300, 1, 13, 13},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Make(Example(c.resolution, 832), c.media_type, c.energy)[0], c.expected)
        << c.resolution << " dpi, media " << c.media_type << ", energy "
        << c.energy.value_or(-1);
  }
}

TEST(MakeCustomTapeTest, DotsAt300Dpi) {
  // 354 dots wide and long, side margins 18, top and bottom 35, gap 35,
  // centre width 319.
  Bytes record = Make(Example(300, 1248), 1);
  // The shift binds tighter than the |, so the high byte is moved up before the two are joined.
  auto word = [&record](int offset) { return record[offset] | record[offset + 1] << 8; };
  EXPECT_EQ(word(7), 318);
  EXPECT_EQ(word(9), 284);
  EXPECT_EQ(word(110), 389);
  EXPECT_EQ(word(114), 35);
  EXPECT_EQ(word(121), 35);
  // The centre width 319 differs from the printable width 354 - 18 - 18 = 318. Centring with 318
  // would give 465, so this line tells the two apart.
  EXPECT_EQ(word(5), 464);  // (1248 - 319) / 2, truncated
}

TEST(MakeCustomTapeTest, WithoutHeadParametersEveryDotIsZero) {
  Expected e;
  e.Byte(0, 10)
      .Byte(1, 30)
      .Word(2, 30)
      .Word(5, 416)  // half the head width, truncated
      .Text(76, "30mm x 30mm")
      .Text(92, "1.2\" x 1.2\"")
      .Byte(120, 1);
  EXPECT_EQ(Make(Example(0, 833), 1), e.bytes);
}

TEST(MakeCustomTapeTest, AHeadNarrowerThanTheLabelGivesANegativeOffset) {
  // A head width of 0 gives (0 - 216) / 2 = -108, stored as 0xFF94 with the low byte first.
  Bytes record = Make(Example(203, 0), 1);
  EXPECT_EQ(record[5], 0x94);  // -108 in two's complement
  EXPECT_EQ(record[6], 0xFF);
}

TEST(MakeCustomTapeTest, SixteenBitFieldsKeepTheirLowBits) {
  LabelGeometry geometry = Example(203, 832);
  geometry.length_mm = 10000;  // 79921 dots
  Expected e = DieCutExampleAt203(308);
  // Word cuts the expected values in the same way: 79921 + 24 = 79945 is stored as 79945 - 65536 =
  // 14409.
  e.Word(2, 10000)
      .Word(9, 79921 - 48)
      .Word(110, 79921 + 24)
      .Text(76, "30mm x 10000mm")
      .Text(92, "1.2\" x 393.7\"");
  EXPECT_EQ(Make(geometry, 1, 7, -1, 2), e.bytes);
}

TEST(MakeCustomTapeTest, SizeTextsTooLongAreCutWithinTheirFields) {
  LabelGeometry geometry{};
  geometry.width_mm = 123456;
  geometry.length_mm = 1234567;
  Expected e;
  // The texts have 16 bytes from 76 and 18 bytes from 92, and the feed follows at 110. A longer
  // text would run into the next field.
  e.Byte(0, 10)
      .Byte(1, 123456 & 0xFF)
      .Word(2, 1234567)
      .Text(76, "123456mm x 1234")      // 15 characters and the terminator
      .Text(92, "4860.5\" x 48605.0")  // 17 characters and the terminator
      .Byte(120, 1);
  EXPECT_EQ(Make(geometry, 1), e.bytes);
}

TEST(MakeCustomTapeTest, FractionsOfAMillimetreAreDroppedFromTheWholeSizes) {
  LabelGeometry geometry = Example(203, 832);
  geometry.width_mm = 30.9;
  geometry.length_mm = 62.7;
  Bytes record = Make(geometry, 1);
  EXPECT_EQ(record[1], 30);
  EXPECT_EQ(record[2] | record[3] << 8, 62);
  EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 76), "30mm x 62mm");
  // The inches come from the size with its fraction: 62.7 / 25.4 rounds to 2.5, while the whole 62
  // mm would give 2.4.
  EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 92), "1.2\" x 2.5\"");
}

// Tests of the model's files; each points NV_TAVRIX_ROOT at its own tree
// and gets the old value back.
TEST_F(ModelFilesTest, TheCustomTapeFileIsTheHeaderAndTheRecord) {
  const std::string file = "kl6112a/inf/customtape/My Label.bin";
  tree.Write(file, std::string(500, 'o'), 0600);  // an earlier file is replaced whole
  CustomTapeRecord record{};
  // Neighbouring bytes differ and none is zero, so a shifted, missing or cleared byte shows up in
  // the comparison.
  for (int i = 0; i < kCustomTapeRecordSize; ++i) record.bytes[i] = static_cast<uint8_t>(i + 1);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(WriteCustomTapeFile("kl6112a", "My Label", record).failed());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  std::string expected = "\x1B\x69\x55\x77\x01\x3F";
  for (int i = 0; i < kCustomTapeRecordSize; ++i) expected += static_cast<char>(i + 1);
  EXPECT_EQ(tree.Read(file), expected);
  EXPECT_EQ(tree.Mode(file), 0600u);
  // The listing must hold this one name, so a temporary file left beside it would fail the test.
  EXPECT_EQ(tree.List("kl6112a/inf/customtape"), std::vector<std::string>{"My Label.bin"});
}

TEST_F(ModelFilesTest, ALinkAtTheCustomTapeFileIsReplacedNotFollowed) {
  tree.Write("elsewhere", "keep");
  tree.MakeDir("kl6112a/inf/customtape");
  const std::string file = "kl6112a/inf/customtape/Label.bin";
  ASSERT_EQ(symlink(tree.Path("elsewhere").c_str(), tree.Path(file).c_str()), 0);
  CustomTapeRecord record{};
  EXPECT_FALSE(WriteCustomTapeFile("kl6112a", "Label", record).failed());
  struct stat info {};
  // lstat looks at the directory entry itself. stat would follow a surviving link and report the
  // regular file it points to.
  ASSERT_EQ(lstat(tree.Path(file).c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  // The 6 header bytes and the 126 record bytes.
  EXPECT_EQ(tree.Read(file).size(), 132u);
  EXPECT_EQ(tree.Read("elsewhere"), "keep");
}

TEST_F(ModelFilesTest, AFailedWriteNamesThePathAndTheReason) {
  tree.MakeDir("kl6112a/inf");  // no customtape directory
  CustomTapeRecord record{};
  testing::internal::CaptureStdout();
  const Status result = WriteCustomTapeFile("kl6112a", "Label", record);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(result.failed());
  // The reason is taken from strerror because its wording depends on the platform.
  EXPECT_EQ(DescribeFailure(result), tree.Path("kl6112a/inf/customtape/Label.bin") + ": " +
                                         std::strerror(ENOENT));
  // The failed write must neither create the directory nor leave a file behind.
  EXPECT_TRUE(tree.List("kl6112a/inf").empty());
}

}  // namespace
