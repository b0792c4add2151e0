/*
 * Computes a custom label's media record from its measures in millimetres and writes it to a file
 * behind a fixed command header. MakeCustomTape turns the lengths into dots at the label's
 * resolution and stores them at fixed offsets; the file functions then take the record as plain
 * bytes. MediaTypeOfRecord goes the other way and picks the media type out of such a file's bytes.
 */
#include "media_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "debug_tool.h"
#include "file_replace.h"
#include "install_paths.h"
#include "numbers.h"

const uint8_t kCustomTapeCommandHeader[kCommandHeaderSize] = {0x1B, 0x69, 0x55, 0x77, 0x01, 0x3F};

namespace {

// Record offsets.
constexpr int kEnergyRank = 0;
constexpr int kWidthMm = 1;
constexpr int kLengthMm = 2;
constexpr int kHeadOffset = 5;
constexpr int kPrintableWidth = 7;
constexpr int kPrintableLength = 9;
constexpr int kSizeTextMm = 76;
// The two text fields fill the space up to their neighbours: 76 + 16 = 92 and 92 + 18 = 110, where
// the feed length begins.
constexpr int kSizeTextMmSize = 16;
constexpr int kSizeTextInch = 92;
constexpr int kSizeTextInchSize = 18;
constexpr int kFeedLength = 110;
constexpr int kTopMargin = 114;
constexpr int kMarkOffset = 116;
constexpr int kMarkLength = 118;
constexpr int kMediaType = 120;
constexpr int kBottomMargin = 121;
constexpr int kStByte = 123;
constexpr int kSdByte = 124;

// Little-endian, two's complement, cut to the low 16 bits.
void Put16(CustomTapeRecord& record, int offset, int64_t value) {
  // The low byte goes first: 300 is stored as 2C 01, and -1 as FF FF.
  record.bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  record.bytes[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Margins and other small lengths: thousandths of a dot, rounded to dots.
int32_t SmallDots(double mm, int32_t resolution) {
  // 2 mm at a resolution of 203 gives 15984 thousandths, which round to 16 dots.
  return RoundOff(TruncateToInt32(mm * 1000 * (resolution * 10.0) / 254), 3);
}

// Width and length: tenths of a millimetre, to tenths of a dot, to dots.
int32_t SizeDots(double mm, int32_t resolution) {
  // The measure is cut to tenths, not rounded: 62.19 mm counts as 62.1. The product is taken in
  // 128 bits because two 32-bit factors times 10 can pass 64. For 62 mm at 300 it gives 7322
  // tenths of a dot, so 732 dots.
  __int128 tenths = TruncateToInt32(mm * 10);
  return RoundOff(static_cast<int32_t>(static_cast<int64_t>(resolution * tenths * 10 / 254)), 1);
}

}  // namespace

// Divides by 10 to the power of digits and rounds halves away from zero: with one digit, 15 gives
// 2 and -15 gives -2. The result is the quotient, not a multiple of the unit.
int32_t RoundOff(int32_t value, int digits) {
  if (digits <= 0) return value;
  // Half of 10^10 is more than any 32-bit value: from 10 digits on, every
  // value rounds to 0 (and 10^19 would not fit the arithmetic).
  if (digits >= 10) return 0;
  int64_t unit = 1;
  for (int i = 0; i < digits; ++i) unit *= 10;
  const int64_t half = unit / 2;
  int64_t rounded = value >= 0 ? (value + half) / unit : (value - half) / unit;
  return static_cast<int32_t>(rounded);
}

// Bytes it has no value for keep what the caller's record held: the mark fields unless media_type
// is 2, and the ST and SD bytes when it is 0.
int MakeCustomTape(CustomTapeRecord& record, const LabelGeometry& geometry, int media_type,
                   int energy_rank, bool energy_given, int st_value, int sd_value) {
  const int32_t resolution = TruncateToInt32(geometry.resolution);
  const int32_t head_width = TruncateToInt32(geometry.head_width);
  // Sums and differences are taken in 64 bits and cut to 16 when stored.
  const int64_t width = SizeDots(geometry.width_mm, resolution);
  const int64_t length = SizeDots(geometry.length_mm, resolution);
  const int64_t left = SmallDots(geometry.left_mm, resolution);
  const int64_t right = SmallDots(geometry.right_mm, resolution);
  const int64_t top = SmallDots(geometry.top_mm, resolution);
  const int64_t bottom = SmallDots(geometry.bottom_mm, resolution);
  const int64_t gap = SmallDots(geometry.gap_mm, resolution);
  const int64_t mark = SmallDots(geometry.mark_mm, resolution);
  const int64_t mark_offset = SmallDots(geometry.mark_offset_mm, resolution);
  const int64_t width_tenths = TruncateToInt32(geometry.width_mm * 10);
  // 20 * left_mm is twice the left margin in tenths of a millimetre, so this is the width less a
  // left margin on both sides, in dots; the right margin plays no part. 62 mm with 1.5 mm at 300
  // gives 697.
  const int32_t centre = RoundOff(
      TruncateToInt32((static_cast<double>(width_tenths) - 20 * geometry.left_mm) *
                      (resolution * 10.0) / 254),
      1);

  // The feed covers the label and its gap; for type 2 it is the length alone, and for type 0 it is
  // set to 0 further down.
  int64_t feed = length + gap;
  if (media_type == 1) {
    record.bytes[kMediaType] = 1;
  } else if (media_type == 2) {
    record.bytes[kMediaType] = 2;
    Put16(record, kMarkOffset, mark_offset);
    Put16(record, kMarkLength, mark);
    feed = length;
  }

  // The flag decides, not the value, so a given rank of 0 is stored and not taken for a missing
  // one.
  if (energy_given) {
    record.bytes[kEnergyRank] = static_cast<uint8_t>(energy_rank & 0xFF);
  } else if (resolution == 203) {
    record.bytes[kEnergyRank] = media_type == 0 ? 4 : 7;
  } else {
    record.bytes[kEnergyRank] = 10;
  }
  if (media_type != 0) {
    record.bytes[kStByte] = static_cast<uint8_t>(st_value & 0xFF);
    record.bytes[kSdByte] = static_cast<uint8_t>(sd_value & 0xFF);
  }

  const int32_t width_mm = TruncateToInt32(geometry.width_mm);
  const int32_t length_mm = TruncateToInt32(geometry.length_mm);
  record.bytes[kWidthMm] = static_cast<uint8_t>(width_mm & 0xFF);
  Put16(record, kLengthMm, length_mm);
  Put16(record, kTopMargin, top);
  Put16(record, kBottomMargin, bottom);
  // Taken from lengths already rounded to dots, so the printable length and both margins add up to
  // exactly the length in dots.
  Put16(record, kPrintableLength, length - top - bottom);
  Put16(record, kPrintableWidth, width - left - right);
  // Half the difference between head and span: 720 and 697 give 11. A span wider than the head
  // gives a negative offset.
  Put16(record, kHeadOffset, (static_cast<int64_t>(head_width) - centre) / 2);
  Put16(record, kFeedLength, feed);

  char* mm_text = reinterpret_cast<char*>(record.bytes + kSizeTextMm);
  char* inch_text = reinterpret_cast<char*>(record.bytes + kSizeTextInch);
  if (media_type == 0) {
    // Replaces the lengths stored above, so it must come after them. The length in millimetres
    // stays as it was stored.
    Put16(record, kFeedLength, 0);
    Put16(record, kPrintableLength, 0);
    record.bytes[kMediaType] = 0;
    // snprintf keeps to the field's size and ends it with a NUL, so a longer text is cut and does
    // not run into the next field. A width of 62 mm reads 62mm and 2.4".
    std::snprintf(mm_text, kSizeTextMmSize, "%dmm", width_mm);
    std::snprintf(inch_text, kSizeTextInchSize, "%.1f\"", geometry.width_mm / 25.4);
  } else {
    std::snprintf(mm_text, kSizeTextMmSize, "%dmm x %dmm", width_mm, length_mm);
    std::snprintf(inch_text, kSizeTextInchSize, "%.1f\" x %.1f\"", geometry.width_mm / 25.4,
                  geometry.length_mm / 25.4);
  }
  return 0;
}

// Stops at Finish and leaves Commit to the owner of replacement, who so decides when the change is
// made.
Status PrepareCustomTapeFile(const char* model_name, const char* label_name,
                             const CustomTapeRecord& record, FileReplacement& replacement) {
  Status status = replacement.Begin(CustomTapeFilePath(model_name, label_name));
  if (!status.ok()) return status;
  replacement.Write(reinterpret_cast<const char*>(kCustomTapeCommandHeader), kCommandHeaderSize);
  replacement.Write(reinterpret_cast<const char*>(record.bytes), kCustomTapeRecordSize);
  return replacement.Finish();
}

Status WriteCustomTapeFile(const char* model_name, const char* label_name,
                           const CustomTapeRecord& record) {
  FileReplacement replacement;
  Status status = PrepareCustomTapeFile(model_name, label_name, record, replacement);
  if (!status.ok()) return status;
  return replacement.Commit();
}

// Expects the whole file, header included, and gives -1 when it ends before the type byte. Reading
// the byte as unsigned keeps 255 apart from that -1.
int MediaTypeOfRecord(const std::string& file_bytes) {
  constexpr size_t at = kCommandHeaderSize + kMediaType;
  if (file_bytes.size() <= at) return -1;
  return static_cast<unsigned char>(file_bytes[at]);
}
