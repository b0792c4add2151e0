#include "print_usage.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include <string>

#include "label_request.h"
#include "models.h"
#include "paper_options.h"

void PrintUsage(const char* program, const char* model) {
  std::string command = std::string("nvsizetoollpr_") + model;
  if (*model == '\0' && *program != '\0') {
    const char* slash = std::strrchr(program, '/');
    command = slash != nullptr ? slash + 1 : program;
  }
  // The display name is the model in capitals, for known models only.
  std::string display;
  if (IsModelName(model, Tool::kSizeTool)) {
    for (const char* c = model; *c != '\0'; ++c) {
      display += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
  }
  // The text is the tool's published usage, compared byte for byte by
  // callers: "Papar_Name" and the two blanks before "-o" are part of it and
  // stay as they are.
  std::puts("===========================");
  std::printf(" LPRng Paper Size Tool (%s)\tAdds and removes custom label formats of the printer.\n",
              "v 1.0");
  std::printf(" Usage: nvsizetoollpr_xxxx -P KL-xxxx Printer Name [-n add a Label Format Name (<=%d "
              "bytes) -w Media Width(unit:mm) -h Media Height(unit:mm)]/[-d delete Label Format "
              "Name]\n",
              kMaxNewLabelName);
  std::puts(" For example:");
  std::puts(" 1. Add a new Label Format with \"New Label Format\" name and 30mm width and 30mm "
            "length and 3mm label gap:");
  std::printf("\t\"%s -P %s -n Papar_Name -w 30 -h 30 -g 3.0 -b 3 -t 3 -r 1.5 -l 1.5 "
              "-e 7 -S [0/1/2] [-m 0.0 -o 0.0]\" [enter]\n",
              command.c_str(), display.c_str());
  std::puts("\tCase of S=0,1 then program not need (-m 0.0  -o 0.0).");
  PrintOptionLines(model, stdout);
  std::puts(" 2. Remove the Label Format with \"New Label Format\" name:");
  std::printf("\t\"%s -P %s -d Papar_Name\" [enter]\n\n", command.c_str(), display.c_str());
  std::puts("===========================");
  // The forms the published text predates, after it so that it stays the
  // text's first lines.
  std::printf(" Also:\n"
              "\t%s -P <queue> --list\tthe labels, and whether the queue has each\n"
              "\t%s -P <queue> --sync\tbrings the queue in step with the labels\n"
              "\t%s --help\tthis text\n",
              command.c_str(), command.c_str(), command.c_str());
}
