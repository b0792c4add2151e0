/*
 * Writes a journal to text and parses it back, then feeds the parser damaged versions of that same
 * text. Sample supplies both tests, so its fields hold the characters most likely to upset a
 * line-based format.
 */
#include "change_journal.h"

#include <gtest/gtest.h>

namespace {

ChangeJournal Sample() {
  ChangeJournal j;
  j.operation = "replace";
  // Quotes, a tab, a backslash and a line feed: unescaped, the last would split the entry in two.
  j.label = "Say \"hi\"\tand\\more\nlines";
  j.old_id = "NvL033C028A1B2C";
  j.new_id = "NvL033C028A1B2D";
  j.queue = "labels";
  j.server = "localhost:631";
  j.files = {{"/r/inf/nvkl6112afunc", "/r/inf/.nvkl6112afunc.nvlabelkit-old-Ab12Cd"},
             {"/r/inf/customtape/Say \"hi\".bin", ""}};
  j.undo_args = {"-P", "labels", "-d", "Say \"hi\"", "-show", "1"};
  j.undo_env = {{"NV_LABEL_REQUEST", "1"}};
  j.undo_input = "remove\tNvL033C028A1B2D\ndefault\tmedia-default\tNvL033C028A1B2C\n";
  return j;
}

TEST(ChangeJournalTest, EveryFieldComesBackWhateverBytesItHolds) {
  const ChangeJournal written = Sample();
  ChangeJournal read;
  ASSERT_TRUE(ParseJournal(JournalText(written), read));
  EXPECT_EQ(read.operation, written.operation);
  EXPECT_EQ(read.label, written.label);
  EXPECT_EQ(read.old_id, written.old_id);
  EXPECT_EQ(read.new_id, written.new_id);
  EXPECT_EQ(read.queue, written.queue);
  EXPECT_EQ(read.server, written.server);
  ASSERT_EQ(read.files.size(), 2u);
  EXPECT_EQ(read.files[0].backup, written.files[0].backup);
  EXPECT_EQ(read.files[1].path, written.files[1].path);
  EXPECT_EQ(read.files[1].backup, "");
  EXPECT_EQ(read.undo_args, written.undo_args);
  EXPECT_EQ(read.undo_env, written.undo_env);
  EXPECT_EQ(read.undo_input, written.undo_input);
  EXPECT_TRUE(read.NamesBackup(written.files[0].backup));
  // One of the files has an empty backup, yet an empty name must not count as a backup.
  EXPECT_FALSE(read.NamesBackup(""));
}

TEST(ChangeJournalTest, TextThatIsNoWholeJournalIsRefused) {
  const std::string text = JournalText(Sample());
  ChangeJournal read;
  // Each case spoils one thing: nothing at all, the end line's four bytes gone, another number in
  // the first line, a line too many, an unknown key, an unknown escape.
  const std::string cases[] = {
      "",
      text.substr(0, text.size() - 4),                   // cut before its end line
      "nvlabelkit journal 2\n" + text.substr(text.find('\n') + 1),
      text + "label\tmore\n",                            // a line after the end
      text.substr(0, text.find("end\n")) + "colour\tred\nend\n",
      text.substr(0, text.find("end\n")) + "label\tbad\\escape\nend\n",
  };
  for (const std::string& bad : cases) EXPECT_FALSE(ParseJournal(bad, read)) << bad;
}

}  // namespace
