#include "paper_size_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "debug_tool.h"
#include "label_change.h"
#include "install_paths.h"
#include "kit_version.h"
#include "label_request.h"
#include "model_lock.h"
#include "models.h"
#include "paper_completion.h"
#include "paper_options.h"
#include "print_usage.h"
#include "queue_labels.h"
#include "status.h"
#include "standard_output.h"
#include "text_copy.h"

namespace {

// Alone after "-P <queue>".
constexpr char kListWord[] = "--list";
constexpr char kSyncWord[] = "--sync";

constexpr int kStatusDone = 0;
constexpr int kStatusUsage = 2;
constexpr int kStatusNoModel = 8;
constexpr int kStatusFailed = 255;

// The usage text, then one line on standard error saying what is wrong:
// last, so that it stays on the screen.
int UsageError(const char* program, const char* model, const std::string& problem) {
  PrintUsage(program, model);
  FlushStandardOutput();
  std::fprintf(stderr, "%s\n", problem.c_str());
  return kStatusUsage;
}

// Ok, or what is wrong with a long word at an option's place: --list and
// --sync that do not stand alone after -P <queue>, --help and --version
// that do not stand alone, or a word the tool does not know.
Status CheckLongWords(int argc, char** argv) {
  bool queue_given = false;
  for (int i = 1; i < argc; i += 2) {
    const char* word = argv[i];
    if (std::strcmp(word, "-P") == 0) queue_given = true;
    if (std::strncmp(word, "--", 2) != 0) continue;
    const std::string shown = "'" + Printable(word, kMaxLabelName) + "'";
    if (std::strcmp(word, kListWord) == 0 || std::strcmp(word, kSyncWord) == 0) {
      if (!queue_given) return Status::Failed(kStatusUsage, shown + " needs the queue: -P <queue> " + word);
      return Status::Failed(kStatusUsage, shown + " stands alone after the queue: -P <queue> " + word);
    }
    if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "--version") == 0) {
      return Status::Failed(kStatusUsage, shown + " stands alone");
    }
    return Status::Failed(kStatusUsage, "Unknown option " + shown +
                                            " (the long options are --list, --sync, --help and --version)");
  }
  return Status::Ok();
}

// One run, from the command line on.
int RunPaperSizeTool(int argc, char** argv, ModelLock& lock) {
  NvPrint("paper_size_tool", "main");
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  const char* model = FindModelByProgramName(program, Tool::kSizeTool);

  // Alone on the command line, --version and --help are answered at once.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("nvsizetoollpr %s\n", kNvKitVersion);
    return kStatusDone;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    PrintUsage(program, model != nullptr ? model : "");
    return kStatusDone;
  }

  // "--complete <option>": the option's values, for the shell.
  if (argc > 1 && std::strcmp(argv[1], kCompleteWord) == 0) {
    const Status done = CompleteOption(model, argc, argv, stdout);
    if (done.ok()) return kStatusDone;
    std::fprintf(stderr, "%s\n", done.text().c_str());
    if (done.not_found()) return kStatusNoModel;
    return done.kind() == Status::Kind::kFailed ? kStatusUsage : kStatusFailed;
  }

  // "-P <queue> --list" and "-P <queue> --sync": the driver's labels
  // against the queue.
  if (argc == 4 && std::strcmp(argv[1], "-P") == 0 && *argv[2] != '\0' &&
      (std::strcmp(argv[3], kListWord) == 0 || std::strcmp(argv[3], kSyncWord) == 0)) {
    const bool listing = std::strcmp(argv[3], kListWord) == 0;
    if (model == nullptr) {
      std::printf("%s is invalid.\n\n", program);
      std::fprintf(stderr, "No printer model code in the program name '%s'\n",
                   Printable(program).c_str());
      return kStatusNoModel;
    }
    const Status installed = CheckDriverData(model);
    if (!installed.ok()) {
      std::fprintf(stderr, "Cannot %s: %s\n",
                   listing ? "list the labels" : ("sync queue '" + Printable(argv[2]) + "'").c_str(),
                   installed.text().c_str());
      return kStatusFailed;
    }
    return listing ? ListLabels(program, model, argv[2], lock)
                   : SyncQueue(program, model, argv[2], lock);
  }

  // A long word where an option stands: --list and --sync only in their
  // own form, any other one unknown. Said before the pairs are counted, or
  // "--lsit" would be a value gone missing.
  if (const Status words = CheckLongWords(argc, argv); !words.ok()) {
    return UsageError(program, model != nullptr ? model : "", words.text());
  }

  if (argc % 2 == 0) {
    if (argc < 2) {
      PrintUsage(program, "");
      return kStatusDone;
    }
    return UsageError(program, model != nullptr ? model : "",
                      "Missing value after '" + Printable(argv[argc - 1], kMaxLabelName) + "'");
  }
  if (model == nullptr) {
    std::printf("%s is invalid.\n\n", program);
    std::fprintf(stderr, "No printer model code in the program name '%s'\n",
                 Printable(program).c_str());
    return kStatusNoModel;
  }
  if (argc == 1) {
    PrintUsage(program, model);
    return kStatusDone;
  }
  PaperCommand command;
  CopyCut(command.request.model_name, sizeof command.request.model_name, model);
  Status read = ReadPaperCommand(argc, argv, command);
  if (read.ok()) read = CheckCommandComplete(command);
  if (!read.ok()) return UsageError(program, model, read.text());
  return ChangeLabel(program, model, command, lock);
}

}  // namespace

int PaperSizeToolMain(int argc, char** argv) {
  ModelLock lock;
  int status = RunPaperSizeTool(argc, argv, lock);
  // A report or usage text that never reached its reader is no success.
  if (const char* reason = FinishStandardOutput()) {
    std::fprintf(stderr, "Cannot write to standard output: %s\n", reason);
    if (status == 0) status = kStatusFailed;
  }
  return status;
}
