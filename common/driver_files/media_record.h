// The printer's media record of a custom label, customtape/<name>.bin: a
// command header and 126 bytes in dots of the print head. Written by the
// paper size tool; the media type is read back for the queue.
#ifndef CUSTOM_TAPE_RECORD_H
#define CUSTOM_TAPE_RECORD_H

#include <cstdint>
#include <string>

#include "label_geometry.h"
#include "file_replace.h"
#include "status.h"

constexpr int kCustomTapeRecordSize = 126;
constexpr int kCommandHeaderSize = 6;

// The bytes that precede the record in the custom tape file.
extern const uint8_t kCustomTapeCommandHeader[kCommandHeaderSize];

struct CustomTapeRecord {
  uint8_t bytes[kCustomTapeRecordSize];
};

// value divided by 10 to the power digits, rounded half away from zero;
// value itself for 0 digits or fewer, and 0 for more digits than any
// 32-bit value has.
int32_t RoundOff(int32_t value, int digits);

// Fills record (zero-filled by the caller) from the geometry, whose
// resolution and head width the caller has set. Returns 0.
int MakeCustomTape(CustomTapeRecord& record, const LabelGeometry& geometry, int media_type,
                   int energy_rank, bool energy_given, int st_value, int sd_value);

// Writes the header and the record as <model>/inf/customtape/<label>.bin,
// replacing the file whole; a failure names the path and the reason.
Status WriteCustomTapeFile(const char* model_name, const char* label_name,
                           const CustomTapeRecord& record);

// The same, written, synced and closed beside the file, which keeps its old
// contents until replacement's Commit gives the new ones its name.
Status PrepareCustomTapeFile(const char* model_name, const char* label_name,
                             const CustomTapeRecord& record, FileReplacement& replacement);

// The media type (-S) that the file's bytes hold; -1 when they are too
// short to hold one.
int MediaTypeOfRecord(const std::string& file_bytes);

#endif
