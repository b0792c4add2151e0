// What one run of the paper size tool is asked to do: the label request
// and the label geometry that the command line fills and the stages read.
#ifndef LABEL_REQUEST_H
#define LABEL_REQUEST_H

#include <cstdint>
#include <string>

#include "custom_tape.h"
#include "label_geometry.h"
#include "numbers.h"
#include "paper_records.h"

constexpr int kPaperTextSize = 2048;     // paths and lines of the paper size tool
constexpr int kMaxPrinterName = 2048;
constexpr int kMaxLabelName = 99;        // -d, and any option value but -P
// A new label's name: the settings tool's tape list holds no longer one.
constexpr int kMaxNewLabelName = kTapeTextMax;

struct LabelRequest {
  char file_path[kPaperTextSize];         // path of the file a stage works on
  char model_name[kPaperTextSize];
  char printer_name[kMaxPrinterName + 1];
  char label_name[200];                   // -n (add) or -d (delete), at most 99
  int32_t width;                          // whole millimetres
  int32_t length;                         // whole millimetres
  int32_t media_type;                     // 0 tape, 1 die-cut, 2 with marks
  int32_t energy_rank;
  int8_t st_value;
  int8_t sd_value;
  int32_t resolution;                     // dots per inch, from the settings file
  int32_t head_width;                     // dots, from the settings file
};

// Puts path into the request's file_path. Returns false, with errno
// ENAMETOOLONG, when it does not fit; a cut path would name another file.
bool SetFilePath(LabelRequest& request, const std::string& path);


// What the request's paper information line is made of.
inline PaperInfoLabel PaperInfoOf(const LabelRequest& request) {
  return {request.label_name, request.width, request.length, request.resolution};
}

#endif
