// The paper size tool's command line. One table describes every option:
// the word it is known by, what its value must be and where it goes, what
// it needs or excludes, and its line in the usage text. Reading, the checks
// of what a command lacks and the usage text all go by that table.
#ifndef PAPER_OPTIONS_H
#define PAPER_OPTIONS_H

#include <bitset>
#include <cstdio>
#include <string>

#include "label_geometry.h"
#include "label_request.h"
#include "status.h"

enum class PaperOption : unsigned char {
  kPrinter,       // -P
  kNewLabel,      // -n
  kWidth,         // -w
  kLength,        // -h
  kGap,           // -g
  kBottom,        // -b
  kTop,           // -t
  kRight,         // -r
  kLeft,          // -l
  kEnergy,        // -e
  kMediaType,     // -S
  kMark,          // -m
  kMarkOffset,    // -o
  kDeleteLabel,   // -d
  kSt,            // -st
  kSd,            // -sd
  kCount,
};

// A command line as read: the label request and the geometry its values
// fill, and which options it gave.
struct PaperCommand {
  LabelRequest request{};
  LabelGeometry geometry{};
  std::bitset<static_cast<size_t>(PaperOption::kCount)> given;

  bool Gave(PaperOption option) const { return given[static_cast<size_t>(option)]; }
  bool adding() const { return Gave(PaperOption::kNewLabel); }
};

// Reads the pairs argv[1] argv[2], argv[3] argv[4], ... into command, in
// one pass; a later pair replaces an earlier one. An option is known by
// its word (-w) or its word written out (-width); any other word is
// refused, naming the option it resembles.
// Numbers are whole texts in the C locale's form: leading blanks, a sign,
// decimal digits and, for lengths in millimetres, one decimal point;
// nothing after them. Fails at the first unknown option or refused value,
// its text saying which and why in one line; the rest is not looked at.
Status ReadPaperCommand(int argc, char** argv, PaperCommand& command);

// The option a word names, by its word or its word written out; a refusal
// for any other word names the option it resembles.
Status RecognisePaperOption(const char* word, PaperOption& option);

// Ok when the command is complete, else what it needs and lacks: the
// option every command needs, options that exclude each other, the one
// action (-n or -d) and what an option needs beside it, in that order.
Status CheckCommandComplete(const PaperCommand& command);

// The usage text's lines of the options, "\t-P Printer Name, eg. <model>"
// and on, in the table's order.
void PrintOptionLines(const char* model, FILE* out);

#endif
