// nvsizetoolcups: the spooler-side companion that the paper size tool starts
// for every removal and addition of a custom label. It keeps the page sizes
// of the CUPS queue named by -P in step with the driver's custom labels.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <cerrno>
#include <unistd.h>

#include "cups_api.h"
#include "cups_queue.h"
#include "exact_geometry.h"
#include "custom_tape.h"
#include "label_geometry.h"
#include "ppd_page_sizes.h"
#include "queue_change.h"
#include "queue_lock.h"
#include "queue_sync.h"
#include "server_configured.h"
#include "handed_labels.h"
#include "status.h"
#include "sibling_environment.h"
#include "spooler_request.h"

namespace {

int Fail(const SpoolerRequest& request, const std::string& reason) {
  std::fprintf(stderr, "nvsizetoolcups: queue '%s': %s\n", request.queue.c_str(), reason.c_str());
  return 1;
}

// The exact millimetres from the paper size tool, when they agree with the
// whole millimetres of the argument list; else the list's own figures.
LabelGeometry PageGeometry(const SpoolerRequest& request) {
  LabelGeometry exact = request.geometry;
  if (ReadExactGeometry(std::getenv(kExactGeometryVariable), exact) &&
      std::trunc(exact.width_mm) == request.geometry.width_mm &&
      std::trunc(exact.length_mm) == request.geometry.length_mm) {
    return exact;
  }
  return request.geometry;
}

// The identifier the paper size tool found for the label it removes, when
// it passed one: the name alone may no longer match what the PPD shows.
std::string RemovedIdentifier() {
  const char* id = std::getenv(kLabelIdVariable);
  return id != nullptr && IsLabelIdentifier(id) ? id : "";
}

// The paper size tool passes an empty identifier when the driver has no
// label of that name (as before every addition of a new one): there is
// nothing of the driver's to remove from the queue.
bool NothingToRemove() {
  const char* id = std::getenv(kLabelIdVariable);
  return id != nullptr && *id == '\0';
}

// The label that takes the removed one's place, when the paper size tool
// names one: defaults move to it.
std::string Successor() {
  const char* id = std::getenv(kSuccessorIdVariable);
  return id != nullptr && IsLabelIdentifier(id) ? id : "";
}

Status Remove(CupsQueue& queue, const SpoolerRequest& request) {
  const std::string id = RemovedIdentifier();
  const std::string successor = Successor();
  std::set<std::string> keywords;
  if (!id.empty()) keywords.insert(id);
  PpdChange change;
  change.apply = [&](std::string& ppd) {
    if (id.empty()) keywords = LabelKeywordsNamed(ppd, request.name);
    return RemoveLabelPageSizes(ppd, keywords, successor);
  };
  change.holds = [&](const std::string& ppd) {
    std::string copy = ppd;
    return !RemoveLabelPageSizes(copy, keywords);
  };
  Status status = ChangeQueuePpd(queue, change);
  // A queue without a PPD has no page size to remove.
  if (status.code() == kNoPpd) status = Status::Ok();
  if (!status.ok() || keywords.empty()) return status;
  return queue.MoveDefaultsNaming(keywords, successor);
}

Status Add(CupsQueue& queue, const SpoolerRequest& request) {
  const LabelGeometry geometry = PageGeometry(request);
  const auto dimension = PaperDimensionFigures(geometry);
  LabelPageSize size;
  size.keyword = request.id;
  size.name = request.name;
  size.width = dimension[0];
  size.length = dimension[1];
  size.area = ImageableAreaFigures(geometry);
  size.length_mm = static_cast<int>(request.geometry.length_mm);
  PpdChange change;
  change.apply = [&](std::string& ppd) {
    ppd = AddLabelPageSize(ppd, size);
    return true;
  };
  change.holds = [&](const std::string& ppd) { return HasLabelPageSize(ppd, size); };
  return ChangeQueuePpd(queue, change);
}

// The driver's labels on standard input, for -list and -sync.
bool ReadInputLabels(std::vector<HandedLabel>& labels) {
  std::string text;
  char block[65536];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, block, sizeof block);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.append(block, static_cast<size_t>(got));
  }
  return ReadHandedLabels(text, labels);
}

// One line per label: whether the queue shows it as the driver has it.
Status List(CupsQueue& queue, const std::vector<HandedLabel>& labels) {
  std::string ppd;
  Status status = queue.FetchPpd(ppd);
  // A queue without a PPD has no page size at all.
  if (status.code() == kNoPpd) ppd.clear();
  else if (!status.ok()) return status;
  for (const HandedLabel& label : labels) {
    std::puts(!ppd.empty() && QueueShows(ppd, label) ? "yes" : "no");
  }
  return Status::Ok();
}

// Makes the queue's custom page sizes exactly the labels, in one change of
// its PPD, and says what changed, a line each.
Status Sync(CupsQueue& queue, const std::vector<HandedLabel>& labels) {
  SyncChanges changes;
  PpdChange change;
  change.apply = [&](std::string& ppd) {
    changes = PlanSync(ppd, labels);
    if (changes.empty()) return false;
    ApplySync(ppd, changes);
    return true;
  };
  change.holds = [&](const std::string& ppd) { return PlanSync(ppd, labels).empty(); };
  Status status = ChangeQueuePpd(queue, change);
  if (!status.ok()) return status;
  const char* name = queue.name().c_str();
  for (const HandedLabel& label : changes.added) {
    std::printf("Added '%s' (%s) to queue %s\n", Printable(label.name).c_str(), label.id.c_str(),
                name);
  }
  for (const HandedLabel& label : changes.corrected) {
    std::printf("Corrected '%s' (%s) in queue %s\n", Printable(label.name).c_str(),
                label.id.c_str(), name);
  }
  for (const std::string& keyword : changes.removed) {
    std::printf("Removed %s from queue %s\n", keyword.c_str(), name);
  }
  if (changes.removed.empty()) return Status::Ok();
  return queue.MoveDefaultsNaming(changes.removed);
}

}  // namespace

int main(int argc, char** argv) {
  SpoolerRequest request;
  if (!ReadSpoolerRequest(argc, argv, request)) {
    std::fprintf(stderr,
                 "nvsizetoolcups: expected -P printer -d label -show 1, or -P printer -n label -w "
                 "width -h length -l left -t top -r right -b bottom -g gap -S type -m mark -o "
                 "offset -specid id -show 1, or -P printer -list|-sync with labels on standard "
                 "input\n");
    return 2;
  }
  std::vector<HandedLabel> labels;
  const bool listing = request.mode == SpoolerRequest::kList;
  if ((listing || request.mode == SpoolerRequest::kSync) && !ReadInputLabels(labels)) {
    return Fail(request, "the labels on standard input do not read");
  }
  if (request.mode == SpoolerRequest::kRemove && NothingToRemove()) return 0;
  // No print server at all: no queue to keep in step. A server that is
  // configured but cannot be reached stays a failure.
  std::string unloaded;
  const CupsApi* cups = LoadCupsApi(unloaded);
  if (cups == nullptr) return Fail(request, unloaded);
  if (!CupsServerConfigured(*cups)) {
    std::fprintf(stderr,
                 "nvsizetoolcups: no CUPS server is configured; queue '%s' is left alone\n",
                 Printable(request.queue).c_str());
    // The paper size tool shows "-" for what no queue can tell.
    if (listing) {
      for (size_t i = 0; i < labels.size(); ++i) std::puts("-");
    }
    return 0;
  }
  CupsQueue queue(request.queue);
  Status status = queue.Open();
  // A removal runs before every addition: a queue that CUPS does not know
  // holds no label to remove.
  if (status.code() == kUnknownQueue && request.mode == SpoolerRequest::kRemove) return 0;
  if (!status.ok()) return Fail(request, status.text());
  if (listing) {
    status = List(queue, labels);
    return status.ok() ? 0 : Fail(request, status.text());
  }

  // From the first fetch to the last hand-back, no other run of the kit
  // changes this queue.
  QueueLock lock;
  status = lock.Acquire(queue.server(), queue.name());
  if (!status.ok()) return Fail(request, status.text());
  switch (request.mode) {
    case SpoolerRequest::kAdd: status = Add(queue, request); break;
    case SpoolerRequest::kRemove: status = Remove(queue, request); break;
    default: status = Sync(queue, labels); break;
  }
  return status.ok() ? 0 : Fail(request, status.text());
}
