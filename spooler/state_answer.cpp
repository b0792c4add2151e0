/*
 * Reads the question about a queue's labels and writes the answer as tab-separated lines.
 * StateAnswer first gives each label's state from an index of the PPD, then gathers the defaults
 * that are set, the queue's own before the PPD's, and reports those that select an asked label.
 * StateAnswerWithout writes the same form when there is no PPD to look in.
 */
#include "state_answer.h"

#include <cstdlib>
#include <iterator>
#include <unordered_map>

#include "queue_sync.h"
#include "numbers.h"

namespace {

const char kNeedPpdLine[] = "need\tppd\n";

// Each label as defaults may name it: by its keyword, with the dimensions
// the PPD gives it and those an addition would give it (the same, unless
// the queue shows it otherwise).
std::vector<NamedSize> SizesOf(const std::string& ppd, const std::vector<HandedLabel>& labels) {
  std::set<std::string> keywords;
  for (const HandedLabel& label : labels) keywords.insert(label.id);
  std::unordered_map<std::string, NamedSize> shown;
  // emplace keeps the first entry when a keyword comes twice.
  for (const NamedSize& size : NamedSizes(ppd, keywords)) shown.emplace(size.keyword, size);
  std::vector<NamedSize> sizes;
  for (const HandedLabel& label : labels) {
    const auto found = shown.find(label.id);
    // A label the PPD holds goes in twice, with the PPD's dimensions ahead of the driver's, so a
    // default can match either.
    if (found != shown.end()) sizes.push_back(found->second);
    const LabelPageSize page = PageSizeOf(label);
    NamedSize own{label.id, true, ReadLeadingDecimal(page.width.c_str()),
                  ReadLeadingDecimal(page.length.c_str())};
    sizes.push_back(own);
  }
  return sizes;
}

}  // namespace

bool ReadStateQuestion(const std::string& text, StateQuestion& question) {
  // The line is 9 bytes without its terminating zero: when the text opens with it, the labels
  // start at offset 9, otherwise at 0. A shorter text compares unequal.
  const size_t skip = text.compare(0, sizeof kNeedPpdLine - 1, kNeedPpdLine) == 0
                          ? sizeof kNeedPpdLine - 1
                          : 0;
  question.need_ppd = skip != 0;
  return ReadHandedLabels(text.substr(skip), question.labels);
}

std::string StateAnswer(const std::string& ppd, const ServerDefaults& own,
                        const std::vector<HandedLabel>& labels) {
  std::string answer = "queue\tok\n";
  const PpdSizeIndex index(ppd);
  const std::set<std::string>& present = index.label_keywords();
  for (const HandedLabel& label : labels) {
    // The figures are tested before the keyword, since an entry that is present may still differ.
    const char* state = QueueShows(index, label)        ? "yes"
                        : present.count(label.id) != 0 ? "no"
                                                        : "absent";
    answer += "label\t" + label.id + "\t" + state + "\n";
  }
  std::vector<std::pair<std::string, std::string>> defaults;
  // Walking the fixed list instead of own sets the order of the lines and leaves out options not
  // on it.
  for (const char* attribute : kServerDefaults) {
    const auto found = own.find(attribute);
    if (found != own.end()) defaults.emplace_back(attribute, found->second);
  }
  for (const char* main : kPpdDefaults) {
    const std::string value = PpdDefault(ppd, main);
    if (!value.empty()) defaults.emplace_back(main, value);
  }
  // The page size a default selects, as the server reads it; for one the
  // PPD lacks, the label it would select once there.
  const std::vector<NamedSize> in_order = PageSizesInOrder(ppd);
  const std::vector<NamedSize> sizes = SizesOf(ppd, labels);
  std::set<std::string> asked;
  for (const HandedLabel& label : labels) asked.insert(label.id);
  for (const auto& [attribute, value] : defaults) {
    // The PPD's sizes come first: a default that selects one of them which was not asked about
    // gets no line, even if a label would match it too.
    const NamedSize* named = NamesAnyOf(value, in_order);
    if (named == nullptr) named = NamesAnyOf(value, sizes);
    if (named != nullptr && asked.count(named->keyword) != 0) {
      answer += "default\t" + attribute + "\t" + value + "\t" + named->keyword + "\n";
    }
  }
  return answer;
}

std::string StateAnswerWithout(const std::string& queue_state,
                               const std::vector<HandedLabel>& labels) {
  std::string answer = "queue\t" + queue_state + "\n";
  // Without a server the answer is the queue line alone.
  if (queue_state == "none") return answer;
  for (const HandedLabel& label : labels) answer += "label\t" + label.id + "\tabsent\n";
  return answer;
}
