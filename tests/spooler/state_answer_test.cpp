// What "-state" says of a queue's PPD and options, before a change.
#include "state_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ppd_page_sizes.h"
#include "queue_sync.h"

namespace {

// Builds PPD strings and checks the text that answers a question about labels. StateAnswer
// compares each label asked about with the PPD, then lists the defaults that name one of them,
// from the queue's own options and from the PPD; StateAnswerWithout answers when there are no page
// sizes to compare. ReadStateQuestion parses the question itself. The PPD here has 80X1 alone, so
// labels in it are those a test adds.
const char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*OpenUI *PageSize/Media Size: PickOne\n"
    "*DefaultPageSize: 80X1\n"
    "*PageSize 80X1/80mm: \"<</PageSize[226.77 283.46]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n"
    "*OpenUI *PageRegion: PickOne\n"
    "*DefaultPageRegion: 80X1\n"
    "*PageRegion 80X1/80mm: \"<</PageSize[226.77 283.46]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageRegion\n"
    "*DefaultImageableArea: 80X1\n"
    "*ImageableArea 80X1/80mm: \"4.25 0.00 222.52 283.46\"\n"
    "*DefaultPaperDimension: 80X1\n"
    "*PaperDimension 80X1/80mm: \"226.77 283.46\"\n";

// Length, margins and name are the same for all labels, so two labels of one width differ by
// identifier alone and share a media name.
HandedLabel Label(const std::string& id, double width) {
  HandedLabel label{id, {}, "Tag"};
  label.geometry.width_mm = width;
  label.geometry.length_mm = 30;
  label.geometry.top_mm = label.geometry.bottom_mm = 1.5;
  label.geometry.left_mm = label.geometry.right_mm = 1.5;
  return label;
}

TEST(StateAnswerTest, EachLabelIsShownOtherwiseOrAbsentAndDefaultsNamingThemAreListed) {
  const HandedLabel shown = Label("NvL0A0B0C0D0E01", 50);
  const HandedLabel otherwise = Label("NvL0A0B0C0D0E02", 40);
  const HandedLabel absent = Label("NvL0A0B0C0D0E03", 62.5);
  std::string ppd = AddLabelPageSize(kPpd, PageSizeOf(shown));
  // The queue shows the second label 41 mm wide.
  ppd = AddLabelPageSize(ppd, PageSizeOf(Label(otherwise.id, 41)));
  SetPpdDefault(ppd, "DefaultPageSize", shown.id);
  SetPpdDefault(ppd, "DefaultPaperDimension", "custom_41x30mm_41x30mm");

  const ServerDefaults own = {{"media-default", "custom_62.5x30mm_62.5x30mm"},
                              {"PageSize-default", "80X1"}};
  EXPECT_EQ(StateAnswer(ppd, own, {shown, otherwise, absent}),
            "queue\tok\n"
            "label\tNvL0A0B0C0D0E01\tyes\n"
            "label\tNvL0A0B0C0D0E02\tno\n"
            "label\tNvL0A0B0C0D0E03\tabsent\n"
            // By the media name an addition would give the absent label.
            "default\tmedia-default\tcustom_62.5x30mm_62.5x30mm\tNvL0A0B0C0D0E03\n"
            "default\tDefaultPageSize\tNvL0A0B0C0D0E01\tNvL0A0B0C0D0E01\n"
            // By the media name of the size the queue shows.
            "default\tDefaultPaperDimension\tcustom_41x30mm_41x30mm\tNvL0A0B0C0D0E02\n");
  // A media name that two labels share selects what the server selects:
  // the first page size of those dimensions in the PPD, not a label asked
  // about before it that the queue lacks.
  const HandedLabel twin = Label("NvL0A0B0C0D0E04", 50);
  SetPpdDefault(ppd, "DefaultPageRegion", "custom_50x30mm_50x30mm");
  EXPECT_EQ(StateAnswer(ppd, {}, {twin, shown}),
            "queue\tok\n"
            "label\tNvL0A0B0C0D0E04\tabsent\n"
            "label\tNvL0A0B0C0D0E01\tyes\n"
            "default\tDefaultPageSize\tNvL0A0B0C0D0E01\tNvL0A0B0C0D0E01\n"
            "default\tDefaultPageRegion\tcustom_50x30mm_50x30mm\tNvL0A0B0C0D0E01\n");
  // One that selects a size no asked label is (another label of those
  // dimensions before it) names none of them.
  std::string with_twin_first = AddLabelPageSize(kPpd, PageSizeOf(twin));
  with_twin_first = AddLabelPageSize(with_twin_first, PageSizeOf(shown));
  SetPpdDefault(with_twin_first, "DefaultPageRegion", "custom_50x30mm_50x30mm");
  EXPECT_EQ(StateAnswer(with_twin_first, {}, {shown}),
            "queue\tok\n"
            "label\tNvL0A0B0C0D0E01\tyes\n");
  EXPECT_EQ(StateAnswer(kPpd, own, {}), "queue\tok\n");
}

TEST(StateAnswerTest, AQueueWithoutPageSizesHasEveryLabelAbsent) {
  const std::vector<HandedLabel> labels = {Label("NvL0A0B0C0D0E01", 50)};
  EXPECT_EQ(StateAnswerWithout("unknown", labels), "queue\tunknown\nlabel\tNvL0A0B0C0D0E01\tabsent\n");
  EXPECT_EQ(StateAnswerWithout("noppd", labels), "queue\tnoppd\nlabel\tNvL0A0B0C0D0E01\tabsent\n");
  // Unlike the two states above, "none" lists no labels at all.
  EXPECT_EQ(StateAnswerWithout("none", labels), "queue\tnone\n");
}

TEST(StateAnswerTest, TheQuestionMayFirstAskForAPpd) {
  const std::string line = HandedLabelLine(Label("NvL0A0B0C0D0E01", 50));
  const struct {
    std::string text;
    bool reads, need_ppd;
    // Checked only for texts that read; a refused row's count is not looked at. The same line
    // given twice counts as two labels.
    size_t labels;
  } cases[] = {
      {"", true, false, 0},
      {"need\tppd\n", true, true, 0},
      {"need\tppd\n" + line + line, true, true, 2},
      {line, true, false, 1},
      {line + "need\tppd\n", false, false, 1},  // first or not at all
      {"need\tppd", false, false, 0},
      {"need\tqueue\n", false, false, 0},
  };
  for (const auto& c : cases) {
    StateQuestion question;
    EXPECT_EQ(ReadStateQuestion(c.text, question), c.reads) << c.text;
    if (!c.reads) continue;
    EXPECT_EQ(question.need_ppd, c.need_ppd) << c.text;
    EXPECT_EQ(question.labels.size(), c.labels) << c.text;
  }
}

}  // namespace
