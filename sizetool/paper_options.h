// The paper size tool's command line: option/value pairs read into the
// label request and the label geometry.
#ifndef PAPER_OPTIONS_H
#define PAPER_OPTIONS_H

#include <string>

#include "label_request.h"

// Which options the command line gave.
struct OptionMarks {
  bool printer_given = false;
  bool add_requested = false;
  bool delete_requested = false;
  bool width_given = false;
  bool length_given = false;
  bool energy_given = false;
  bool mark_given = false;
  bool mark_offset_given = false;
};

// Reads the pairs argv[1] argv[2], argv[3] argv[4], ... An option is known
// by its first two characters (three for -st and -sd). Numbers are whole
// texts in the C locale's form: leading blanks, a sign, decimal digits and,
// for lengths in millimetres, one decimal point; nothing after them.
// Returns false at the first unknown option or refused value, with problem
// saying which and why in one line; the rest is not looked at.
bool ReadOptionPairs(int argc, char** argv, LabelRequest& request, LabelGeometry& geometry,
                     OptionMarks& marks, std::string& problem);

#endif
