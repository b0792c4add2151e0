// The printer models of each tool, found by their model code in the tool's
// own program name. The list itself is models.def.
#ifndef MODELS_H
#define MODELS_H

#include <span>

enum class Tool { kLabelConf, kSizeTool };

struct ModelEntry {
  const char* code;  // four digits looked for in the program name
  const char* name;  // the model's directory under the installation root
};

// The tool's models, in the order in which it searches its program name.
std::span<const ModelEntry> ModelsOf(Tool tool);

// Name of the tool's first model, in its order, whose code occurs anywhere
// in program; nullptr when none does.
const char* FindModelByProgramName(const char* program, Tool tool);

// True when name is one of the tool's model names.
bool IsModelName(const char* name, Tool tool);

#endif
