// The printer models the paper size tool serves, found by their model code
// in the tool's own program name.
#ifndef PAPER_MODELS_H
#define PAPER_MODELS_H

struct PaperModel {
  const char* code;
  const char* name;
};

constexpr int kPaperModelCount = 13;
extern const PaperModel tblPaperModels[kPaperModelCount];

// Name of the first model, in table order, whose code occurs in
// programName; nullptr when none does.
const char* FindPaperModel(const char* programName);

// True when name is one of the table's model names.
bool IsPaperModelName(const char* name);

#endif
