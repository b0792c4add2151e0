/*
 * Searches one fixed table in two ways: FindPaperModel accepts a code anywhere in the program
 * name, so one containing "7344" gives "mp7344v", while IsPaperModelName wants the exact model
 * name. Both need a non-null string.
 */
#include "paper_models.h"

#include <cstring>

const PaperModel tblPaperModels[kPaperModelCount] = {
    {"6112", "kl6112a"}, {"6122", "kl6122ax"}, {"6212", "kl6212a"}, {"6222", "kl6222ax"},
    {"6262", "kl6262axvz"}, {"7364", "mp7364vz"}, {"7344", "mp7344v"}, {"8274", "mp8274"},
    {"8264", "mp8264"}, {"8174", "mp8174"}, {"8164", "mp8164"}, {"8074", "mp8074"},
    {"8054", "mp8054"},
};

const char* FindPaperModel(const char* programName) {
  for (const PaperModel& model : tblPaperModels) {
    if (std::strstr(programName, model.code) != nullptr) return model.name;
  }
  return nullptr;
}

bool IsPaperModelName(const char* name) {
  for (const PaperModel& model : tblPaperModels) {
    if (std::strcmp(name, model.name) == 0) return true;
  }
  return false;
}
