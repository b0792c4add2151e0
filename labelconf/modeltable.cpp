/*
 * Turns the name the program was started under into a model's directory name by looking for the
 * model's code in it.
 */
#include "modeltable.h"

#include <cstring>

const ModelEntry tblLabelConfModels[kLabelConfModelCount] = {
    {"6112", "kl6112a"}, {"6122", "kl6122ax"}, {"6212", "kl6212a"}, {"6222", "kl6222ax"},
    {"6262", "kl6262axvz"}, {"7364", "mp7364vz"}, {"7344", "mp7344v"}, {"8174", "mp8174"},
    {"8164", "mp8164"}, {"8054", "mp8054"}, {"8074", "mp8074"}, {"8274", "mp8274"},
    {"8264", "mp8264"}, {"6182", "kl6182x"}, {"6012", "kl6012"},
};

// For "nvlabelconf_kl6122ax" the code "6122" matches, which gives "kl6122ax".
const char* FindModelName(const char* pszProgramName) {
  for (const ModelEntry& model : tblLabelConfModels) {
    if (std::strstr(pszProgramName, model.pszCode) != nullptr) return model.pszName;
  }
  return nullptr;
}
