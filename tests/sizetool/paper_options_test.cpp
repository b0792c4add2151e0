/*
 * Checks two steps in reading a command line: ReadPaperCommand turns pairs of an option and its
 * value into a PaperCommand, and CheckCommandComplete names the first part such a command lacks.
 * Tests pass plain words to Parse, which builds an argument list, runs the reader and returns a
 * Parsed with the outcome, the problem text and what was filled. The steps are kept apart: a line
 * with nothing but "-w 1" reads well though it names no printer, and completeness is asked only of
 * a command that was read without a problem. Problem texts are compared in full, so rewording one
 * breaks the tests here.
 */
#include "paper_options.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Runs ReadPaperCommand over a command line ("prog" and the words given),
// starting from a zeroed request and geometry as the tool does.
struct Parsed {
  bool ok = false;
  std::string problem;
  // Kept whole beside the copies below, because the marks and CheckCommandComplete need the
  // command itself.
  PaperCommand command;
  LabelRequest request{};    // the command's, as read
  LabelGeometry geometry{};
  // The marks tell an option that was given from a field that merely holds zero: after "-t 2"
  // alone request.length is 0, yet kLength is marked.
  bool Gave(PaperOption option) const { return command.Gave(option); }
};

// Takes the words by value, so it can add to them and own the writable characters that argv points
// to. They are gone once Parse returns, while the tests read the names afterwards, so the reader
// has to copy text rather than keep pointers into argv.
Parsed Parse(std::vector<std::string> words) {
  // The program name must go in before any pointer is taken: inserting moves the strings, and
  // pointers to their characters could then dangle.
  words.insert(words.begin(), "nvsizetoollpr_kl6112a");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  // Ends the list with a null pointer as main's argv does. The count passed below is words.size(),
  // which leaves it out.
  argv.push_back(nullptr);
  Parsed parsed;
  const Status read = ReadPaperCommand(static_cast<int>(words.size()), argv.data(), parsed.command);
  parsed.ok = read.ok();
  parsed.problem = read.text();
  // Copied after a refusal too, so that a test can see what was filled before the reading stopped.
  parsed.request = parsed.command.request;
  parsed.geometry = parsed.command.geometry;
  // A problem is told exactly when the line is refused.
  EXPECT_EQ(parsed.ok, parsed.problem.empty()) << parsed.problem;
  return parsed;
}

TEST(ReadPaperCommandTest, AFullAddRequestFillsEveryField) {
  // The gap, the four margins, the mark and its offset all get different values, so one stored in
  // another's field is noticed.
  Parsed p = Parse({"-P", "queue1", "-n", "Shipping", "-w", "30.5", "-h", "100", "-g", "3",
                    "-t", "1.5", "-b", "2", "-l", "1.25", "-r", "1.75", "-e", "7", "-st", "-1",
                    "-sd", "258", "-S", "2", "-m", "4", "-o", "5.5"});
  ASSERT_TRUE(p.ok);
  EXPECT_STREQ(p.request.printer_name, "queue1");
  EXPECT_STREQ(p.request.label_name, "Shipping");
  // The width is read twice from one text: whole millimetres and the double.
  EXPECT_EQ(p.request.width, 30);
  EXPECT_DOUBLE_EQ(p.geometry.width_mm, 30.5);
  EXPECT_EQ(p.request.length, 100);
  EXPECT_DOUBLE_EQ(p.geometry.length_mm, 100.0);
  EXPECT_DOUBLE_EQ(p.geometry.gap_mm, 3.0);
  EXPECT_DOUBLE_EQ(p.geometry.top_mm, 1.5);
  EXPECT_DOUBLE_EQ(p.geometry.bottom_mm, 2.0);
  EXPECT_DOUBLE_EQ(p.geometry.left_mm, 1.25);
  EXPECT_DOUBLE_EQ(p.geometry.right_mm, 1.75);
  EXPECT_EQ(p.request.energy_rank, 7);
  EXPECT_EQ(p.request.st_value, -1);
  EXPECT_EQ(p.request.sd_value, 2);  // low byte of 258
  EXPECT_EQ(p.request.media_type, 2);
  EXPECT_DOUBLE_EQ(p.geometry.mark_mm, 4.0);
  EXPECT_DOUBLE_EQ(p.geometry.mark_offset_mm, 5.5);

  EXPECT_TRUE(p.Gave(PaperOption::kPrinter));
  EXPECT_TRUE(p.Gave(PaperOption::kNewLabel));
  EXPECT_FALSE(p.Gave(PaperOption::kDeleteLabel));
  EXPECT_TRUE(p.Gave(PaperOption::kWidth));
  EXPECT_TRUE(p.Gave(PaperOption::kLength));
  EXPECT_TRUE(p.Gave(PaperOption::kEnergy));
  EXPECT_TRUE(p.Gave(PaperOption::kMark));
  EXPECT_TRUE(p.Gave(PaperOption::kMarkOffset));
  // Nothing that the command line does not give is filled.
  EXPECT_STREQ(p.request.model_name, "");
  EXPECT_EQ(p.request.resolution, 0);
  EXPECT_EQ(p.geometry.resolution, 0.0);
}

TEST(ReadPaperCommandTest, AnOptionIsKnownByItsWordOrItsWordWrittenOut) {
  // The value -2 after "-sd" starts with a dash and is still taken as a value, since words are
  // read in pairs. Its low byte, read as signed, is -2 and so not above 2.
  Parsed p = Parse({"-P", "q1", "-wide", "40", "-height", "50", "-st", "1", "-sd", "-2", "-S",
                    "1", "-delete", "Gone", "-energy", "3"});
  ASSERT_TRUE(p.ok) << p.problem;
  EXPECT_STREQ(p.request.printer_name, "q1");
  EXPECT_EQ(p.request.width, 40);
  EXPECT_EQ(p.request.length, 50);
  EXPECT_EQ(p.request.st_value, 1);
  EXPECT_EQ(p.request.sd_value, -2);
  EXPECT_EQ(p.request.media_type, 1);
  EXPECT_STREQ(p.request.label_name, "Gone");
  EXPECT_TRUE(p.Gave(PaperOption::kDeleteLabel));
  EXPECT_EQ(p.request.energy_rank, 3);
  // Only whole words: what merely begins with an option's letters is none.
  for (const char* word : {"-Pqueue", "-stx", "-sdy", "-Shape", "-widths", "-t1"}) {
    // The "1" completes the pair. Without it the word would be an unfinished last pair, which is
    // not read, and the line would be accepted.
    EXPECT_FALSE(Parse({"-P", "q1", word, "1"}).ok) << word;
  }
}

TEST(ReadPaperCommandTest, AWordThatIsNoOptionIsRefusedByName) {
  // Case counts ("-p", "-N" and "-T" are refused), the dash is part of the word, and "-s" does not
  // pass as a short form of "-st" or "-sd".
  for (const char* word : {"-s", "-x", "-p", "-N", "P", "--P", "-", "", "-T", "--help"}) {
    Parsed p = Parse({"-P", "q1", word, "1"});
    EXPECT_FALSE(p.ok) << '"' << word << '"';
    EXPECT_EQ(p.problem, "Unknown option '" + std::string(word) + "'");
  }
  // Shown on one line, and not at any length.
  EXPECT_EQ(Parse({"-x\ty\n", "1"}).problem, "Unknown option '-x\\ty\\n'");
  // Of the 150 bytes the first 99 are shown, and three dots stand for the rest.
  EXPECT_EQ(Parse({std::string(150, 'x'), "1"}).problem,
            "Unknown option '" + std::string(99, 'x') + "...'");
}

// Each refusal names the option and says why; "" marks an accepted value.
TEST(ReadPaperCommandTest, ValuesAreCheckedPerOption) {
  // The lengths come in pairs, the longest accepted and one byte more: 32 and 33 for -n, 99 and
  // 100 for -d, 2048 and 2049 for -P.
  const std::string name32(32, 'n');
  const std::string name33(33, 'n');
  const std::string name99(99, 'n');
  const std::string name100(100, 'n');
  const std::string printer2048(2048, 'p');
  const std::string printer2049(2049, 'p');
  // The rows also fix the order of the checks. 4294967298 is 2^32 + 2: cut to 32 bits it would be
  // 2, and its low byte is 2 as well, so -e and -st must check the range before narrowing. For -st
  // and -sd the low byte is then read as signed and compared with 2: 255 becomes -1 and passes,
  // 259 becomes 3 and is refused. The number rows "1e3", "0x10", "nan" and "inf" are forms strtod
  // accepts, so a reader resting on it alone would fail them.
  struct Case {
    const char* option;
    std::string value;
    std::string problem;
  } cases[] = {
      {"-P", "", "-P: the value is empty"},
      {"-P", printer2048, ""},
      {"-P", printer2049, "-P: a printer name has at most 2048 bytes"},
      {"-n", "", "-n: the value is empty"},
      {"-n", name32, ""},
      {"-n", name33, "-n: a label name has at most 32 bytes"},
      {"-n", name100, "-n: a label name has at most 32 bytes"},
      {"-n", "a/b", "-n: a label name cannot hold \"/\" or a line feed"},
      {"-n", "a\nb", "-n: a label name cannot hold \"/\" or a line feed"},
      {"-n", "a b:\t\"c\"", ""},
      {"-d", "", "-d: the value is empty"},
      {"-d", name99, ""},  // labels of earlier versions can still be deleted
      {"-d", name100, "-d: a label name has at most 99 bytes"},
      {"-d", "a/b", ""},
      {"-w", "1", ""},
      {"-w", " 30.5", ""},
      {"-w", "30.", ""},
      {"-w", "+7", ""},
      {"-w", "0.9", "-w: '0.9' is less than 1 mm"},  // the whole millimetres count
      {"-w", "0", "-w: '0' is less than 1 mm"},
      {"-w", "-5", "-w: '-5' is less than 1 mm"},
      {"-w", "abc", "-w: 'abc' is not a number"},
      {"-w", "50,5", "-w: '50,5' is not a number"},
      {"-w", "12mm", "-w: '12mm' is not a number"},
      {"-w", "1e3", "-w: '1e3' is not a number"},
      {"-w", "30 ", "-w: '30 ' is not a number"},
      {"-w", "30\n", "-w: '30\\n' is not a number"},
      {"-w", "3.0.1", "-w: '3.0.1' is not a number"},
      {"-w", "0x10", "-w: '0x10' is not a number"},
      {"-w", "2147483647", ""},
      {"-w", "2147483648", "-w: '2147483648' is out of range"},
      {"-w", "99999999999.5", "-w: '99999999999.5' is out of range"},
      {"-w", std::string(100, '1'), "-w: a value has at most 99 bytes"},
      {"-h", "1", ""},
      {"-h", "0", "-h: '0' is less than 1 mm"},
      {"-h", "-1", "-h: '-1' is less than 1 mm"},
      {"-h", "1.5.", "-h: '1.5.' is not a number"},
      {"-g", "0", ""},
      {"-g", ".5", ""},
      {"-g", "-0", ""},
      {"-g", std::string(99, '9'), ""},
      {"-g", "-0.1", "-g: '-0.1' is negative"},
      {"-g", ".", "-g: '.' is not a number"},
      {"-g", "-", "-g: '-' is not a number"},
      {"-g", "nan", "-g: 'nan' is not a number"},
      {"-l", "inf", "-l: 'inf' is not a number"},
      {"-r", "-inf", "-r: '-inf' is not a number"},
      {"-m", "1e-3", "-m: '1e-3' is not a number"},
      {"-o", "0x1p4", "-o: '0x1p4' is not a number"},
      {"-t", "-1", "-t: '-1' is negative"},
      {"-b", "-1", "-b: '-1' is negative"},
      {"-l", "-0.5", "-l: '-0.5' is negative"},
      {"-r", "-2", "-r: '-2' is negative"},
      {"-m", "-1", "-m: '-1' is negative"},
      {"-o", "-1", "-o: '-1' is negative"},
      {"-o", "0", ""},
      {"-e", "0", ""},
      {"-e", "-1", "-e: '-1' is negative"},
      {"-e", "7.0", "-e: '7.0' is not a whole number"},
      {"-e", "7 ", "-e: '7 ' is not a whole number"},
      {"-e", "2147483647", ""},
      {"-e", "4294967298", "-e: '4294967298' is out of range"},
      {"-S", "5", ""},
      {"-S", "-1", "-S: '-1' is negative"},
      {"-S", "1,0", "-S: '1,0' is not a whole number"},
      {"-st", "2", ""},
      {"-st", "3", "-st: '3' gives a byte above 2"},
      {"-st", "-1", ""},
      {"-st", "-128", ""},
      {"-st", "258", ""},  // low byte 2
      {"-st", "255", ""},  // low byte read as -1
      {"-st", "127", "-st: '127' gives a byte above 2"},
      {"-st", "-2147483648", ""},  // low byte 0
      {"-st", "4294967298", "-st: '4294967298' is out of range"},
      {"-sd", "3", "-sd: '3' gives a byte above 2"},
      {"-sd", "259", "-sd: '259' gives a byte above 2"},  // low byte 3
      {"-sd", "-300", ""},                                 // low byte 0xD4, -44
      {"-sd", "2x", "-sd: '2x' is not a whole number"},
  };
  for (const Case& c : cases) {
    // Each row is a command line of its own with a single pair, so no row can affect another.
    Parsed p = Parse({c.option, c.value});
    // Shows at most 20 characters of the value and then its size, as some values run to 2049
    // bytes.
    EXPECT_EQ(p.ok, c.problem.empty()) << c.option << " \"" << c.value.substr(0, 20) << "\" ("
                                       << c.value.size() << " chars)";
    EXPECT_EQ(p.problem, c.problem);
  }
}

TEST(ReadPaperCommandTest, LongestTextsAreStoredWhole) {
  // The table above shows only that the longest values are accepted; here they are compared whole,
  // so a lost last byte is noticed.
  const std::string printer(2048, 'p');
  const std::string name(32, 'n');
  Parsed p = Parse({"-P", printer, "-n", name});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(std::string(p.request.printer_name), printer);
  EXPECT_EQ(std::string(p.request.label_name), name);
  const std::string old(99, 'o');
  // Goes through -d, because -n stops at 32 bytes.
  Parsed removal = Parse({"-d", old});
  ASSERT_TRUE(removal.ok);
  EXPECT_EQ(std::string(removal.request.label_name), old);
}

TEST(ReadPaperCommandTest, NumbersAreStoredAsTyped) {
  Parsed p = Parse({"-w", " 2147483647", "-h", "+12.75", "-g", "-0", "-l", ".5", "-st",
                    "-2147483648", "-e", "-0"});
  ASSERT_TRUE(p.ok) << p.problem;
  EXPECT_EQ(p.request.width, INT32_MAX);
  EXPECT_DOUBLE_EQ(p.geometry.width_mm, 2147483647.0);
  // The fraction is dropped, not rounded: 12.75 gives 12, while the geometry keeps 12.75.
  EXPECT_EQ(p.request.length, 12);
  EXPECT_DOUBLE_EQ(p.geometry.length_mm, 12.75);
  EXPECT_FALSE(std::signbit(p.geometry.gap_mm));  // no negative zero to print as "-0.00"
  EXPECT_DOUBLE_EQ(p.geometry.left_mm, 0.5);
  // -2147483648 is 0x80000000, whose low byte is 0.
  EXPECT_EQ(p.request.st_value, 0);
  EXPECT_EQ(p.request.energy_rank, 0);
}

TEST(ReadPaperCommandTest, TheFirstRefusalStopsTheReading) {
  // Pairs are taken from left to right. The "x" for -h would be refused as well, but only the
  // first problem is told.
  Parsed refused = Parse({"-P", "q1", "-w", "0", "-n", "Label", "-h", "x"});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.problem, "-w: '0' is less than 1 mm");
  // What came before the refused pair stays filled, so a refused command is partly filled and only
  // the status tells that it was refused.
  EXPECT_STREQ(refused.request.printer_name, "q1");
  EXPECT_STREQ(refused.request.label_name, "");
  EXPECT_FALSE(refused.Gave(PaperOption::kNewLabel));
  EXPECT_FALSE(refused.Gave(PaperOption::kLength));

  Parsed unknown = Parse({"-P", "q1", "-x", "1", "-n", "Label"});
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.problem, "Unknown option '-x'");
  EXPECT_FALSE(unknown.Gave(PaperOption::kNewLabel));
}

TEST(ReadPaperCommandTest, MarksFollowTheOptionsGiven) {
  // -t marks the length as given without filling it.
  Parsed top = Parse({"-P", "q1", "-n", "L", "-w", "30", "-t", "2"});
  ASSERT_TRUE(top.ok);
  EXPECT_TRUE(top.Gave(PaperOption::kLength));
  // A command can therefore be complete with a whole-millimetre length of 0, as
  // CheckCommandComplete accepts -t in place of -h.
  EXPECT_EQ(top.request.length, 0);
  EXPECT_FALSE(top.Gave(PaperOption::kEnergy));
  EXPECT_FALSE(top.Gave(PaperOption::kMark));
  EXPECT_FALSE(top.Gave(PaperOption::kMarkOffset));

  // Every other option marks only itself.
  Parsed others = Parse({"-g", "1", "-b", "1", "-l", "1", "-r", "1", "-S", "2", "-st", "1",
                         "-sd", "1"});
  ASSERT_TRUE(others.ok);
  // Seven pairs give exactly seven marks, so an option that marked a second one would raise the
  // count.
  EXPECT_EQ(others.command.given.count(), 7u);
  EXPECT_FALSE(others.Gave(PaperOption::kLength) || others.Gave(PaperOption::kPrinter) ||
               others.Gave(PaperOption::kNewLabel) || others.Gave(PaperOption::kDeleteLabel));
}

// What a command lacks, in the order the checks go; "" for a complete one.
TEST(CheckCommandCompleteTest, NamesTheFirstPartACommandLacks) {
  // Rows that lack several parts fix the order: with "-w 30 -S 2" the missing -n or -d is told
  // before -m and -o, and with "-d L -S 2" -m is told before -o. A removal needs no size, but -S 2
  // asks for the mark values there too, while -S 1 does not.
  struct Case {
    std::vector<std::string> words;
    std::string missing;
  } cases[] = {
      {{"-n", "L", "-w", "30", "-h", "40"}, "-P is required"},
      {{"-P", "q", "-d", "L", "-n", "L", "-w", "30", "-h", "40"}, "-d and -n cannot be combined"},
      {{"-P", "q", "-n", "L", "-h", "40"}, "-w is required with -n"},
      {{"-P", "q", "-n", "L", "-w", "30"}, "-h is required with -n"},
      {{"-P", "q", "-n", "L", "-w", "30", "-t", "2"}, ""},  // -t stands for the length
      {{"-P", "q", "-w", "30", "-S", "2"}, "-n or -d is required"},
      {{"-P", "q", "-n", "L", "-w", "30", "-h", "40", "-S", "2", "-o", "1"},
       "-m is required with -S 2"},
      {{"-P", "q", "-n", "L", "-w", "30", "-h", "40", "-S", "2", "-m", "1"},
       "-o is required with -S 2"},
      {{"-P", "q", "-n", "L", "-w", "30", "-h", "40", "-S", "1"}, ""},
      {{"-P", "q", "-d", "L", "-S", "2"}, "-m is required with -S 2"},
      {{"-P", "q", "-d", "L"}, ""},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.words);
    // Completeness is judged only on a command that was read to its end; a row refused by the
    // reader ends the test here.
    ASSERT_TRUE(p.ok) << p.problem;
    const Status complete = CheckCommandComplete(p.command);
    EXPECT_EQ(complete.ok(), c.missing.empty()) << ::testing::PrintToString(c.words);
    EXPECT_EQ(complete.text(), c.missing) << ::testing::PrintToString(c.words);
  }
}

TEST(ReadPaperCommandTest, ALaterPairReplacesAnEarlierOne) {
  Parsed p = Parse({"-n", "First", "-w", "40", "-d", "Gone", "-w", "50.5", "-n", "Last"});
  ASSERT_TRUE(p.ok);
  // -n and -d share the label name and keep both marks.
  EXPECT_STREQ(p.request.label_name, "Last");
  // With both marks kept, CheckCommandComplete can still refuse the combination, though only the
  // last name is left.
  EXPECT_TRUE(p.Gave(PaperOption::kNewLabel));
  EXPECT_TRUE(p.Gave(PaperOption::kDeleteLabel));
  // Both readings of the width follow the later pair; 40 must not survive in one of them.
  EXPECT_EQ(p.request.width, 50);
  EXPECT_DOUBLE_EQ(p.geometry.width_mm, 50.5);

  // A shorter later name leaves nothing of the earlier one.
  Parsed shorter = Parse({"-n", "LongerName", "-n", "Ab"});
  ASSERT_TRUE(shorter.ok);
  // Copying only the two letters over the old text, without an end, would leave "AbngerName".
  EXPECT_STREQ(shorter.request.label_name, "Ab");
}

TEST(ReadPaperCommandTest, AnIncompleteLastPairIsNotRead) {
  // "-n" has no value here, so it is passed over without a problem and without a mark. A reading
  // that is ok thus does not mean that every word was used.
  Parsed p = Parse({"-P", "q1", "-n"});
  EXPECT_TRUE(p.ok);
  EXPECT_STREQ(p.request.printer_name, "q1");
  EXPECT_FALSE(p.Gave(PaperOption::kNewLabel));

  // Only the program name is left, a count of 1, and there is no pair to read.
  Parsed alone = Parse({});
  EXPECT_TRUE(alone.ok);
  EXPECT_FALSE(alone.Gave(PaperOption::kPrinter));
}

}  // namespace
