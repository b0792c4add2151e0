#include "label_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// One reader of an entry, and what each tool takes of it.
TEST(LabelEntryTest, OneReadingGivesWhatEachToolTakes) {
  struct Case {
    std::string line;
    bool found;
    std::string id, name;
    bool settings, paper;
  };
  const Case cases[] = {
      {"NvL073C028A1B2C/MyLabel\n", true, "NvL073C028A1B2C", "MyLabel", true, true},
      {"# x NvL073C028A1B2C/MyLabel and more", true, "NvL073C028A1B2C", "MyLabel", true, true},
      {"NvL083C028A1B2C/My Label", true, "NvL083C028A1B2C", "My Label", true, true},
      // Another separator: the paper size tool does not look at it.
      {"NvL073C028A1B2C:MyLabel", true, "NvL073C028A1B2C", "MyLabel", false, true},
      // A name cut short: the settings tool takes what is there, the paper
      // size tool no entry, also where the name would take in the line feed.
      {"NvL0A3C028A1B2C/Abc", true, "NvL0A3C028A1B2C", "Abc", true, false},
      {"NvL033C028A1B2C/Ab\n", true, "NvL033C028A1B2C", "Ab\n", true, false},
      // No length, or one past 99 characters.
      {"NvLZZ3C028A1B2C/Abc", true, "NvLZZ3C028A1B2C", "", false, false},
      {"NvL643C028A1B2C/Abc", true, "NvL643C028A1B2C", "", false, false},
      {"NvL07", true, "NvL07", "", false, false},
      // The search stops at a NUL byte; a NUL in the identifier spoils it.
      {"x\0NvL073C028A1B2C/MyLabel"s, false, "", "", false, false},
      {"NvL07\0C028A1B2C/MyLabel"s, true, "NvL07\0C028A1B2C"s, "MyLabel", true, false},
      // A NUL byte in a name is a byte of it.
      {"NvL073C028A1B2C/My\0abel"s, true, "NvL073C028A1B2C", "My\0abel"s, true, true},
      {"no entry here", false, "", "", false, false},
  };
  for (const Case& c : cases) {
    LabelEntry entry;
    ASSERT_EQ(ReadLabelEntry(c.line, entry), c.found) << c.line;
    if (!c.found) continue;
    EXPECT_EQ(entry.id, c.id) << c.line;
    EXPECT_EQ(entry.name, c.name) << c.line;
    EXPECT_EQ(IsSettingsEntry(entry), c.settings) << c.line;
    EXPECT_EQ(IsPaperEntry(entry), c.paper) << c.line;
  }
}

TEST(LabelEntryTest, OnlyKitMadeIdentifiersHaveTheShape) {
  EXPECT_TRUE(HasIdentifierShape("NvL073C028A1B2C"));
  for (const char* id : {"NvL073c028A1B2C", "NvL073C028A1B2", "NvL073C028A1B2CD", "nvL073C028A1B2C",
                         "NvL073C028A1B2/"}) {
    EXPECT_FALSE(HasIdentifierShape(id)) << id;
  }
}

}  // namespace
