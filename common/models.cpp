/*
 * Builds two constant model tables from one shared list by including models.def twice under
 * different macro meanings. ModelsOf picks the table for a tool, and both look-ups walk it from
 * the front.
 */
#include "models.h"

#include <cstring>

namespace {

#define NV_LABELCONF_MODEL(code, name) {code, name},
// Expands to nothing, so that the other tool's entries leave no trace in this table.
#define NV_SIZETOOL_MODEL(code, name)
const ModelEntry kLabelConfModels[] = {
#include "models.def"
};
#undef NV_LABELCONF_MODEL
#undef NV_SIZETOOL_MODEL

#define NV_LABELCONF_MODEL(code, name)
#define NV_SIZETOOL_MODEL(code, name) {code, name},
const ModelEntry kSizeToolModels[] = {
#include "models.def"
};
#undef NV_LABELCONF_MODEL
#undef NV_SIZETOOL_MODEL

}  // namespace

std::span<const ModelEntry> ModelsOf(Tool tool) {
  if (tool == Tool::kLabelConf) return kLabelConfModels;
  return kSizeToolModels;
}

const char* FindModelByProgramName(const char* program, Tool tool) {
  for (const ModelEntry& model : ModelsOf(tool)) {
    if (std::strstr(program, model.code) != nullptr) return model.name;
  }
  return nullptr;
}

bool IsModelName(const char* name, Tool tool) {
  for (const ModelEntry& model : ModelsOf(tool)) {
    if (std::strcmp(name, model.name) == 0) return true;
  }
  return false;
}
