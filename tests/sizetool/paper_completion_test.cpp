#include "paper_completion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "label_lookup.h"
#include "model_files_fixture.h"

namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;

Names Deletable(const std::string& text) { return DeletableLabelNames(text); }

// Whether a deletion of name finds its entry and a line it drops: the
// lookup by name, and a line beginning with the identifier and "/".
bool Deletes(const std::string& text, const std::string& name) {
  const std::string found = FindLabelInText(text, name);
  if (found.empty()) return false;
  const std::string head = found + "/";
  return text.compare(0, head.size(), head) == 0 || text.find("\n" + head) != std::string::npos;
}

TEST(DeletableLabelNamesTest, NamesAreThoseADeletionFindsAndRemovesInTheFilesOrder) {
  const std::string long_line = std::string(2047, 'x') + "NvL0400000000B1/Long\n";
  struct Case {
    std::string text;
    Names names;
    Names not_deleted;  // entries that read, but whose deletion finds nothing to drop
  } cases[] = {
      {"[CustomTape]\nNvL0400000000A1/Tape\nNvL0600000000A2/b c'$\"\n", {"Tape", "b c'$\""}, {}},
      // The first entry of a name is the one found: here it begins no line.
      {"  NvL0400000000A3/Dupe\nNvL0400000000A4/Dupe\n", {}, {"Dupe"}},
      {"NvL0400000000A4/Dupe\n  NvL0400000000A3/Dupe\n", {"Dupe"}, {}},
      // A length that takes in the line feed, and one past 99.
      {"NvL0500000000A5/Ends\nNvL6400000000A6/"s + std::string(100, 'h') + "\n", {}, {}},
      // Other separators, a NUL byte in the name, no line feed at the end.
      {"NvL0400000000A7XOdd1\nNvL0400000000A8/a\0bc\nNvL0300000000A9/End"s, {"End"}, {}},
      // An entry at the start of a line's second piece begins no line.
      {long_line, {}, {"Long"}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    const Names names = Deletable(c.text);
    EXPECT_EQ(names, c.names) << c.text.substr(0, 80);
    for (const std::string& name : names) EXPECT_TRUE(Deletes(c.text, name)) << name;
    for (const std::string& name : c.not_deleted) {
      EXPECT_FALSE(FindLabelInText(c.text, name).empty()) << name;
      EXPECT_FALSE(Deletes(c.text, name)) << name;
    }
  }
}

// Runs CompleteOption for argv, with its output in out.
Status Complete(const char* model, std::vector<const char*> words, std::string& out) {
  std::vector<char*> argv;
  for (const char* word : words) argv.push_back(const_cast<char*>(word));
  argv.push_back(nullptr);
  FILE* fp = tmpfile();
  EXPECT_NE(fp, nullptr);
  const Status status = CompleteOption(model, static_cast<int>(words.size()), argv.data(), fp);
  out.assign(static_cast<size_t>(std::ftell(fp)), '\0');
  std::rewind(fp);
  EXPECT_EQ(std::fread(out.data(), 1, out.size(), fp), out.size());
  std::fclose(fp);
  return status;
}

using CompleteOptionTest = ModelFilesTest;

TEST_F(CompleteOptionTest, PrintsTheValuesOfAKnownOptionAndRefusesAMisuse) {
  std::string out;
  const char* program = "nvsizetoollpr_kl6112a";
  EXPECT_TRUE(Complete("kl6112a", {program, "--complete", "-d"}, out).ok());
  EXPECT_EQ(out, "");  // no function file: no values
  tree.Write("kl6112a/inf/nvkl6112afunc", "[CustomTape]\nNvL0400000000A1/Tape\nNvL0300000000A2/Two\n");
  for (const char* word : {"-d", "-delete"}) {
    EXPECT_TRUE(Complete("kl6112a", {program, "--complete", word}, out).ok());
    EXPECT_EQ(out, "Tape\nTwo\n");
  }
  EXPECT_TRUE(Complete("kl6112a", {program, "--complete", "-width"}, out).ok());
  EXPECT_EQ(out, "");

  struct Misuse {
    const char* model;
    std::vector<const char*> words;
    Status::Kind kind;
    const char* says;
  } misuses[] = {
      {"kl6112a", {program, "--complete"}, Status::Kind::kFailed, "--complete <option>"},
      {"kl6112a", {program, "--complete", "-d", "x"}, Status::Kind::kFailed, "--complete <option>"},
      {"kl6112a", {program, "--complete", "-type"}, Status::Kind::kFailed, "Unknown option '-type'"},
      {nullptr, {"nvsizetoollpr", "--complete", "-d"}, Status::Kind::kNotFound, "model code"},
  };
  for (const Misuse& m : misuses) {
    const Status status = Complete(m.model, m.words, out);
    EXPECT_EQ(status.kind(), m.kind) << m.says;
    EXPECT_NE(status.text().find(m.says), std::string::npos) << status.text();
    EXPECT_EQ(out, "");
  }
}

TEST_F(CompleteOptionTest, AFunctionFileThatCannotBeReadIsAFailureThatNamesIt) {
  tree.MakeDir("kl6112a/inf/nvkl6112afunc");
  std::string out;
  const Status status = Complete("kl6112a", {"nvsizetoollpr_kl6112a", "--complete", "-d"}, out);
  EXPECT_EQ(status.kind(), Status::Kind::kSystemError);
  EXPECT_NE(status.text().find(tree.Path("kl6112a/inf/nvkl6112afunc")), std::string::npos)
      << status.text();
  EXPECT_EQ(out, "");
}

}  // namespace
