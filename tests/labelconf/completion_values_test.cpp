/*
 * Checks which values are offered for a command-line option once a function file has been applied
 * to the settings. Both tests load the same text into the fixture's settings and then query them.
 * The values offered for -media are also passed back through the command-line parameter code, so
 * the two sides cannot drift apart.
 */
#include "completion_values.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "apply_commands.h"
#include "func_file.h"
#include "settings.h"
#include "settings_command.h"

namespace {

using Values = std::vector<std::string>;

class CompletionValuesTest : public ::testing::Test {
 protected:
  Settings settings;

  void Load(const std::string& text) { ApplyFunctionFile(text, settings.record(), settings.tapes()); }

  Values Of(const char* option) {
    // The old entry shows up in the comparison if the call appends to the list or leaves it
    // untouched.
    Values values{"stale"};
    EXPECT_TRUE(OptionValues(settings, option, values)) << option;
    return values;
  }

  bool Takes(const std::string& value) {
    const std::vector<OptionPair> pairs = {{"-media", value.c_str()}};
    return ApplyCommandParameters(settings, pairs).ok();
  }
};

// Labels named as media sizes, allowed or not, are those sizes to -media:
// never offered as labels. Each value offered is one -media takes.
constexpr char kFunctionFile[] =
    "[SelectionItem]\n"
    "MediaSize={102x50,58X1,999X1}\n"
    "Halftone={DITHER,ERROR}\n"
    "[CustomTape]\n"
    "NvL0600000000A1/Tape 1\n"
    "NvL0400000000A2/58X1\n"
    "NvL0400000000A3/76X1\n"
    "NvL0600000000A4/Tape 1\n"
    "NvL0700000000A5/it's $x\n";

TEST_F(CompletionValuesTest, MediaOffersTheAllowedSizesInTheTablesOrderThenTheLabelsItTakes) {
  Load(kFunctionFile);
  const Values media = Of("-media");
  // 58X1 precedes 102x50 although the file lists it second, 999X1 is dropped, and the name Tape 1,
  // held by two identifiers, appears once.
  EXPECT_EQ(media, (Values{"58X1", "102x50", "Tape 1", "it's $x"}));
  for (const std::string& value : media) EXPECT_TRUE(Takes(value)) << value;
  EXPECT_FALSE(Takes("76X1"));
  EXPECT_EQ(Of("-half"), (Values{"ERROR", "DITHER"}));
}

TEST_F(CompletionValuesTest, OptionsWithoutKeywordsHaveNoValuesAndUnknownWordsAreRefused) {
  Load(kFunctionFile);
  for (const char* option : {"-copy", "-reso", "-cutend", "-P", "-rcfile"}) {
    // Known options without keywords still return true, with an emptied list; only unknown words
    // return false.
    EXPECT_EQ(Of(option), Values{}) << option;
  }
  Values values;
  for (const char* option : {"-Media", "media", "--show", "", "-Copies"}) {
    EXPECT_FALSE(OptionValues(settings, option, values)) << option;
  }
}

}  // namespace
