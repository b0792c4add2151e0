/*
 * Parses the tab-separated request text, then works out from it the edited PPD text and the
 * changes to the server's options; it works on strings and maps and hands nothing to the queue
 * itself. ReadQueueRequest fills the request, ChangePpdByRequest edits the PPD and yields the
 * removed sizes, and PlanServerDefaults matches the current options against those. The page sizes
 * given to PlanServerDefaults must be read before the PPD is edited, because a removed size can't
 * be matched afterwards.
 */
#include "queue_request.h"

#include <algorithm>
#include <iterator>

#include "custom_tape.h"
#include "handed_labels.h"

namespace {

template <size_t N>
bool IsOneOf(const std::string& word, const char* const (&words)[N]) {
  return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

// A PPD option keyword: printable ASCII without ":" (it would end the
// keyword) and "/" (it would start a translation).
bool IsPpdKeyword(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    // Bytes above 0x7F fail whether char is signed (negative, so below the space) or unsigned
    // (above "~").
    if (c <= ' ' || c > '~' || c == ':' || c == '/') return false;
  }
  return true;
}

// An option value: no control bytes.
bool IsOptionValue(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    // Without the cast, UTF-8 bytes would be negative where char is signed and be refused as
    // control bytes.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < ' ' || byte == 0x7F) return false;
  }
  return true;
}

// The longest value an IPP keyword or name may have.
constexpr size_t kValueMax = 255;

bool ReadLine(const std::string& line, QueueRequest& request) {
  const std::vector<std::string> f = TabFields(line);
  if (f[0] == "remove" && f.size() == 2 && IsLabelIdentifier(f[1])) {
    request.removed.insert(f[1]);
    return true;
  }
  if (f[0] != "default" || f.size() != 3 || f[2].size() > kValueMax) return false;
  // The attribute picks the rule: "a:b" passes for media-default but fails for DefaultPageSize.
  const bool valid = IsOneOf(f[1], kServerDefaults)  ? IsOptionValue(f[2])
                     : IsOneOf(f[1], kPpdDefaults)   ? IsPpdKeyword(f[2])
                                                     : false;
  if (valid) request.defaults.emplace_back(f[1], f[2]);
  return valid;
}

}  // namespace

// Empty text is a valid request for nothing. On false, items from earlier lines are still in
// request.
bool ReadQueueRequest(const std::string& text, QueueRequest& request) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos || !ReadLine(text.substr(start, end - start), request)) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

bool ChangePpdByRequest(std::string& ppd, const QueueRequest& request, const LabelPageSize* added,
                        std::vector<NamedSize>& removed) {
  std::set<std::string> keywords = request.removed;
  // A label both removed and added is a replacement; left in the set, its new entry would be taken
  // out again below.
  if (added != nullptr) keywords.erase(added->keyword);
  // Every removed keyword, for the server's options; with its dimensions
  // when the PPD has them, before they go.
  const std::vector<NamedSize> found = NamedSizes(ppd, keywords);
  removed.clear();
  for (const std::string& keyword : keywords) {
    const auto size = std::find_if(found.begin(), found.end(),
                                   [&](const NamedSize& s) { return s.keyword == keyword; });
    removed.push_back(size != found.end() ? *size : NamedSize{keyword});
  }

  const std::string before = ppd;
  // The added label goes in first, so that the removal finds it as successor; the request's
  // defaults come last and override that move.
  if (added != nullptr) PutLabelPageSize(ppd, *added);
  RemoveLabelPageSizesAndNames(ppd, keywords, added != nullptr ? added->keyword : "");
  for (const auto& [attribute, value] : request.defaults) {
    if (IsOneOf(attribute, kPpdDefaults)) SetPpdDefault(ppd, attribute, value);
  }
  return ppd != before;
}

OptionChanges PlanServerDefaults(const ServerDefaults& current, const QueueRequest& request,
                                 const std::vector<NamedSize>& removed,
                                 const std::vector<NamedSize>& sizes_before,
                                 const std::string& added_id) {
  std::set<std::string> keywords;
  for (const NamedSize& size : removed) keywords.insert(size.keyword);
  OptionChanges wanted;
  for (const auto& [attribute, value] : current) {
    if (!SelectsAnyOf(value, sizes_before, keywords)) continue;
    wanted[attribute] = added_id.empty() ? std::nullopt : std::optional<std::string>(added_id);
  }
  for (const auto& [attribute, value] : request.defaults) {
    if (IsOneOf(attribute, kServerDefaults)) wanted[attribute] = value;
  }
  OptionChanges changes;
  for (const auto& [attribute, value] : wanted) {
    const auto now = current.find(attribute);
    const std::optional<std::string> was =
        now != current.end() ? std::optional<std::string>(now->second) : std::nullopt;
    // With media-default at L1, removing L1 and adding L2 plans L2, but a request line setting L1
    // restores the current value, so no change is listed.
    if (value != was) changes[attribute] = value;
  }
  return changes;
}
