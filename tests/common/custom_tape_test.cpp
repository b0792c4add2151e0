/*
 * Checks how a label's name and identifier are read from an entry's text, and how pairs are
 * collected in a list. The parser is driven by a table of texts with expected results. The list
 * tests add pairs through add_tape, whose return value is compared with the running count, and
 * then compare the whole contents in order. Repeats, over-long values and two independent lists
 * are covered, along with the look-ups and the current entry.
 */
#include "custom_tape.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "settings.h"

namespace {

// One text and what parsing it must give. The result is 1 for an entry, 0 for text without a valid
// one at the first marker and -1 for empty text; name and id are null unless it is 1.
struct EntryCase {
  const char* label;
  const char* text;
  int result;
  const char* name;  // outputs after a result of 1
  const char* id;
};

// The case as its test is listed.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.label; }

class GetLabelNameIdTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(GetLabelNameIdTest, ParsesTheEntryAtTheFirstMarker) {
  const EntryCase& c = GetParam();
  char name[kLabelNameBufferSize];
  char id[kLabelIdLength + 1];
  // Both buffers start with a known word, so a failed parse that wrote to either of them shows up.
  std::strcpy(name, "untouched");
  std::strcpy(id, "untouched");
  EXPECT_EQ(GetLabel_name_id(c.text, name, id), c.result);
  if (c.result == 1) {
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(id, c.id);
  } else {
    EXPECT_STREQ(name, "untouched");
    EXPECT_STREQ(id, "untouched");
  }
}

// Hex 63 is 99, the longest name accepted, so 99 of the 120 letters are expected back. The table
// keeps only pointers into these two strings, so they must live as long as the tests run.
const std::string kName99 = "NvL633C028A1B2C/" + std::string(120, 'n');
const std::string kExpected99(99, 'n');

// The two hex digits after the marker give the name's length. With 0a, ten letters of abcdefghijkl
// are taken; with 0A, the three of Abc are all there is, and that is no error. Hex 64, which is
// 100, is refused. A bad first marker ends the search even when a good entry follows it.
INSTANTIATE_TEST_SUITE_P(
    CustomEntries, GetLabelNameIdTest,
    ::testing::Values(
        EntryCase{"Plain", "NvL073C028A1B2C/MyLabel", 1, "MyLabel", "NvL073C028A1B2C"},
        EntryCase{"TextAroundEntry", "x=1 NvL073C028A1B2C/MyLabel and more", 1, "MyLabel",
                  "NvL073C028A1B2C"},
        EntryCase{"NameWithBlank", "NvL083C028A1B2C/My Label", 1, "My Label",
                  "NvL083C028A1B2C"},
        EntryCase{"NameShorterThanDeclared", "NvL0A3C028A1B2C/Abc", 1, "Abc",
                  "NvL0A3C028A1B2C"},
        EntryCase{"LowerCaseLength", "NvL0a3C028A1B2C/abcdefghijkl", 1, "abcdefghij",
                  "NvL0a3C028A1B2C"},
        EntryCase{"EmptyName", "NvL003C028A1B2C/rest", 1, "", "NvL003C028A1B2C"},
        EntryCase{"LongestName", kName99.c_str(), 1, kExpected99.c_str(), "NvL633C028A1B2C"},
        EntryCase{"NameTooLong", "NvL643C028A1B2C/name", 0, nullptr, nullptr},
        EntryCase{"LengthNotHex", "NvLZZ3C028A1B2C/MyLabel", 0, nullptr, nullptr},
        EntryCase{"SecondLengthDigitNotHex", "NvL0G3C028A1B2C/MyLabel", 0, nullptr, nullptr},
        EntryCase{"NoSlash", "NvL073C028A1B2C:MyLabel", 0, nullptr, nullptr},
        EntryCase{"TextEndsBeforeSlash", "NvL073C028A1B2C", 0, nullptr, nullptr},
        EntryCase{"TextEndsInLength", "NvL0", 0, nullptr, nullptr},
        EntryCase{"MarkerInComment", "# NvL entries follow", 0, nullptr, nullptr},
        EntryCase{"FirstMarkerCounts", "NvL NvL073C028A1B2C/MyLabel", 0, nullptr, nullptr},
        EntryCase{"NoMarker", "[CustomTape]", 0, nullptr, nullptr},
        EntryCase{"LowerCaseMarker", "nvl073C028A1B2C/MyLabel", 0, nullptr, nullptr},
        EntryCase{"Empty", "", -1, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<EntryCase>& test) { return test.param.label; });

// Every test gets fresh settings and so begins with an empty list.
class TapeListTest : public ::testing::Test {
 protected:
  Settings settings;

  // Joins the list into one string, such as "A=id1;B=id2;", so that one comparison covers contents
  // and order.
  std::string Entries() const {
    std::string all;
    for (int i = 0; i < settings.tapes().Count(); ++i) {
      all += std::string(settings.tapes()[i].szName) + "=" + settings.tapes()[i].szId + ";";
    }
    return all;
  }
};

TEST_F(TapeListTest, AppendsInTheOrderOfAddition) {
  EXPECT_EQ(add_tape(&settings.tapes(), "A", "NvL013C028A0001"), 1);
  EXPECT_EQ(add_tape(&settings.tapes(), "Shipping", "NvL083C028A0002"), 2);
  EXPECT_EQ(add_tape(&settings.tapes(), "My Label", "NvL083C028A0003"), 3);
  EXPECT_EQ(settings.tapes().Count(), 3);
  EXPECT_EQ(Entries(), "A=NvL013C028A0001;Shipping=NvL083C028A0002;My Label=NvL083C028A0003;");
}

// A repeat is not an error: the call returns the unchanged count, here 2. Either half is enough,
// and in the last of the three repeats the name and the identifier match different entries.
TEST_F(TapeListTest, KeepsTheFirstPairWhenTheNameOrTheIdentifierRepeats) {
  ASSERT_EQ(add_tape(&settings.tapes(), "A", "NvL013C028A0001"), 1);
  ASSERT_EQ(add_tape(&settings.tapes(), "B", "NvL013C028A0002"), 2);
  EXPECT_EQ(add_tape(&settings.tapes(), "B", "NvL013C028A0009"), 2);
  EXPECT_EQ(add_tape(&settings.tapes(), "C", "NvL013C028A0001"), 2);
  EXPECT_EQ(add_tape(&settings.tapes(), "A", "NvL013C028A0002"), 2);
  EXPECT_EQ(Entries(), "A=NvL013C028A0001;B=NvL013C028A0002;");
  // Only exact matches count as repeats.
  EXPECT_EQ(add_tape(&settings.tapes(), "a", "NvL013C028A000"), 3);
}

// Too long gives -1, unlike a repeat, and leaves the list empty. Exactly 32 characters still fit,
// for the name and the identifier alike.
TEST_F(TapeListTest, RefusesNamesAndIdentifiersLongerThan32Characters) {
  const std::string text32(32, 'x');
  const std::string text33(33, 'y');
  EXPECT_EQ(add_tape(&settings.tapes(), text33.c_str(), "NvL013C028A0001"), -1);
  EXPECT_EQ(add_tape(&settings.tapes(), "A", text33.c_str()), -1);
  EXPECT_EQ(settings.tapes().Count(), 0);
  EXPECT_EQ(add_tape(&settings.tapes(), text32.c_str(), text32.c_str()), 1);
  EXPECT_EQ(Entries(), text32 + "=" + text32 + ";");
}

// Thousands of labels with repeats anywhere: the same list as pairwise
// checks give, first pair kept, order kept.
TEST_F(TapeListTest, ManyEntriesWithRepeatsAsPairwiseChecksGiveThem) {
  // The plain model the list is held to: a pair is kept only if no kept pair has its name or its
  // identifier.
  std::vector<std::pair<std::string, std::string>> kept;
  auto listed = [&](const std::string& name, const std::string& id) {
    for (const auto& [n, i] : kept) {
      if (n == name || i == id) return true;
    }
    return false;
  };
  for (int i = 0; i < 3000; ++i) {
    // Every seventh name and every eleventh identifier repeats an earlier one.
    const std::string name = "Label " + std::to_string(i % 7 == 6 ? i / 2 : i);
    // Seven fixed characters, three digits and five digits make 15, and the NUL fills the buffer.
    // The largest number, 2999, is BB7 in hex and fits the five digits.
    char id[16];
    std::snprintf(id, sizeof id, "NvL0B28%03X%05X", 30, i % 11 == 10 ? i / 3 : i);
    const bool repeat = listed(name, id);
    if (!repeat) kept.emplace_back(name, id);
    // Compared after every addition, so the test stops at the first i where list and model part.
    ASSERT_EQ(add_tape(&settings.tapes(), name.c_str(), id), static_cast<int>(kept.size())) << i;
  }
  std::string expected;
  for (const auto& [name, id] : kept) expected += name + "=" + id + ";";
  EXPECT_EQ(Entries(), expected);
}

// Another list is not judged by what this one holds, and the look-ups
// find each label where it was added.
TEST_F(TapeListTest, EachListIsCheckedAgainstItsOwnEntries) {
  ASSERT_EQ(add_tape(&settings.tapes(), "A", "NvL013C028A0001"), 1);
  TapeList other;
  // The same pair is new to this list although the other one already holds it.
  EXPECT_EQ(add_tape(&other, "A", "NvL013C028A0001"), 1);
  EXPECT_EQ(add_tape(&other, "B", "NvL013C028A0002"), 2);
  EXPECT_EQ(add_tape(&settings.tapes(), "B", "NvL013C028A0002"), 2);
  EXPECT_EQ(add_tape(&settings.tapes(), "A", "NvL013C028A0009"), 2);
  EXPECT_EQ(Entries(), "A=NvL013C028A0001;B=NvL013C028A0002;");
  EXPECT_EQ(other.FindName("B"), 1);
  EXPECT_EQ(other.FindId("NvL013C028A0001"), 0);
  EXPECT_EQ(other.FindName("b"), -1);
  EXPECT_EQ(other.FindId("NvL013C028A0009"), -1);
  // Additions alone select nothing; an entry is current only once its index is set.
  EXPECT_EQ(other.Current(), nullptr);
  other.set_current(1);
  ASSERT_NE(other.Current(), nullptr);
  EXPECT_STREQ(other.Current()->szName, "B");
  other.set_current(2);  // past the end: none
  EXPECT_EQ(other.Current(), nullptr);
}

}  // namespace
