// A label change and its way back, each one request, against a private
// print server: one PPD hand-back at most, one change of the queue's options
// at most, and a failure that leaves the queue as it was.
#include "request_change.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "machine_needs.h"
#include "ppd_page_sizes.h"
#include "private_cupsd.h"
#include "run_program.h"

namespace {

const char kA[] = "NvL0320A0C8012C";
const char kB[] = "NvL03C1900F0190";

// 50 x 30 mm and 60 x 40 mm.
LabelPageSize LabelA() { return {kA, "A", "141.73", "85.04", {"4.25", "4.25", "137.48", "80.79"}, 30}; }
LabelPageSize LabelB() {
  return {kB, "B", "170.08", "113.39", {"4.25", "4.25", "165.83", "109.14"}, 40};
}

class RequestChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CanRunPrivateCupsd());
    cupsd = std::make_unique<PrivateCupsd>(LABELS_PPD_PATH);
    ASSERT_TRUE(cupsd->Started()) << cupsd->Error();
    cupsSetServer(cupsd->Server().c_str());
    queue = std::make_unique<CupsQueue>("labels");
    ASSERT_TRUE(queue->Open().ok());
  }
  void TearDown() override { cupsSetServer(nullptr); }

  Status Change(const std::string& text, const LabelPageSize* added,
                const std::function<Status(const OptionChanges&)>& set_options = nullptr) const {
    QueueRequest request;
    EXPECT_TRUE(ReadQueueRequest(text, request)) << text;
    return ChangeQueueByRequest(*queue, request, added, set_options);
  }

  int QueueChanges() const { return cupsd->QueueChangeRequests(); }

  void SetOptions(const std::vector<std::string>& options) const {
    std::vector<std::string> argv = {"lpadmin", "-p", "labels"};
    for (const std::string& option : options) argv.insert(argv.end(), {"-o", option});
    RunResult set = RunProgram("/usr/sbin/lpadmin", argv, {{"CUPS_SERVER", cupsd->Server()}});
    ASSERT_EQ(set.status, 0) << set.err;
  }

  // Every media-default and PageSize-default the server lists, in order:
  // the queue's own, then the one it takes from the PPD.
  std::vector<std::pair<std::string, std::string>> ListedDefaults() const {
    static const char* const kNames[] = {"media-default", "PageSize-default"};
    http_t* http = httpConnect2("localhost", std::stoi(cupsd->Server().substr(10)), nullptr,
                                AF_INET, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    EXPECT_NE(http, nullptr);
    if (http == nullptr) return {};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 "ipp://localhost/printers/labels");
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                  nullptr, kNames);
    ipp_t* answer = cupsDoRequest(http, request, "/");
    std::vector<std::pair<std::string, std::string>> listed;
    for (ipp_attribute_t* a = ippFirstAttribute(answer); a != nullptr; a = ippNextAttribute(answer)) {
      const char* name = ippGetName(a);
      const char* value = ippGetString(a, 0, nullptr);
      if (name != nullptr && value != nullptr && std::string(name) != "attributes-charset" &&
          std::string(name) != "attributes-natural-language") {
        listed.emplace_back(name, value);
      }
    }
    ippDelete(answer);
    httpClose(http);
    return listed;
  }

  std::unique_ptr<PrivateCupsd> cupsd;
  std::unique_ptr<CupsQueue> queue;
};

TEST_F(RequestChangeTest, AReplacementAndItsWayBackAreOneHandBackAndOneOptionChangeEach) {
  const LabelPageSize a = LabelA(), b = LabelB();
  // Label A as the PPD's default; the queue's own options name it by its
  // media name and its keyword.
  int requests = QueueChanges();
  ASSERT_TRUE(Change("default\tDefaultPageSize\t" + std::string(kA) + "\n", &a).ok());
  EXPECT_EQ(QueueChanges(), requests + 1);
  SetOptions({"media-default=custom_50x30mm_50x30mm", "PageSize-default=" + std::string(kA)});
  const std::string before = cupsd->FetchPpd("labels");
  const auto listed_before = ListedDefaults();
  ASSERT_EQ(listed_before.size(), 3u);  // two of the queue's own, one from the PPD

  requests = QueueChanges();
  Status status = Change("remove\t" + std::string(kA) + "\n", &b);
  ASSERT_TRUE(status.ok()) << status.text();
  EXPECT_EQ(QueueChanges(), requests + 2);
  const std::string replaced = cupsd->FetchPpd("labels");
  EXPECT_TRUE(HasLabelPageSize(replaced, b));
  EXPECT_EQ(LabelKeywords(replaced), std::set<std::string>{kB});
  EXPECT_EQ(PpdDefault(replaced, "DefaultPageSize"), kB);
  std::map<std::string, std::string> own;
  ASSERT_TRUE(queue->ReadOwnDefaults(own).ok());
  EXPECT_EQ(own, (std::map<std::string, std::string>{{"media-default", kB},
                                                     {"PageSize-default", kB}}));

  // The way back: the old label in, the new one out, the options as they
  // were; then exactly the queue of before.
  const std::string back = "remove\t" + std::string(kB) +
                           "\ndefault\tmedia-default\tcustom_50x30mm_50x30mm\n"
                           "default\tPageSize-default\t" + kA + "\n";
  requests = QueueChanges();
  status = Change(back, &a);
  ASSERT_TRUE(status.ok()) << status.text();
  EXPECT_EQ(QueueChanges(), requests + 2);
  EXPECT_EQ(cupsd->FetchPpd("labels"), before);
  EXPECT_EQ(ListedDefaults(), listed_before);

  // Made again, it finds nothing to change and sends nothing.
  requests = QueueChanges();
  ASSERT_TRUE(Change(back, &a).ok());
  EXPECT_EQ(QueueChanges(), requests);
}

TEST_F(RequestChangeTest, OptionsAloneLeaveThePpdAloneAndARemovalDropsThose) {
  const LabelPageSize a = LabelA();
  ASSERT_TRUE(Change("", &a).ok());
  const std::string before = cupsd->FetchPpd("labels");
  int requests = QueueChanges();
  ASSERT_TRUE(Change("default\tmedia-default\tcustom_50x30mm_50x30mm\n", nullptr).ok());
  EXPECT_EQ(QueueChanges(), requests + 1);
  EXPECT_EQ(cupsd->FetchPpd("labels"), before);

  // PPD defaults alone, set apart from each other: one hand-back.
  requests = QueueChanges();
  const Status apart =
      Change("default\tDefaultPageSize\t58X1\ndefault\tDefaultPageRegion\t76X1\n", nullptr);
  ASSERT_TRUE(apart.ok()) << apart.text();
  EXPECT_EQ(QueueChanges(), requests + 1);
  const std::string apart_ppd = cupsd->FetchPpd("labels");
  EXPECT_EQ(PpdDefault(apart_ppd, "DefaultPageSize"), "58X1");
  EXPECT_EQ(PpdDefault(apart_ppd, "DefaultPageRegion"), "76X1");

  // Removed by its media name, the option goes, as "lpadmin -R" would.
  requests = QueueChanges();
  ASSERT_TRUE(Change("remove\t" + std::string(kA) + "\n", nullptr).ok());
  EXPECT_EQ(QueueChanges(), requests + 2);
  const auto listed = ListedDefaults();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0], (std::pair<std::string, std::string>{"media-default",
                                                            "custom_58x100mm_58x100mm"}));
}

// The options' change refused after the PPD went back: the PPD of before
// returns, with a hand-back of its own.
TEST_F(RequestChangeTest, AFailedOptionChangeBringsThePpdBack) {
  const LabelPageSize a = LabelA();
  ASSERT_TRUE(Change("", &a).ok());
  SetOptions({"PageSize-default=" + std::string(kA)});
  const std::string before = cupsd->FetchPpd("labels");
  const auto listed_before = ListedDefaults();

  const int requests = QueueChanges();
  OptionChanges asked;
  const Status status =
      Change("remove\t" + std::string(kA) + "\n", nullptr, [&](const OptionChanges& changes) {
        asked = changes;
        return Status::Failed(kQueueFailed, "cannot change the queue's default options: refused");
      });
  EXPECT_EQ(status.text(), "cannot change the queue's default options: refused");
  EXPECT_EQ(asked, (OptionChanges{{"PageSize-default", std::nullopt}}));
  EXPECT_EQ(QueueChanges(), requests + 2);
  EXPECT_EQ(cupsd->FetchPpd("labels"), before);
  EXPECT_EQ(ListedDefaults(), listed_before);

  // Without a hand-back there is no PPD to bring back.
  const Status options_only = Change("default\tPageSize-default\t58X1\n", nullptr,
                                     [](const OptionChanges&) {
                                       return Status::Failed(kQueueFailed, "refused");
                                     });
  EXPECT_EQ(options_only.text(), "refused");
  EXPECT_EQ(QueueChanges(), requests + 2);
}

}  // namespace
