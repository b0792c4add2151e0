#include "nv_error.h"

#include <cstdio>
#include <cstring>

namespace {

struct ErrorMessage {
  const char* withText;     // nullptr: the code has no form with text
  const char* withoutText;  // nullptr: the code has no form without text
};

// The messages as scripts already match them: the blank before or after
// the colon, the "!!!!" of code 7 and the empty text of a with-text-only
// code stay exactly as they are.
const ErrorMessage kMessages[] = {
    {nullptr, nullptr},
    {"Error: %s :cannot open file !!\n", "Error: cannot open file !!\n"},
    {"Error: %s :invalid option !!\n", "Error: invalid option !!\n"},
    {nullptr, "Error: exception handling !!\n"},
    {nullptr, "Error: section not found !!\n"},
    {nullptr, "Error: invalid printer name at rc-file !!\n"},
    {"Error: %s :invalid format found in paperinf !!\n", nullptr},
    {"Error: %s: paper info not found in paperinf !!!!\n", nullptr},
    {"Error: %s: this model is not supported !!\n", nullptr},
    {nullptr, "Error: memory allocation failed !!\n"},
    {nullptr, "Error: error occurred at print phase !!\n"},
    {"Error: %s :prohibited item is selected !!\n", "Error: prohibited item is selected !!\n"},
    {"Error: %s :out of setting range !!\n", "Error: out of setting range !!\n"},
};

}  // namespace

int NvError(int code, const char* text) {
  if (code < 1 || code > 12) return code;
  const ErrorMessage& message = kMessages[code];
  if (message.withText != nullptr && (text != nullptr || message.withoutText == nullptr)) {
    // Codes that only have the form with text show an empty text when given
    // none. The text takes the place of the one "%s" of the message.
    const char* slot = std::strstr(message.withText, "%s");
    std::fwrite(message.withText, 1, static_cast<size_t>(slot - message.withText), stderr);
    std::fputs(text != nullptr ? text : "", stderr);
    std::fputs(slot + 2, stderr);
  } else {
    std::fputs(message.withoutText, stderr);
  }
  return code;
}

int ReportStatus(const Status& status) {
  int code = 0;
  if (!status.ok()) {
    // Every failure of the settings tool carries its code; one without
    // would still not end in success.
    code = status.code() != 0 ? status.code() : kErrOpenFile;
    const char* text = status.has_text()       ? status.text().c_str()
                       : !status.path().empty() ? status.path().c_str()
                                                : nullptr;
    NvError(code, text);
    // The fixed message names no cause: the system's reason follows it.
    if (status.system_error() != 0) {
      std::fprintf(stderr, "Reason: %s\n", std::strerror(status.system_error()));
    }
  }
  for (const std::string& note : status.notes()) std::fprintf(stderr, "%s\n", note.c_str());
  return code;
}

Status PairError(NvErrorCode code, const char* pszFirst, const char* pszSecond) {
  char text[1025];
  std::snprintf(text, sizeof text, "%s %s", pszFirst, pszSecond);
  return Status::Failed(code, text);
}

Status FileError(const std::string& path, int error) {
  return Status::SystemError(Status::Operation::kAccessFile, path, error).WithCode(kErrOpenFile);
}
