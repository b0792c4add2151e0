#include "paper_options.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Runs ReadOptionPairs over a command line ("prog" and the words given),
// starting from a zeroed request and geometry as the tool does.
struct Parsed {
  bool ok = false;
  LabelRequest request{};
  LabelGeometry geometry{};
  OptionMarks marks;
};

Parsed Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "nvsizetoollpr_kl6112a");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  Parsed parsed;
  parsed.ok = ReadOptionPairs(static_cast<int>(words.size()), argv.data(), parsed.request,
                              parsed.geometry, parsed.marks);
  return parsed;
}

TEST(ReadIntegerTest, ReadsTheLeadingDecimalIntegerAndSaturates) {
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"42", 42},
      {"  -17mm", -17},
      {"\t+8", 8},
      {"30.5", 30},
      {"0x10", 0},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"99999999999999999999", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-99999999999", INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadInteger(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(ReadDecimalTest, ReadsOnlyALeadingDecimalNumber) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"30.5", 30.5},
      {"  -1.25mm", -1.25},
      {"+.5", 0.5},
      {"5.", 5.0},
      {"7", 7.0},
      {"1e2", 100.0},
      {"2E+1x", 20.0},
      {"1.5e-1", 0.15},
      {"1e", 1.0},    // an exponent without digits is not part of the number
      {"3e+", 3.0},
      {".", 0.0},
      {"-", 0.0},
      {"-.e5", 0.0},
      {"", 0.0},
      {"abc", 0.0},
      // Words and hexadecimal forms are no decimal number.
      {"nan", 0.0},
      {"-nan", 0.0},
      {"inf", 0.0},
      {"-infinity", 0.0},
      {"0x10", 0.0},
      {"0x1p4", 0.0},
  };
  for (const Case& c : cases) {
    double value = ReadDecimal(c.text);
    EXPECT_FALSE(std::isnan(value)) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(value, c.expected) << '"' << c.text << '"';
  }
}

TEST(ReadOptionPairsTest, AFullAddRequestFillsEveryField) {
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

  EXPECT_TRUE(p.marks.printer_given);
  EXPECT_TRUE(p.marks.add_requested);
  EXPECT_FALSE(p.marks.delete_requested);
  EXPECT_TRUE(p.marks.width_given);
  EXPECT_TRUE(p.marks.length_given);
  EXPECT_TRUE(p.marks.energy_given);
  EXPECT_TRUE(p.marks.mark_given);
  EXPECT_TRUE(p.marks.mark_offset_given);
  // Nothing that the command line does not give is filled.
  EXPECT_STREQ(p.request.model_name, "");
  EXPECT_EQ(p.request.resolution, 0);
  EXPECT_EQ(p.geometry.resolution, 0.0);
}

TEST(ReadOptionPairsTest, AnOptionIsKnownByItsFirstCharacters) {
  Parsed p = Parse({"-Pqueue", "q1", "-wide", "40", "-height", "50", "-stx", "1", "-sdy", "-2",
                    "-Shape", "1", "-delete", "Gone", "-energy", "3"});
  ASSERT_TRUE(p.ok);
  EXPECT_STREQ(p.request.printer_name, "q1");
  EXPECT_EQ(p.request.width, 40);
  EXPECT_EQ(p.request.length, 50);
  EXPECT_EQ(p.request.st_value, 1);
  EXPECT_EQ(p.request.sd_value, -2);
  EXPECT_EQ(p.request.media_type, 1);
  EXPECT_STREQ(p.request.label_name, "Gone");
  EXPECT_TRUE(p.marks.delete_requested);
  EXPECT_EQ(p.request.energy_rank, 3);
}

TEST(ReadOptionPairsTest, AWordThatIsNoOptionIsRefused) {
  for (const char* word : {"-s", "-x", "-p", "-N", "P", "--P", "-", "", "-T"}) {
    Parsed p = Parse({"-P", "q1", word, "1"});
    EXPECT_FALSE(p.ok) << '"' << word << '"';
  }
}

TEST(ReadOptionPairsTest, ValuesAreCheckedPerOption) {
  const std::string name99(99, 'n');
  const std::string name100(100, 'n');
  const std::string printer2048(2048, 'p');
  const std::string printer2049(2049, 'p');
  struct Case {
    const char* option;
    std::string value;
    bool accepted;
  } cases[] = {
      {"-P", "", false},
      {"-P", printer2048, true},
      {"-P", printer2049, false},
      {"-n", "", false},
      {"-n", name99, true},
      {"-n", name100, false},
      {"-n", "a/b", false},     // would leave the customtape directory
      {"-n", "a\nb", false},    // would split a data file line
      {"-n", "a b:\t\"c\"", true},
      {"-d", "", false},
      {"-d", name99, true},
      {"-d", name100, false},
      {"-d", "a/b", true},
      {"-w", "1", true},
      {"-w", "0.9", false},     // the integer reading must be above 0
      {"-w", "0", false},
      {"-w", "-5", false},
      {"-w", "abc", false},
      {"-h", "1", true},
      {"-h", "0", false},
      {"-h", "-1", false},
      {"-g", "0", true},
      {"-g", "-0.1", false},
      {"-t", "-1", false},
      {"-b", "-1", false},
      {"-l", "-0.5", false},
      {"-r", "-2", false},
      {"-m", "-1", false},
      {"-o", "-1", false},
      {"-o", "0", true},
      {"-e", "0", true},
      {"-e", "-1", false},
      {"-S", "5", true},
      {"-S", "-1", false},
      {"-st", "2", true},
      {"-st", "3", false},
      {"-st", "-1", true},
      {"-st", "-128", true},
      {"-st", "258", true},     // low byte 2
      {"-st", "255", true},     // low byte read as -1
      {"-st", "127", false},
      {"-sd", "3", false},
      {"-sd", "259", false},    // low byte 3
      {"-sd", "-300", true},    // low byte 0xD4, -44
  };
  for (const Case& c : cases) {
    Parsed p = Parse({c.option, c.value});
    EXPECT_EQ(p.ok, c.accepted) << c.option << " \"" << c.value.substr(0, 20) << "\" ("
                                << c.value.size() << " chars)";
  }
}

TEST(ReadOptionPairsTest, LongestTextsAreStoredWhole) {
  const std::string printer(2048, 'p');
  const std::string name(99, 'n');
  Parsed p = Parse({"-P", printer, "-n", name});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(std::string(p.request.printer_name), printer);
  EXPECT_EQ(std::string(p.request.label_name), name);
}

TEST(ReadOptionPairsTest, ANonNumberReadsAsZeroNeverAsNaN) {
  Parsed p = Parse({"-g", "nan", "-l", "inf", "-r", "-inf", "-m", "abc", "-w", "12.5e", "-o",
                    "0x10"});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.geometry.gap_mm, 0.0);
  EXPECT_EQ(p.geometry.left_mm, 0.0);
  EXPECT_EQ(p.geometry.right_mm, 0.0);
  EXPECT_EQ(p.geometry.mark_mm, 0.0);
  EXPECT_EQ(p.geometry.width_mm, 12.5);
  EXPECT_EQ(p.geometry.mark_offset_mm, 0.0);
  EXPECT_TRUE(p.marks.mark_given);
  EXPECT_TRUE(p.marks.mark_offset_given);
}

TEST(ReadOptionPairsTest, AHugeWidthSaturates) {
  Parsed p = Parse({"-w", "99999999999", "-h", "2147483648"});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.request.width, INT32_MAX);
  EXPECT_EQ(p.request.length, INT32_MAX);
  EXPECT_DOUBLE_EQ(p.geometry.width_mm, 99999999999.0);
}

TEST(ReadOptionPairsTest, TheFirstRefusalStopsTheReading) {
  Parsed refused = Parse({"-P", "q1", "-w", "0", "-n", "Label", "-h", "10"});
  EXPECT_FALSE(refused.ok);
  EXPECT_STREQ(refused.request.printer_name, "q1");
  EXPECT_STREQ(refused.request.label_name, "");
  EXPECT_FALSE(refused.marks.add_requested);
  EXPECT_FALSE(refused.marks.length_given);

  Parsed unknown = Parse({"-P", "q1", "-x", "1", "-n", "Label"});
  EXPECT_FALSE(unknown.ok);
  EXPECT_FALSE(unknown.marks.add_requested);
}

TEST(ReadOptionPairsTest, MarksFollowTheOptionsGiven) {
  // -t marks the length as given without filling it.
  Parsed top = Parse({"-P", "q1", "-n", "L", "-w", "30", "-t", "2"});
  ASSERT_TRUE(top.ok);
  EXPECT_TRUE(top.marks.length_given);
  EXPECT_EQ(top.request.length, 0);
  EXPECT_FALSE(top.marks.energy_given);
  EXPECT_FALSE(top.marks.mark_given);
  EXPECT_FALSE(top.marks.mark_offset_given);

  // Gap, bottom, side margins, -S, -st and -sd mark nothing.
  Parsed unmarked = Parse({"-g", "1", "-b", "1", "-l", "1", "-r", "1", "-S", "2", "-st", "1",
                           "-sd", "1"});
  ASSERT_TRUE(unmarked.ok);
  EXPECT_FALSE(unmarked.marks.printer_given || unmarked.marks.add_requested ||
               unmarked.marks.delete_requested || unmarked.marks.width_given ||
               unmarked.marks.length_given || unmarked.marks.energy_given ||
               unmarked.marks.mark_given || unmarked.marks.mark_offset_given);
}

TEST(ReadOptionPairsTest, ALaterPairReplacesAnEarlierOne) {
  Parsed p = Parse({"-n", "First", "-w", "40", "-d", "Gone", "-w", "50.5", "-n", "Last"});
  ASSERT_TRUE(p.ok);
  // -n and -d share the label name and keep both marks.
  EXPECT_STREQ(p.request.label_name, "Last");
  EXPECT_TRUE(p.marks.add_requested);
  EXPECT_TRUE(p.marks.delete_requested);
  EXPECT_EQ(p.request.width, 50);
  EXPECT_DOUBLE_EQ(p.geometry.width_mm, 50.5);

  // A shorter later name leaves nothing of the earlier one.
  Parsed shorter = Parse({"-n", "LongerName", "-n", "Ab"});
  ASSERT_TRUE(shorter.ok);
  EXPECT_STREQ(shorter.request.label_name, "Ab");
}

TEST(ReadOptionPairsTest, AnIncompleteLastPairIsNotRead) {
  Parsed p = Parse({"-P", "q1", "-n"});
  EXPECT_TRUE(p.ok);
  EXPECT_STREQ(p.request.printer_name, "q1");
  EXPECT_FALSE(p.marks.add_requested);

  Parsed alone = Parse({});
  EXPECT_TRUE(alone.ok);
  EXPECT_FALSE(alone.marks.printer_given);
}

}  // namespace
