/*
 * Pins the exact text of label identifiers and of the three record lines built from a label's size
 * and margins. The identifier tests pass plain numbers; the line tests build a Label, hand its
 * parts to the functions and expect one fixed identifier in front. Dots are computed at the
 * request's resolution and cut to whole numbers, while points are 72 to the inch with two
 * decimals.
 */
#include "paper_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The identifier is NvL, then two digits of name length, two of width, three of length, one of
// seconds and four of microseconds. Shipping at 62 x 100 gives 08, 3E, 064, 7, 1A2B. A width of
// 300 (hexadecimal 12C) keeps 2C, and a length of 4096 (1000) keeps 000.
TEST(MakeLabelIdTest, FieldsInUpperCaseHexadecimal) {
  const std::string name99(99, 'n');
  struct Case {
    const char* name;
    int width;
    int length;
    long seconds;
    long microseconds;
    const char* id;
  } cases[] = {
      // Seconds ending in 7, microseconds whose low 16 bits are 1A2B.
      {"Shipping", 62, 100, 1700000007, 0x11A2B, "NvL083E06471A2B"},
      {"A", 1, 1, 0, 0, "NvL010100100000"},
      {name99.c_str(), 255, 4095, 15, 65535, "NvL63FFFFFFFFFF"},
      {"Gr\xC3\xB6\xC3\x9F" "e", 10, 20, 0xAB, 999999, "NvL070A014B423F"},  // bytes, not letters
      // Only the low bits of width, length and the clock are kept.
      {"Wide", 256, 4100, 16, 65536, "NvL040000400000"},
      {"Wide", 300, 4096, 31, 0x12345, "NvL042C000F2345"},
      {"Wide", 1000000, 1000000, 0, 0, "NvL044024000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeLabelId(c.name, c.width, c.length, c.seconds, c.microseconds), c.id)
        << c.name << " " << c.width << "x" << c.length;
  }
}

TEST(MakeLabelIdTest, AlwaysFifteenCharacters) {
  for (int name_length = 1; name_length <= 99; name_length += 7) {
    const std::string name(static_cast<size_t>(name_length), 'x');
    for (int width : {1, 9, 16, 255, 256, 4095, 70000}) {
      for (int length : {1, 15, 4095, 4096, 1 << 20, INT32_MAX}) {
        std::string id = MakeLabelId(name.c_str(), width, length, 1700000000, 999999);
        EXPECT_EQ(id.size(), 15u) << name_length << " " << width << " " << length;
        // The two digits after NvL are read back as hexadecimal, so the longest name here, 99,
        // stands as 63.
        EXPECT_EQ(std::stoi(id.substr(3, 2), nullptr, 16), name_length) << id;
      }
    }
  }
}

// The help text's example label, 30 x 30 mm with margins of 3 (top and
// bottom) and 1.5 (left and right).
struct Label {
  PaperInfoLabel request{};
  LabelGeometry geometry{};
  Label(const char* name, int32_t resolution, double width_mm = 30, double length_mm = 30) {
    request.name = name;
    request.resolution = resolution;
    // The cast drops the fraction: a width of 30.5 becomes 30 here, while geometry keeps 30.5.
    request.width = static_cast<int32_t>(width_mm);
    request.length = static_cast<int32_t>(length_mm);
    geometry.width_mm = width_mm;
    geometry.length_mm = length_mm;
    geometry.top_mm = 3;
    geometry.bottom_mm = 3;
    geometry.left_mm = 1.5;
    geometry.right_mm = 1.5;
  }
};

// The line functions take the identifier as given, so it need not match the name or size of each
// case.
const std::string kId = "NvL081E01E71A2B";

// Across, (30 - 1.5 - 1.5) / 25.4 * 300 = 318.9 is written as 318; along, (30 - 3 - 3) / 25.4 *
// 300 = 283.5 as 283. A width of 30.5 would give 324 instead.
TEST(PaperInfoLineTest, PrintableDotsFromTheWholeMillimetres) {
  struct Case {
    const char* label;
    Label paper;
    const char* line;
  } cases[] = {
      {"At300", Label("Shipping", 300), "NvL081E01E71A2B/Shipping:\t318\t283\n"},
      {"At203", Label("Shipping", 203), "NvL081E01E71A2B/Shipping:\t215\t191\n"},
      {"NoResolution", Label("Shipping", 0), "NvL081E01E71A2B/Shipping:\t0\t0\n"},
      // The whole width 30 counts, not 30.5.
      {"FractionalWidth", Label("Shipping", 300, 30.5), "NvL081E01E71A2B/Shipping:\t318\t283\n"},
      // Nothing in the name is escaped.
      {"ColonAndTab", Label("a:b\tc \"d\"", 300), "NvL081E01E71A2B/a:b\tc \"d\":\t318\t283\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PaperInfoLine(kId, c.paper.request, c.paper.geometry), c.line) << c.label;
  }
}

TEST(PaperInfoLineTest, MarginsWiderThanTheLabelGiveANegativeCountTruncatedTowardZero) {
  Label paper("Narrow", 300);
  // Across, (30 - 31) / 25.4 * 300 = -11.8, which rounding down would turn into -12 rather than
  // -11.
  paper.geometry.left_mm = 15.5;
  paper.geometry.right_mm = 15.5;
  paper.geometry.top_mm = 20;
  paper.geometry.bottom_mm = 12;  // (30 - 32) / 25.4 * 300 = -23.6
  EXPECT_EQ(PaperInfoLine(kId, paper.request, paper.geometry),
            "NvL081E01E71A2B/Narrow:\t-11\t-23\n");
}

TEST(ImagingAreaLineTest, EdgesInPoints) {
  Label example("Shipping", 300);
  EXPECT_EQ(ImagingAreaLine(kId, example.geometry),
            "NvL081E01E71A2B:\t4.25\t8.50\t80.79\t76.54\n");

  // Top margin in the second field; right and bottom margins taken off the
  // exact width and length.
  Label odd("Odd", 300, 30.5, 40.25);
  odd.geometry.left_mm = 1.5;
  odd.geometry.top_mm = 2;
  odd.geometry.right_mm = 3;
  odd.geometry.bottom_mm = 5;
  EXPECT_EQ(ImagingAreaLine(kId, odd.geometry), "NvL081E01E71A2B:\t4.25\t5.67\t77.95\t99.92\n");
}

// Margins play no part, and the exact size counts: 30.5 mm gives 86.46, not the 85.04 of 30 mm.
TEST(PaperDimensionLineTest, SizeInPoints) {
  struct Case {
    double width_mm;
    double length_mm;
    const char* line;
  } cases[] = {
      {30, 30, "NvL081E01E71A2B:\t85.04\t85.04\n"},
      {62, 100, "NvL081E01E71A2B:\t175.75\t283.46\n"},
      {30.5, 12.7, "NvL081E01E71A2B:\t86.46\t36.00\n"},
  };
  for (const Case& c : cases) {
    Label paper("Shipping", 300, c.width_mm, c.length_mm);
    EXPECT_EQ(PaperDimensionLine(kId, paper.geometry), c.line) << c.width_mm << "x" << c.length_mm;
  }
}

}  // namespace
