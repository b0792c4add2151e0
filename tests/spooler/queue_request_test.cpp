// The whole request for a queue: how it reads, what it makes of a PPD and of
// the queue's own options.
#include "queue_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ppd_page_sizes.h"

namespace {

// Two built-in sizes, each with a line in all four groups, and every default at 80X1. The expected
// texts below are built from this one, so they rely on those defaults and on the exact spelling of
// the default lines.
const char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*OpenUI *PageSize/Media Size: PickOne\n"
    "*DefaultPageSize: 80X1\n"
    "*PageSize 58X1/58mm: \"<</PageSize[164.41 283.46]/ImagingBBox null>>setpagedevice\"\n"
    "*PageSize 80X1/80mm: \"<</PageSize[226.77 283.46]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n"
    "*OpenUI *PageRegion: PickOne\n"
    "*DefaultPageRegion: 80X1\n"
    "*PageRegion 58X1/58mm: \"<</PageSize[164.41 283.46]/ImagingBBox null>>setpagedevice\"\n"
    "*PageRegion 80X1/80mm: \"<</PageSize[226.77 283.46]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageRegion\n"
    "*DefaultImageableArea: 80X1\n"
    "*ImageableArea 58X1/58mm: \"4.25 0.00 160.16 283.46\"\n"
    "*ImageableArea 80X1/80mm: \"4.25 0.00 222.52 283.46\"\n"
    "*DefaultPaperDimension: 80X1\n"
    "*PaperDimension 58X1/58mm: \"164.41 283.46\"\n"
    "*PaperDimension 80X1/80mm: \"226.77 283.46\"\n";

// The two keywords differ only in their last character, and Label gives both the same dimensions.
// A media name such as custom_50x30mm_50x30mm therefore fits either label, while a keyword fits
// just one.
const char kOld[] = "NvL043C064A1B2C";
const char kNew[] = "NvL043C064A1B2D";

// 50 x 30 mm.
LabelPageSize Label(const std::string& id) {
  // Figures are in points: 50 mm * 72 / 25.4 = 141.73 and 30 mm gives 85.04. The area holds left,
  // bottom, right and top with a 4.25 point margin, so right is 141.73 - 4.25 = 137.48 and top is
  // 85.04 - 4.25 = 80.79. The final 30 is the length in whole millimetres.
  return {id, "Tag", "141.73", "85.04", {"4.25", "4.25", "137.48", "80.79"}, 30};
}

// The PPD with its four defaults set to value.
std::string Defaulted(std::string ppd, const std::string& value) {
  // Edits the by-value copy, so the caller's PPD stays as it was. The value need not be a size
  // keyword: one case below puts a media name here.
  for (const char* main : kPpdDefaults) SetPpdDefault(ppd, main, value);
  return ppd;
}

// Fields are parted by tabs and each line ends in a line feed. Removals land in a set, so their
// order and repeats are lost, while defaults keep the order of the request.
TEST(QueueRequestTest, ARequestReadsLineByLine) {
  QueueRequest request;
  ASSERT_TRUE(ReadQueueRequest(std::string("remove\t") + kOld + "\nremove\t" + kNew +
                                   "\ndefault\tmedia-default\tcustom_50x30mm_50x30mm\n"
                                   "default\tDefaultPageSize\t80X1\n"
                                   "default\tPageSize-default\tA b\n",
                               request));
  EXPECT_EQ(request.removed, (std::set<std::string>{kOld, kNew}));
  const std::vector<std::pair<std::string, std::string>> defaults = {
      {"media-default", "custom_50x30mm_50x30mm"},
      {"DefaultPageSize", "80X1"},
      {"PageSize-default", "A b"}};  // an option may hold a blank
  EXPECT_EQ(request.defaults, defaults);
  QueueRequest empty;
  // Empty text is a valid request that asks for nothing, unlike a lone line feed, which is refused
  // below.
  EXPECT_TRUE(ReadQueueRequest("", empty));
  EXPECT_TRUE(empty.removed.empty() && empty.defaults.empty());

  const std::string longest(255, 'a');
  QueueRequest longest_value;
  EXPECT_TRUE(ReadQueueRequest("default\tmedia-default\t" + longest + "\n", longest_value));
  // One byte more than the 255 accepted above makes 256, which is refused.
  EXPECT_FALSE(ReadQueueRequest("default\tmedia-default\ta" + longest + "\n", longest_value));
  // PPD defaults are held to a stricter rule than the queue's options: "A b" was accepted for
  // PageSize-default above but is refused here for DefaultPageSize.
  for (const char* text : {
           "remove\tNvL043C064A1B2C",                     // no line feed
           "remove\tNvL043C064A1B2C\r\n",                 // not the identifier's shape
           "remove\t80X1\n",
           "remove\tNvL043C064A1B2C\textra\n",
           "remove NvL043C064A1B2C\n",
           "\n",
           "add\tNvL043C064A1B2C\n",
           "default\tmedia-default\n",
           "default\tmedia-default\t\n",                  // empty value
           "default\tmedia-default\ta\tb\n",
           "default\tmedia-col-default\ta\n",             // not one of the six
           "default\tDefaultResolution\t300dpi\n",
           "default\tDefaultPageSize\tA b\n",             // no PPD keyword
           "default\tDefaultPageSize\ta:b\n",
           "default\tDefaultPageSize\ta/b\n",
           "default\tmedia-default\ta\x01\n",
       }) {
    QueueRequest refused;
    EXPECT_FALSE(ReadQueueRequest(text, refused)) << text;
  }
}

TEST(QueueRequestTest, ThePpdChangesAsTheRequestSays) {
  // Both PPDs come from the same base and differ only in the label's keyword, so the result of a
  // replacement can be compared as whole text.
  const std::string with_old = AddLabelPageSize(kPpd, Label(kOld));
  const std::string with_new = AddLabelPageSize(kPpd, Label(kNew));
  const LabelPageSize added = Label(kNew);
  struct Case {
    const char* what;
    std::string ppd;
    std::string request;
    // Null for a plain removal; otherwise the label that is to be in the PPD afterwards, whose
    // keyword also takes over the defaults of a removed one.
    const LabelPageSize* added;
    // The whole PPD text. Where one default differs from the rest, replace() swaps a single line,
    // and its count is the length of the old text: 24 for "*DefaultPageRegion: 80X1", 22 for
    // "*DefaultPageSize: 80X1".
    std::string expected;
  } cases[] = {
      {"a removal moves defaults to 80X1, by keyword or media name",
       Defaulted(with_old, "custom_50x30mm_50x30mm"), std::string("remove\t") + kOld + "\n",
       nullptr, kPpd},
      {"then the request's defaults are set", Defaulted(with_old, kOld),
       std::string("remove\t") + kOld + "\ndefault\tDefaultPageRegion\t58X1\n", nullptr,
       Defaulted(kPpd, "80X1").replace(std::string(kPpd).find("*DefaultPageRegion: 80X1"), 24,
                                       "*DefaultPageRegion: 58X1")},
      {"a replacement moves them to the added label", Defaulted(with_old, kOld),
       std::string("remove\t") + kOld + "\n", &added, Defaulted(with_new, kNew)},
      {"the added label itself is not removed", with_new,
       std::string("remove\t") + kNew + "\n", &added, with_new},
      {"a keyword the PPD lacks changes nothing", kPpd, std::string("remove\t") + kOld + "\n",
       nullptr, kPpd},
      {"nor does a label already there", with_new, "", &added, with_new},
      {"a way back sets defaults exactly", Defaulted(with_new, kNew),
       std::string("remove\t") + kNew + "\ndefault\tDefaultPageSize\tcustom_50x30mm_50x30mm\n",
       nullptr,
       Defaulted(kPpd, "80X1").replace(std::string(kPpd).find("*DefaultPageSize: 80X1"), 22,
                                       "*DefaultPageSize: custom_50x30mm_50x30mm")},
  };
  for (const Case& c : cases) {
    QueueRequest request;
    ASSERT_TRUE(ReadQueueRequest(c.request, request)) << c.what;
    std::string ppd = c.ppd;
    std::vector<NamedSize> removed;
    const bool changed = ChangePpdByRequest(ppd, request, c.added, removed);
    // The return value must agree with the text: true exactly when the PPD differs from the one
    // passed in.
    EXPECT_EQ(changed, ppd != c.ppd) << c.what;
    EXPECT_EQ(ppd, c.expected) << c.what;
    // Once made, the change holds: made again it changes nothing.
    std::string again = ppd;
    std::vector<NamedSize> unused;
    // After a replacement, for example, kOld is gone and kNew is present with the defaults on it,
    // so neither step finds work. This is what lets a repeated request report no change.
    EXPECT_FALSE(ChangePpdByRequest(again, request, c.added, unused)) << c.what;
  }

  // The removed sizes as the PPD had them, for the queue's options.
  QueueRequest request;
  ASSERT_TRUE(ReadQueueRequest(std::string("remove\t") + kOld + "\nremove\t" + kNew + "\n",
                               request));
  // Only kOld is in this PPD, though the request removes both labels.
  std::string ppd = with_old;
  std::vector<NamedSize> removed;
  ChangePpdByRequest(ppd, request, nullptr, removed);
  // Both keywords are reported, found or not, so an option that names an absent size by keyword
  // can still be recognised. kOld sorts before kNew in the request's set, and the checks below
  // expect that order.
  ASSERT_EQ(removed.size(), 2u);
  EXPECT_EQ(removed[0].keyword, kOld);
  EXPECT_TRUE(removed[0].has_dimension);
  EXPECT_EQ(removed[0].width_pt, 141.73);
  EXPECT_EQ(removed[0].length_pt, 85.04);
  EXPECT_EQ(removed[1].keyword, kNew);  // not in the PPD: by keyword only
  EXPECT_FALSE(removed[1].has_dimension);
}

// One rule for what a queue's option selects, as the server reads it: a
// keyword its own page size, a media name the first page size of its
// dimensions in the PPD's order. Only an option that selects the removed
// size moves; one that selects a same-size label before it, or a built-in
// size of those dimensions, stays.
TEST(QueueRequestTest, TheQueuesOptionsThatSelectARemovedSizeMove) {
  // The removed size is handed over directly: no request in the table holds a remove line, so the
  // moves expected below come from this list and not from request.removed.
  const std::vector<NamedSize> removed = {{kOld, true, 141.73, 85.04}};
  const NamedSize old_size = removed[0];
  // 80X1 shares the length 85.04 but not the width, so old_size is the first match for 50 x 30 mm
  // and the media name selects it.
  const std::vector<NamedSize> alone = {{"80X1", true, 226.77, 85.04}, old_size};
  // Here another label of the same dimensions comes first, so the media name selects that one and
  // only the keyword kOld still means the removed size.
  const std::vector<NamedSize> after_twin = {{"NvL043C064A1B2E", true, 141.73, 85.04}, old_size};
  const std::vector<NamedSize> after_built_in = {{"50X1", true, 141.73, 85.04}, old_size};
  using Changes = OptionChanges;
  const struct {
    const char* what;
    // The PPD's sizes in its order, with the removed one still among them; without it there would
    // be no telling which size a media name selected.
    std::vector<NamedSize> sizes;
    ServerDefaults current;
    std::string request;
    // Empty when no label takes the removed one's place; an affected option is then dropped
    // instead of moved.
    std::string added_id;
    // Holds only the options that differ from the current ones: a string sets the option, nullopt
    // drops it, and an empty map means nothing to change. A request's value wins over a move, so
    // media-default at kOld ends as the requested media name and not as kNew.
    Changes expected;
  } cases[] = {
      {"dropped on a removal, by keyword or media name", alone,
       {{"media-default", "custom_50x30mm_50x30mm"}, {"PageSize-default", kOld}}, "", "",
       {{"media-default", std::nullopt}, {"PageSize-default", std::nullopt}}},
      {"moved on a replacement", alone,
       {{"media-default", "om_x_50x30mm"}, {"PageSize-default", "58X1"}}, "", kNew,
       {{"media-default", kNew}}},
      {"a same-size label before it keeps the media name", after_twin,
       {{"media-default", "custom_50x30mm_50x30mm"}, {"PageSize-default", kOld}}, "", "",
       {{"PageSize-default", std::nullopt}}},
      {"so does a built-in size of those dimensions", after_built_in,
       {{"media-default", "custom_50x30mm_50x30mm"}}, "", kNew, {}},
      {"others stay", alone, {{"media-default", "custom_50x31mm_50x31mm"}}, "", kNew, {}},
      {"none set, none changed", alone, {}, "", kNew, {}},
      {"the request's value comes last", alone, {{"media-default", kOld}},
       "default\tmedia-default\tcustom_50x30mm_50x30mm\n", kNew,
       {{"media-default", "custom_50x30mm_50x30mm"}}},
      {"a value as it is changes nothing", alone, {{"PageSize-default", "58X1"}},
       "default\tPageSize-default\t58X1\n", "", {}},
      {"an option the queue lacks is set", alone, {}, "default\tPageSize-default\t58X1\n", "",
       {{"PageSize-default", "58X1"}}},
      {"the PPD's defaults are not the queue's options", alone, {},
       "default\tDefaultPageSize\t58X1\n", "", {}},
  };
  for (const auto& c : cases) {
    QueueRequest request;
    ASSERT_TRUE(ReadQueueRequest(c.request, request)) << c.what;
    // The plan is worked out from its arguments alone here, so no print server is started for
    // these cases.
    EXPECT_EQ(PlanServerDefaults(c.current, request, removed, c.sizes, c.added_id), c.expected)
        << c.what;
  }
}

}  // namespace
