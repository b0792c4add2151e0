#include "line_io.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "temp_tree.h"

namespace {

using namespace std::string_literals;

// Every line fread_line_string gives for contents, read with a buffer of
// size bytes; the final 0 is checked, not returned.
std::vector<std::string> ReadLines(const std::string& contents, int size = kPaperTextSize) {
  FILE* fp = contents.empty()
                 ? std::fopen("/dev/null", "r")
                 : fmemopen(const_cast<char*>(contents.data()), contents.size(), "r");
  if (fp == nullptr) {
    ADD_FAILURE() << "cannot open the contents";
    return {};
  }
  std::vector<char> buffer(static_cast<size_t>(size), 'z');
  std::vector<std::string> lines;
  int count;
  while ((count = fread_line_string(buffer.data(), size, fp)) > 0) {
    EXPECT_LT(count, size);
    EXPECT_EQ(buffer[static_cast<size_t>(count)], '\0');
    lines.emplace_back(buffer.data(), static_cast<size_t>(count));
    if (lines.size() > 100) break;
  }
  EXPECT_EQ(count, 0);
  EXPECT_EQ(buffer[0], '\0');  // the last call leaves an empty string
  std::fclose(fp);
  return lines;
}

TEST(FreadLineStringTest, LinesKeepTheirNewlineAndEveryOtherByte) {
  struct Case {
    const char* label;
    std::string contents;
    std::vector<std::string> lines;
  } cases[] = {
      {"LastLineWithoutNewline", "A\nB", {"A\n", "B"}},
      {"EmptyLines", "\n\nx\n", {"\n", "\n", "x\n"}},
      {"CarriageReturnStays", "\r\n", {"\r\n"}},
      {"NulIsAnOrdinaryByte", "a\0b\nc\0"s, {"a\0b\n"s, "c\0"s}},
      {"EmptyFile", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLines(c.contents), c.lines) << c.label;
  }
}

TEST(FreadLineStringTest, ALongLineComesInPiecesThatFitTheBuffer) {
  const std::string line(5000, 'x');
  std::vector<std::string> pieces = ReadLines(line + "\nnext\n");
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0], std::string(2047, 'x'));
  EXPECT_EQ(pieces[1], std::string(2047, 'x'));
  EXPECT_EQ(pieces[2], std::string(906, 'x') + "\n");
  EXPECT_EQ(pieces[3], "next\n");

  EXPECT_EQ(ReadLines("abcdefg\n", 4), (std::vector<std::string>{"abc", "def", "g\n"}));
}

// The buffer holds 2047 bytes and the terminator: a line of 2047 bytes with
// its newline fits, one byte more and the newline comes as a piece of its own.
TEST(FreadLineStringTest, KeepsTheLimitOf2047BytesExactly) {
  EXPECT_EQ(ReadLines(std::string(2046, 'x') + "\n"),
            (std::vector<std::string>{std::string(2046, 'x') + "\n"}));
  EXPECT_EQ(ReadLines(std::string(2047, 'x') + "\n"),
            (std::vector<std::string>{std::string(2047, 'x'), "\n"}));
}

TEST(FreadLineStringTest, NothingIsWrittenPastTheBuffer) {
  const std::string contents(100, 'x');
  FILE* fp = fmemopen(const_cast<char*>(contents.data()), contents.size(), "r");
  ASSERT_NE(fp, nullptr);
  char buffer[24];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(fread_line_string(buffer, 16, fp), 15);
  EXPECT_EQ(buffer[15], '\0');
  for (size_t i = 16; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << i;

  // A buffer with room for the terminator alone gets it; one with no room
  // at all is not touched. Neither reads a byte.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(fread_line_string(buffer, 1, fp), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '#');
  for (int size : {0, -1, INT_MIN}) {
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(fread_line_string(buffer, size, fp), 0) << size;
    EXPECT_EQ(buffer[0], '#') << size;
  }
  EXPECT_EQ(std::ftell(fp), 15);
  std::fclose(fp);
}

// The pieces contents must come in, worked out plainly over the string:
// each up to and including its newline, at most max bytes.
std::vector<std::string> ExpectedPieces(const std::string& contents, size_t max) {
  std::vector<std::string> pieces;
  size_t at = 0;
  while (at < contents.size()) {
    size_t length = std::min(max, contents.size() - at);
    const size_t newline = contents.find('\n', at);
    if (newline != std::string::npos && newline - at < length) length = newline - at + 1;
    pieces.push_back(contents.substr(at, length));
    at += length;
  }
  return pieces;
}

// A large file of mixed lines, long and short, with NUL bytes and carriage
// returns, read through the stream's own buffering.
TEST(FreadLineStringTest, ALargeFileComesInThePiecesOfItsLines) {
  std::mt19937 random(99);
  std::string large;
  while (large.size() < 300 * 1024) {
    const size_t length = random() % 3 == 0 ? random() % 5000 : random() % 80;
    for (size_t i = 0; i < length; ++i) large += static_cast<char>('a' + random() % 26);
    if (random() % 50 == 0) large += '\0';
    if (random() % 20 == 0) large += '\r';
    large += '\n';
  }
  for (const std::string& contents : {large, large + "tail"}) {
    FILE* fp = std::tmpfile();
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(std::fwrite(contents.data(), 1, contents.size(), fp), contents.size());
    std::rewind(fp);
    std::vector<std::string> pieces;
    std::vector<char> buffer(kPaperTextSize);
    int count;
    long read = 0;
    while ((count = fread_line_string(buffer.data(), kPaperTextSize, fp)) > 0) {
      pieces.emplace_back(buffer.data(), static_cast<size_t>(count));
      read += count;
      // No byte past the piece is taken from the stream.
      ASSERT_EQ(std::ftell(fp), read);
    }
    EXPECT_EQ(std::ferror(fp), 0);
    EXPECT_EQ(pieces, ExpectedPieces(contents, kPaperTextSize - 1));
    std::fclose(fp);
  }
}

// The caller goes on reading the stream itself right after the line.
TEST(FreadLineStringTest, TheStreamGoesOnRightAfterTheLine) {
  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  ASSERT_GE(std::fputs("one\ntwo\n", fp), 0);
  std::rewind(fp);
  char buffer[kPaperTextSize];
  ASSERT_EQ(fread_line_string(buffer, sizeof buffer, fp), 4);
  EXPECT_STREQ(buffer, "one\n");
  EXPECT_EQ(std::fgetc(fp), 't');
  std::fclose(fp);
}

// A read error ends the line as the end of the file does; the stream's
// error flag tells them apart.
TEST(FreadLineStringTest, AReadErrorEndsTheLineAndIsFlagged) {
  FILE* fp = std::fopen("/", "r");  // a directory: reading it fails
  ASSERT_NE(fp, nullptr);
  char buffer[kPaperTextSize];
  EXPECT_EQ(fread_line_string(buffer, sizeof buffer, fp), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_NE(std::ferror(fp), 0);
  std::fclose(fp);
}

TEST(FwriteLineStringTest, WritesExactlyTheBytesGiven) {
  char* data = nullptr;
  size_t size = 0;
  FILE* fp = open_memstream(&data, &size);
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(fwrite_line_string("a\0b\nrest", 4, fp), 4);
  EXPECT_EQ(fwrite_line_string("ignored", 0, fp), 0);
  EXPECT_EQ(fwrite_line_string("ignored", -3, fp), -3);
  std::fclose(fp);
  EXPECT_EQ(std::string(data, size), "a\0b\n"s);
  free(data);
}

TEST(FwriteLineStringTest, EndsWhenTheStreamTakesNoMore) {
  FILE* fp = std::fopen("/dev/full", "w");
  ASSERT_NE(fp, nullptr);
  std::setvbuf(fp, nullptr, _IONBF, 0);
  const std::string text(10000, 'x');
  EXPECT_EQ(fwrite_line_string(text.data(), static_cast<int>(text.size()), fp), 10000);
  EXPECT_NE(std::ferror(fp), 0);
  std::fclose(fp);

  // A stream open for reading takes nothing either.
  FILE* reading = std::fopen("/dev/null", "r");
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(fwrite_line_string("abc", 3, reading), 3);
  EXPECT_NE(std::ferror(reading), 0);
  std::fclose(reading);
}

// The line's own length counts, NUL bytes included.
TEST(LineStartsWithTest, ComparesTheBeginningOfTheLine) {
  const std::string id = "NvL053C028A1B2C/";
  struct Case {
    std::string line;
    bool expected;
  } cases[] = {
      {"NvL053C028A1B2C/Other\n", true},
      {"NvL053C028A1B2C/", true},
      {"NvL053C028A1B2C", false},                        // shorter than the prefix
      {"NvL053C028A1B2C:\t1\n", false},                 // another separator
      {" NvL053C028A1B2C/Other\n", false},
      {"# NvL053C028A1B2C/Other\n", false},
      {"NvL0F3C028A1B2D/NvL053C028A1B2C/x\n", false},    // a name holding the identifier
      {"NvL053C028A1B2\0/Other\n"s, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineStartsWith(c.line.data(), static_cast<int>(c.line.size()), id), c.expected)
        << c.line;
  }
  // Bytes past the length given do not count.
  EXPECT_FALSE(LineStartsWith("NvL053C028A1B2C/", 15, id));
}

TEST(LineIsOnlyTest, IgnoresBlanksTabsAndTheLineEnd) {
  struct Case {
    std::string line;
    bool expected;
  } cases[] = {
      {"[CustomTape]\n", true},
      {"[CustomTape]", true},
      {"[CustomTape]\r\n", true},
      {" [Custom\tTape] \n", true},
      {"[CustomTape]x\n", false},
      {"# [CustomTape]\n", false},
      {"NvL0C3C028A1B2C/[CustomTape]\n", false},
      {"[CustomTape]\n\n", false},
      {"[CustomTape\n", false},
      {"[CustomTape]\0\n"s, false},
      {"\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineIsOnly(c.line.data(), static_cast<int>(c.line.size()), "[CustomTape]"),
              c.expected)
        << c.line;
  }
}

// The lines a rewrite changed, or -1 when it failed.
// The lines a rewrite changed; -1 when it failed.
int Changed(const std::string& path, const RewriteRule& rule) {
  int changed = 0;
  return RewriteFile(path, rule, &changed).ok() ? changed : -1;
}

class RewriteFileTest : public ::testing::Test {
 protected:
  static RewriteRule CopyAll() {
    return {[](const char*, int, bool) { return LineEdit{}; }, ""};
  }
  TempTree tree;
};

TEST_F(RewriteFileTest, CopyingEveryLineGivesTheSameBytesAndKeepsTheMode) {
  const std::string contents = "first\r\n\nNUL\0inside\n"s + std::string(5000, 'L') + "\n" +
                               std::string(2047, 'e') + "\nno newline at the end";
  tree.Write("dir/data", contents, 0600);
  ASSERT_TRUE(RewriteFile(tree.Path("dir/data"), CopyAll()).ok());
  EXPECT_EQ(tree.Read("dir/data"), contents);
  EXPECT_EQ(tree.Mode("dir/data"), 0600u);
  EXPECT_EQ(tree.List("dir"), std::vector<std::string>{"data"});
}

// The result counts the lines dropped or replaced; text the rule adds
// starts on a line of its own, also after a last line without newline.
TEST_F(RewriteFileTest, TheRuleDropsReplacesInsertsAndAppends) {
  tree.Write("data", "keep\ndrop\nold\n[CustomTape]\nlast");
  std::vector<std::string> seen;
  RewriteRule rule{[&seen](const char* line, int length, bool whole) {
                     seen.emplace_back(line, static_cast<size_t>(length));
                     EXPECT_TRUE(whole);
                     LineEdit edit;
                     if (LineStartsWith(line, length, "drop")) edit.action = LineEdit::kDrop;
                     if (LineStartsWith(line, length, "old")) {
                       edit.action = LineEdit::kReplace;
                       edit.text = "new\n";
                     }
                     if (LineIsOnly(line, length, "[CustomTape]")) edit.after = "entry\n";
                     if (LineIsOnly(line, length, "last")) edit.after = "after last\n";
                     return edit;
                   },
                   "appended\n"};
  ASSERT_EQ(Changed(tree.Path("data"), rule), 2);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"keep\n", "drop\n", "old\n", "[CustomTape]\n", "last"}));
  EXPECT_EQ(tree.Read("data"), "keep\nnew\n[CustomTape]\nentry\nlast\nafter last\nappended\n");
  EXPECT_EQ(tree.List(""), std::vector<std::string>{"data"});

  // A replaced last line without newline gets the replacement's own.
  tree.Write("data", "keep\nold");
  ASSERT_EQ(Changed(tree.Path("data"), rule), 1);
  EXPECT_EQ(tree.Read("data"), "keep\nnew\nappended\n");
}

// A line longer than the buffer is one line: the rule decides on its first
// piece, and no later piece is taken for the start of a line.
TEST_F(RewriteFileTest, ALongLineIsOneLineForTheRule) {
  const std::string filler(2047 - 5, 'x');
  const std::string longDrop = "drop " + filler + "drop inside\n";                   // 2 pieces
  const std::string longKeep = "keep " + filler + "[CustomTape]\n";                  // 2 pieces
  const std::string exact = "keep " + std::string(2047 - 5, 'y') + "\n";             // 2047 + "\n"
  const std::string contents = longDrop + longKeep + exact + "drop\n[CustomTape]\n";
  tree.Write("data", contents);
  std::vector<std::pair<std::string, bool>> seen;
  RewriteRule rule{[&seen](const char* line, int length, bool whole) {
                     seen.emplace_back(std::string(line, 5), whole);
                     LineEdit edit;
                     if (LineStartsWith(line, length, "drop")) edit.action = LineEdit::kDrop;
                     if (whole && LineIsOnly(line, length, "[CustomTape]")) edit.after = "entry\n";
                     return edit;
                   },
                   ""};
  ASSERT_EQ(Changed(tree.Path("data"), rule), 2);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"drop ", false},
                                                              {"keep ", false},
                                                              {"keep ", false},
                                                              {"drop\n", true},
                                                              {"[Cust", true}}));
  EXPECT_EQ(tree.Read("data"), longKeep + exact + "[CustomTape]\nentry\n");
}

TEST_F(RewriteFileTest, AnEmptyFileGetsOnlyTheAppendedLines) {
  tree.Write("data", "");
  RewriteRule rule = CopyAll();
  rule.append = "only\n";
  ASSERT_EQ(Changed(tree.Path("data"), rule), 0);
  EXPECT_EQ(tree.Read("data"), "only\n");
}

TEST_F(RewriteFileTest, AMissingFileIsAFailureAndNothingIsCreated) {
  EXPECT_EQ(RewriteFile(tree.Path("missing"), CopyAll()).system_error(), ENOENT);
  EXPECT_TRUE(tree.List("").empty());
}

TEST_F(RewriteFileTest, AReadErrorLeavesEverythingAsItWas) {
  tree.Write("data/keep", "kept\n");
  RewriteRule rule = CopyAll();
  rule.append = "x\n";
  EXPECT_EQ(RewriteFile(tree.Path("data"), rule).system_error(), EISDIR);
  EXPECT_EQ(tree.List(""), std::vector<std::string>{"data"});
  EXPECT_EQ(tree.List("data"), std::vector<std::string>{"keep"});
  EXPECT_EQ(tree.Read("data/keep"), "kept\n");
}

// Without a line rule the file is copied in blocks: the same bytes, the
// appended text on a line of its own, a read error reported.
TEST_F(RewriteFileTest, WithoutALineRuleTheFileIsCopiedAsItIs) {
  const std::string contents =
      "first\r\n\nNUL\0inside\n"s + std::string(40000, 'L') + "\nno newline at the end";
  tree.Write("data", contents, 0600);
  RewriteRule append;
  append.append = "added\n";
  ASSERT_EQ(Changed(tree.Path("data"), append), 0);
  EXPECT_EQ(tree.Read("data"), contents + "\nadded\n");
  EXPECT_EQ(tree.Mode("data"), 0600u);
  EXPECT_EQ(tree.List(""), std::vector<std::string>{"data"});

  tree.MakeDir("dir");
  EXPECT_EQ(RewriteFile(tree.Path("dir"), append).system_error(), EISDIR);
  EXPECT_EQ(tree.List(""), (std::vector<std::string>{"data", "dir"}));
}

TEST_F(RewriteFileTest, WhenNoCopyCanBeMadeTheFileIsUnchanged) {
  // A name so long that no longer name beside it is allowed.
  const std::string name(250, 'f');
  tree.Write(name, "contents\n", 0640);
  RewriteRule rule = CopyAll();
  rule.append = "more\n";
  EXPECT_EQ(RewriteFile(tree.Path(name), rule).system_error(), ENAMETOOLONG);
  EXPECT_EQ(tree.Read(name), "contents\n");
  EXPECT_EQ(tree.Mode(name), 0640u);
  EXPECT_EQ(tree.List(""), std::vector<std::string>{name});
}

// A data file is read only where it is a regular file: a link at its name
// is refused, neither followed nor replaced.
TEST_F(RewriteFileTest, ALinkAtTheNameIsRefused) {
  tree.Write("target", "line\n");
  ASSERT_EQ(symlink(tree.Path("target").c_str(), tree.Path("data").c_str()), 0);
  RewriteRule rule = CopyAll();
  rule.append = "more\n";
  EXPECT_EQ(RewriteFile(tree.Path("data"), rule).system_error(), ELOOP);
  struct stat info {};
  ASSERT_EQ(lstat(tree.Path("data").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(tree.Read("target"), "line\n");
}

}  // namespace
