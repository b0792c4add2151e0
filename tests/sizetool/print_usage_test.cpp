#include "print_usage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> UsageLines(const char* model) {
  LabelRequest request{};
  std::strcpy(request.model_name, model);
  testing::internal::CaptureStdout();
  PrintUsage(request);
  std::string text = testing::internal::GetCapturedStdout();
  EXPECT_EQ(text.back(), '\n');
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The text without its second line, whose closing notice is free.
std::vector<std::string> ExpectedLines(const std::string& model, const std::string& display) {
  return {
      "===========================",
      " Usage: nvsizetoollpr_xxxx -P KL-xxxx Printer Name [-n add a Label Format Name (<=32 "
      "bytes) -w Media Width(unit:mm) -h Media Height(unit:mm)]/[-d delete Label Format Name]",
      " For example:",
      " 1. Add a new Label Format with \"New Label Format\" name and 30mm width and 30mm length "
      "and 3mm label gap:",
      "\t\"nvsizetoollpr_" + model + " -P " + display +
          " -n Papar_Name -w 30 -h 30 -g 3.0 -b 3 -t 3 -r 1.5 -l 1.5 -e 7 -S [0/1/2] [-m 0.0 -o "
          "0.0]\" [enter]",
      "\tCase of S=0,1 then program not need (-m 0.0  -o 0.0).",
      "\t-P Printer Name, eg. " + model,
      "\t-n New Label Name",
      "\t-w label width",
      "\t-h label length",
      "\t-g label spacing",
      "\t-b bottom margin",
      "\t-t top margin",
      "\t-r right margin",
      "\t-l left margin",
      "\t-e energyRank[optional]",
      "\t-S 0/1/2(0:Continuous Length Tape/1:Die-Cut Label/2:Media With Marks)",
      "\t-m mark",
      "\t-o mark offset",
      " 2. Remove the Label Format with \"New Label Format\" name:",
      "\t\"nvsizetoollpr_" + model + " -P " + display + " -d Papar_Name\" [enter]",
      "",
      "===========================",
  };
}

TEST(PrintUsageTest, TheTextNamesTheModelAndItsDisplayName) {
  struct Case {
    const char* model;
    const char* display;  // empty for a model outside the table
  } cases[] = {
      {"kl6112a", "KL6112A"},
      {"kl6262axvz", "KL6262AXVZ"},
      {"mp8054", "MP8054"},
      {"", ""},
      {"kl9999z", ""},
      {"KL6112A", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = UsageLines(c.model);
    ASSERT_EQ(lines.size(), 24u) << c.model;
    // Second line: the version and, after a tab, a notice of one line.
    const std::string head = " LPRng Paper Size Tool (v 1.0)\t";
    EXPECT_EQ(lines[1].substr(0, head.size()), head) << c.model;
    EXPECT_GT(lines[1].size(), head.size()) << c.model;
    lines.erase(lines.begin() + 1);
    EXPECT_EQ(lines, ExpectedLines(c.model, c.display)) << c.model;
  }
}

}  // namespace
