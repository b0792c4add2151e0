/*
 * Tests the search for a label's identifier by its name. EntryNameLength decides whether the bytes
 * from NvL onwards form a usable entry and how long its name is; Lookup_Label goes through a file
 * for the entry with a given name and copies out its identifier. It returns 1 when found, 0 when
 * there is no such entry or no file, and -1 with errno set when the file cannot be read. The
 * identifier buffer may change only on 1.
 */
#include "label_lookup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "temp_tree.h"

namespace {

using namespace std::string_literals;

// The name starts after 16 characters: 15 of identifier and one separator. Length 05 therefore
// needs 16 + 5 = 21 bytes, so 21 is enough and 20 gives -1. The longest name accepted is 0x63 =
// 99; 0x64 = 100 is refused even when all its bytes are there.
TEST(EntryNameLengthTest, TheLengthMustBeHexadecimalAndTheNameWithinTheLine) {
  struct Case {
    const char* entry;
    int available;
    int expected;
  } cases[] = {
      {"NvL053C064A1B2C/Label", 21, 5},
      {"NvL053C064A1B2C/Label\n", 22, 5},
      {"NvL053C064A1B2C/Label", 20, -1},  // the name would reach past the line
      {"NvL0a3C064A1B2C/abcdefghij", 26, 10},
      {"NvL0A3C064A1B2C/abcdefghij", 26, 10},
      {"NvL0A3C064A1B2C/Short\n", 22, -1},
      {"NvL633C064A1B2C/", 16 + 99, 99},
      {"NvL643C064A1B2C/", 16 + 100, -1},
      {"NvLFF3C064A1B2C/", 16 + 255, -1},
      {"NvLZZ3C064A1B2C/Label", 21, -1},
      {"NvL0G3C064A1B2C/Label", 21, -1},
      {"NvL 53C064A1B2C/Label", 21, -1},
      {"NvL-53C064A1B2C/Label", 21, -1},
      {"NvL0", 4, -1},
      {"NvL", 3, -1},
  };
  for (const Case& c : cases) {
    std::string entry = c.entry;
    // Pads the entry so that the available bytes really exist, as in the rows that give no name.
    // An entry longer than available keeps its full text, so only the number passed limits it.
    entry.resize(std::max(entry.size(), static_cast<size_t>(c.available)), 'n');
    EXPECT_EQ(EntryNameLength(entry.c_str(), c.available), c.expected) << c.entry;
  }
  // An identifier cut short by a NUL byte is no entry: it would match the
  // lines of every label that shares its beginning.
  const std::string cut("NvL053C064\0A1B2C/Label", 21);
  // Length 05 fits these 21 bytes exactly, so the NUL inside the identifier is the sole reason for
  // -1.
  EXPECT_EQ(EntryNameLength(cut.data(), 21), -1);
}

class LookupLabelTest : public ::testing::Test {
 protected:
  TempTree tree;
};

// Of the two Label2 entries the first one wins. Abc is not found because the text after the first
// NvL on its line is no entry. Shipping is found because its 8 characters end before the colon and
// the numbers behind it.
TEST_F(LookupLabelTest, FindsTheFirstEntryWhoseStoredNameMatchesExactly) {
  tree.Write("func",
             "[SelectionItem]\n"
             "MediaSize=102X1\n"
             "[CustomTape]\n"
             "NvL053C06411111/Label\n"
             "NvL063C06422222/Label2\n"
             "NvL063C06433333/Label2\n"
             "# note NvL043C06444444:Note\n"           // any separator, any place
             "x NvL then NvL033C06455555/Abc\n"        // only the first NvL counts
             "NvLZZ3C06466666/Bad\n"
             "NvL0a3C06477777/abcdefghij\n"
             "NvL0A3C06488888/Short\n"                 // name would reach past the line
             "NvL083E064AAAAA/Shipping:\t175\t283\n"   // a paper information line
             "NvL043C064BBBBB/Last");
  struct Case {
    const char* name;
    int result;
    const char* id;
  } cases[] = {
      {"Label", 1, "NvL053C06411111"},
      {"Label2", 1, "NvL063C06422222"},
      {"Lab", 0, nullptr},
      {"label", 0, nullptr},
      {"Note", 1, "NvL043C06444444"},
      {"Abc", 0, nullptr},
      {"Bad", 0, nullptr},
      {"abcdefghij", 1, "NvL0a3C06477777"},
      {"Short", 0, nullptr},
      {"Shipping", 1, "NvL083E064AAAAA"},
      {"Last", 1, "NvL043C064BBBBB"},
      {"Missing", 0, nullptr},
  };
  for (const Case& c : cases) {
    char id[32];
    // The # filling makes stray writes visible: a match may change only the first 16 bytes, 15
    // characters and the terminator, and a miss none at all.
    std::memset(id, '#', sizeof id);
    id[sizeof id - 1] = '\0';
    const std::string before(id);
    EXPECT_EQ(Lookup_Label(tree.Path("func").c_str(), c.name, id), c.result) << c.name;
    if (c.result == 1) {
      EXPECT_STREQ(id, c.id) << c.name;
      // Nothing beyond the identifier and its terminator is touched.
      EXPECT_EQ(std::string(id + 16), before.substr(16)) << c.name;
    } else {
      EXPECT_EQ(std::string(id), before) << c.name;
    }
  }
}

TEST_F(LookupLabelTest, AnEntryWithTheLongestNameIsFound) {
  const std::string name(99, 'n');
  tree.Write("func", "NvL633C06411111/" + name + "\n");
  char id[16] = "untouched";
  EXPECT_EQ(Lookup_Label(tree.Path("func").c_str(), name.c_str(), id), 1);
  EXPECT_STREQ(id, "NvL633C06411111");
}

TEST_F(LookupLabelTest, AMissingFileHoldsNoEntry) {
  tree.Write("file", "");
  char id[16] = "untouched";
  EXPECT_EQ(Lookup_Label(tree.Path("missing").c_str(), "Label", id), 0);
  // A path below a regular file fails with ENOTDIR instead of ENOENT; both count as a file that is
  // absent.
  EXPECT_EQ(Lookup_Label(tree.Path("file/below").c_str(), "Label", id), 0);
  EXPECT_STREQ(id, "untouched");
}

// A file that is there but cannot be opened is no file without entries.
TEST_F(LookupLabelTest, AFileThatCannotBeOpenedIsAnError) {
  // The link points to itself, so opening it fails with ELOOP although the name exists.
  ASSERT_EQ(symlink("loop", tree.Path("loop").c_str()), 0);
  char id[16] = "untouched";
  errno = 0;
  EXPECT_EQ(Lookup_Label(tree.Path("loop").c_str(), "Label", id), -1);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_STREQ(id, "untouched");
}

TEST_F(LookupLabelTest, AReadErrorIsNoEmptyFile) {
  tree.MakeDir("func");
  char id[16] = "untouched";
  // Cleared first, so that the EISDIR seen below must come from this call.
  errno = 0;
  EXPECT_EQ(Lookup_Label(tree.Path("func").c_str(), "Label", id), -1);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_STREQ(id, "untouched");
}

}  // namespace
