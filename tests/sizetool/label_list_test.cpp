#include "label_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "temp_tree.h"

namespace {

class ListLabelTest : public ::testing::Test {
 protected:
  int List(const std::string& relative) { return List_Label(tree.Path(relative).c_str()); }
  TempTree tree;
};

// An identifier is NvL, two hexadecimal digits for the name's length, two for the width, three for
// the length, then five more characters. NvL083E06471A2B thus gives a name of 8 characters, width
// 0x3E = 62 and length 0x064 = 100. The entry with 0x64 = 100 name characters is left out although
// its name is complete.
TEST_F(ListLabelTest, ListsNameWidthAndLengthOfEveryCustomPageSize) {
  tree.Write("labels.ppd",
             "*PPD-Adobe: \"4.3\"\n"
             "*PageSize Letter/Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
             // Width and length come from the identifier, not from the rest.
             "*PageSize NvL083E06471A2B/Shipping: \"<</PageSize[1 2]>>setpagedevice\"\n"
             " *PageSize NvL053E06400000/Blank\n"       // does not begin with *PageSize
             "*PageRegion NvL063E06400000/Region\n"
             "*PageSize NvL0a1E0FA00000/abcdefghij\n"   // lower-case length digits
             "*PageSize NvL033E06400000:Abc\n"          // any separator
             "*PageSize NvLZZ3E06400000/BadLength\n"
             "*PageSize NvL053G06400000/Width\n"        // width digits not hexadecimal
             "*PageSize NvL053E0x400000/Length\n"       // length digits not hexadecimal
             "*PageSize NvL0A3E06400000/Short\n"        // name would reach past the line
             "*PageSize NvL643E06400000/" + std::string(100, 'x') + "\n"
             "*PageSize x NvL NvL053E06400000/Later\n"  // only the first NvL counts
             "*PageSize NvL05FF40000000/Wider");
  EXPECT_EQ(List("labels.ppd"), 4);
  EXPECT_EQ(tree.Read("labels.ppd.list"),
            "Shipping\n62\n100\n"
            "abcdefghij\n30\n250\n"
            "Abc\n62\n100\n"
            "Wider\n255\n1024\n");
}

// The length digits count the bytes of the decoded name in UTF-8. 0x10 = 16 fits the second name,
// whose two accented letters take two bytes each, although the Latin-1 file spells it with 20
// characters.
TEST_F(ListLabelTest, NamesAreReadBackAsThePpdWritesThem) {
  // Hexadecimal substrings decoded, the file's encoding read as UTF-8; a
  // name written as it is may hold a colon.
  const std::string entries =
      "*PageSize NvL033E06400000/a<3A>b: \"\"\n"
      "*PageSize NvL103E06400000/<C9>tiquette gr<FC>n: \"\"\n"
      "*PageSize NvL033E06400000/a:b: \"\"\n";
  tree.Write("latin1.ppd", "*PPD-Adobe: \"4.3\"\n*LanguageEncoding: ISOLatin1\n" + entries);
  EXPECT_EQ(List("latin1.ppd"), 3);
  EXPECT_EQ(tree.Read("latin1.ppd.list"),
            "a:b\n62\n100\n\xC3\x89tiquette gr\xC3\xBCn\n62\n100\na:b\n62\n100\n");
  tree.Write("utf8.ppd", "*PPD-Adobe: \"4.3\"\n*LanguageEncoding: UTF-8\n"
                         "*PageSize NvL103E06400000/<C389>tiquette gr<C3BC>n: \"\"\n");
  EXPECT_EQ(List("utf8.ppd"), 1);
  EXPECT_EQ(tree.Read("utf8.ppd.list"), "\xC3\x89tiquette gr\xC3\xBCn\n62\n100\n");
}

TEST_F(ListLabelTest, LinesAreThoseOfTheStatementsAsTheSpoolerSideReadsThem) {
  // A quoted value that runs on over several lines is one statement: a line
  // within it is text, however it begins, and a page size whose own value
  // runs on is listed by its first line. Line ends may be CRLF; an entry
  // without a colon still counts the name by its length field.
  tree.Write("statements.ppd",
             "*PPD-Adobe: \"4.3\"\r\n"
             "*LanguageEncoding: UTF-8\r\n"
             "*PageSize NvL103E06400000/<C389>tiquette gr<C3BC>n: \"<</PageSize[175.75 283.46]\r\n"
             "*PageSize NvL033E06400000/Not: within the value\r\n"
             ">>setpagedevice\"\r\n"
             "*End\r\n"
             "*PageSize NvL083E06471A2B/Shipping\r\n"
             "*cupsFilter2: \"one\n*PageSize NvL033E06400000/Two\n\"\n"
             "*PageSize NvL033E06400000/Abc: \"\"\r\n"
             // A value that never closes takes in the rest of the file.
             "*Last: \"open\n"
             "*PageSize NvL033E06400000/Xyz\n");
  EXPECT_EQ(List("statements.ppd"), 3);
  EXPECT_EQ(tree.Read("statements.ppd.list"),
            "\xC3\x89tiquette gr\xC3\xBCn\n62\n100\nShipping\n62\n100\nAbc\n62\n100\n");
}

TEST_F(ListLabelTest, EachCallWritesTheListAnew) {
  tree.Write("labels.ppd", "*PageSize NvL083E06471A2B/Shipping:\n");
  // The old list has more lines than the new one, so anything not cut off would show up in the
  // result.
  tree.Write("labels.ppd.list", "stale\nlines\nof\nan\nearlier\nlist\n");
  EXPECT_EQ(List("labels.ppd"), 1);
  EXPECT_EQ(tree.Read("labels.ppd.list"), "Shipping\n62\n100\n");
  EXPECT_EQ(List("labels.ppd"), 1);
  EXPECT_EQ(tree.Read("labels.ppd.list"), "Shipping\n62\n100\n");
  // No working file may remain beside the PPD and its list.
  EXPECT_EQ(tree.List(""), (std::vector<std::string>{"labels.ppd", "labels.ppd.list"}));
}

TEST_F(ListLabelTest, AFileWithoutLabelsGivesAnEmptyList) {
  tree.Write("empty.ppd", "");
  EXPECT_EQ(List("empty.ppd"), 0);
  EXPECT_EQ(tree.Read("empty.ppd.list"), "");

  // The first line has no NvL, and the other two end before an identifier could start.
  tree.Write("plain.ppd", "*PageSize A4/A4: \"\"\n*PageSize\n*Page");
  EXPECT_EQ(List("plain.ppd"), 0);
  EXPECT_EQ(tree.Read("plain.ppd.list"), "");
}

TEST_F(ListLabelTest, AFileThatCannotBeReadGivesNoList) {
  EXPECT_EQ(List("missing.ppd"), -1);
  tree.MakeDir("dir.ppd");  // opens, but cannot be read
  EXPECT_EQ(List("dir.ppd"), -1);
  // The read fails only after the directory was opened, yet no dir.ppd.list may be there
  // afterwards.
  EXPECT_EQ(tree.List(""), std::vector<std::string>{"dir.ppd"});
}

TEST_F(ListLabelTest, AListThatCannotBeWrittenIsAFailure) {
  tree.Write("labels.ppd", "*PageSize NvL083E06471A2B/Shipping:\n");
  // Writing a file below labels.ppd.list makes that name a directory, which cannot be replaced by
  // a list and must keep its contents.
  tree.Write("labels.ppd.list/keep", "kept\n");  // a directory stands at the list's name
  EXPECT_EQ(List("labels.ppd"), -1);
  EXPECT_EQ(tree.List(""), (std::vector<std::string>{"labels.ppd", "labels.ppd.list"}));
  EXPECT_EQ(tree.Read("labels.ppd.list/keep"), "kept\n");
}

}  // namespace
