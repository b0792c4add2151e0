// The printer models the settings tool serves, found by their model code
// in the tool's own program name.
#ifndef MODELTABLE_H
#define MODELTABLE_H

struct ModelEntry {
  const char* pszCode;  // four digits looked for in the program name
  const char* pszName;  // the model's directory under the installation root
};

constexpr int kLabelConfModelCount = 15;
extern const ModelEntry tblLabelConfModels[kLabelConfModelCount];

// Model name of the first model, in table order, whose code occurs anywhere
// in pszProgramName; nullptr when none does.
const char* FindModelName(const char* pszProgramName);

#endif
