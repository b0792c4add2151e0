// The whole request for a queue that the paper size tool hands over on the
// program's standard input when the environment holds NV_LABEL_REQUEST=1:
// one line per item, tab-separated, each ending with a line feed.
//
//   remove\t<identifier>            take that label's page size out
//   default\t<attribute>\t<value>   then set that default to exactly value
//
// The attribute is one of the queue's server-side options
// (kServerDefaults, as "lpadmin -o" sets them) or one of the PPD's default
// size lines (kPpdDefaults). A change and its way back each go to the
// queue as one request: one PPD hand-back, at most one change of options.
#ifndef QUEUE_REQUEST_H
#define QUEUE_REQUEST_H

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "media_names.h"
#include "ppd_page_sizes.h"

inline constexpr const char* kServerDefaults[] = {"media-default", "PageSize-default"};
inline constexpr const char* kPpdDefaults[] = {"DefaultPageSize", "DefaultPageRegion",
                                               "DefaultImageableArea", "DefaultPaperDimension"};

struct QueueRequest {
  std::set<std::string> removed;  // keywords to take out
  // Attribute and value, in the order given: a later line for the same
  // attribute wins.
  std::vector<std::pair<std::string, std::string>> defaults;
};

// Reads the request. False at the first line that is not one of the forms:
// a missing line feed, an unknown word or attribute, an identifier of the
// wrong shape, an empty value, a value that a PPD keyword (for a PPD
// default) or an option (control bytes) cannot hold.
bool ReadQueueRequest(const std::string& text, QueueRequest& request);

// The request's change of a PPD: the added label's page size goes in
// (added may be nullptr: a removal), replacing an entry of its keyword; the
// removed keywords' entries and constraints go out. A default line naming a
// removed size, by its keyword or its media name, moves to the added label,
// or without one to kDeletedLabelMediaSize (param_table.h) or the first
// size left. Then the request's PPD defaults are set. removed gets each
// removed keyword, with the dimensions the PPD gave it. Returns whether the
// PPD changed.
bool ChangePpdByRequest(std::string& ppd, const QueueRequest& request, const LabelPageSize* added,
                        std::vector<NamedSize>& removed);

// The queue's own server-side options, by attribute; an option the queue
// does not set is absent.
using ServerDefaults = std::map<std::string, std::string>;

// Changes of those options: attribute and its new value, or nullopt to drop
// the option.
using OptionChanges = std::map<std::string, std::optional<std::string>>;

// What the request changes in the queue's options. An option that selects
// a removed size as the server reads it (SelectsAnyOf over sizes_before,
// the page sizes of the PPD before the change) moves to added_id, or
// without one is dropped; one that selects another label or a built-in
// size of the same dimensions stays. Then the request's own values apply.
// Options that would stay as they are do not appear.
OptionChanges PlanServerDefaults(const ServerDefaults& current, const QueueRequest& request,
                                 const std::vector<NamedSize>& removed,
                                 const std::vector<NamedSize>& sizes_before,
                                 const std::string& added_id);

#endif
