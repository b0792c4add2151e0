// nvsizetoolcups: the spooler-side companion that the paper size tool starts
// for every removal and addition of a custom label. It keeps the page sizes
// of the CUPS queue named by -P in step with the driver's custom labels.
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <cerrno>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "cups_api.h"
#include "cups_queue.h"
#include "exact_geometry.h"
#include "custom_tape.h"
#include "label_geometry.h"
#include "ppd_page_sizes.h"
#include "queue_change.h"
#include "queue_lock.h"
#include "queue_request.h"
#include "queue_sync.h"
#include "request_change.h"
#include "request_session.h"
#include "server_configured.h"
#include "handed_labels.h"
#include "state_answer.h"
#include "status.h"
#include "sibling_environment.h"
#include "spooler_request.h"

namespace {

int Fail(const SpoolerRequest& request, const std::string& reason) {
  std::fprintf(stderr, "nvsizetoolcups: queue '%s': %s\n", request.queue.c_str(), reason.c_str());
  return 1;
}

// The way back of a change that finds nothing of it in the queue: said, and
// done.
int NothingToTakeBack(const SpoolerRequest& request, const Status& status) {
  std::fprintf(stderr, "nvsizetoolcups: queue '%s': %s; nothing to take back there\n",
               Printable(request.queue).c_str(), status.text().c_str());
  return 0;
}

// A change that failed: one that was sent may be held by the queue all the
// same, which its caller must know to take it back.
int FailChange(const SpoolerRequest& request, const Status& status) {
  if (status.code() != kOutcomeUnknown) return Fail(request, status.text());
  Fail(request, status.text() + "; the queue may hold the change");
  return kSpoolerOutcomeUnknown;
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
  std::vector<NamedSize> sizes_before;
  PpdChange change;
  change.apply = [&](std::string& ppd) {
    if (id.empty()) keywords = LabelKeywordsNamed(ppd, request.name);
    sizes_before = PageSizesInOrder(ppd);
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
  return queue.MoveDefaultsNaming(keywords, sizes_before, successor);
}

// The page size the addition's argument list (and the exact geometry) give.
LabelPageSize RequestedPageSize(const SpoolerRequest& request) {
  return PageSizeOf(request.id, request.name, PageGeometry(request));
}

Status Add(CupsQueue& queue, const SpoolerRequest& request) {
  const LabelPageSize size = RequestedPageSize(request);
  PpdChange change;
  change.apply = [&](std::string& ppd) {
    ppd = AddLabelPageSize(ppd, size);
    return true;
  };
  change.holds = [&](const std::string& ppd) { return HasLabelPageSize(ppd, size); };
  return ChangeQueuePpd(queue, change);
}

// Whether the paper size tool hands over the whole request on standard
// input.
bool ByRequest() {
  const char* value = std::getenv(kLabelRequestVariable);
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// Standard input to its end; false with the system's reason in error.
bool ReadStandardInput(std::string& text, int& error) {
  char block[65536];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, block, sizeof block);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    text.append(block, static_cast<size_t>(got));
  }
}

// Writes the text to standard output, flushed: the paper size tool reads
// it, and a short answer must not pass for a whole one. Returns 0, or the
// system's reason for the failure.
int Print(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
      std::fflush(stdout) != 0) {
    return errno != 0 ? errno : EIO;
  }
  return 0;
}

// One line per label: whether the queue shows it as the driver has it;
// then one per custom page size that no label handed or kept has.
Status List(CupsQueue& queue, const std::vector<HandedLabel>& labels,
            const std::set<std::string>& kept, std::string& answer) {
  std::string ppd;
  Status status = queue.FetchPpd(ppd);
  // A queue without a PPD has no page size at all.
  if (status.code() == kNoPpd) ppd.clear();
  else if (!status.ok()) return status;
  const PpdSizeIndex index(ppd);
  for (const HandedLabel& label : labels) {
    answer += !ppd.empty() && QueueShows(index, label) ? "yes\n" : "no\n";
  }
  // What a sync would remove: entries no installed model has a label for.
  std::set<std::string> only = index.label_keywords();
  for (const HandedLabel& label : labels) only.erase(label.id);
  for (const std::string& id : kept) only.erase(id);
  for (const ShownPageSize& shown : ShownPageSizes(ppd, only)) {
    QueueOnlySize size;
    size.id = shown.keyword;
    size.name = shown.name;
    size.has_geometry = shown.has_dimension && shown.has_area;
    size.geometry.width_mm = shown.width_mm;
    size.geometry.length_mm = shown.length_mm;
    size.geometry.top_mm = shown.top_mm;
    size.geometry.bottom_mm = shown.bottom_mm;
    size.geometry.left_mm = shown.left_mm;
    size.geometry.right_mm = shown.right_mm;
    answer += QueueOnlyLine(size);
  }
  return Status::Ok();
}

// Makes the queue's custom page sizes exactly the labels, in one change of
// its PPD, and says what changed, a line each.
Status Sync(CupsQueue& queue, const std::vector<HandedLabel>& labels,
            const std::set<std::string>& kept) {
  SyncChanges changes;
  std::vector<NamedSize> sizes_before;
  PpdChange change;
  change.apply = [&](std::string& ppd) {
    sizes_before = PageSizesInOrder(ppd);
    changes = PlanSync(ppd, labels, kept);
    if (changes.empty()) return false;
    ApplySync(ppd, changes);
    return true;
  };
  change.holds = [&](const std::string& ppd) { return PlanSync(ppd, labels, kept).empty(); };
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
  return queue.MoveDefaultsNaming(changes.removed, sizes_before);
}

// What the queue holds of the asked labels, as state_answer.h words it.
// ppd gets the PPD it was told from ("" for a queue without one).
// own gets the queue's own defaults it was told from (none without a PPD):
// those Open read unless another run of the kit may have changed them
// since (opened_defaults_hold false).
Status State(CupsQueue& queue, const StateQuestion& question, bool opened_defaults_hold,
             std::string& answer, std::string& ppd, ServerDefaults& own) {
  own.clear();
  Status status = queue.FetchPpd(ppd);
  if (status.code() == kNoPpd && !question.need_ppd) {
    ppd.clear();
    answer = StateAnswerWithout("noppd", question.labels);
    return Status::Ok();
  }
  if (!status.ok()) return status;
  if (opened_defaults_hold) own = queue.defaults_at_open();
  else status = queue.ReadOwnDefaults(own);
  if (status.ok()) answer = StateAnswer(ppd, own, question.labels);
  return status;
}

// Ends the program at once, once its work is done and said: the paper
// size tool waits for the end, and the teardown of the CUPS library and
// the many it loaded has nothing to do that the system does not do
// anyway. A sanitized build still looks for leaks first.
[[noreturn]] void EndAtOnce(int status) {
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
  _exit(status);
}

// The answer on standard output, or the failure to write it.
int Answer(const SpoolerRequest& request, const std::string& answer) {
  errno = 0;
  const int error = Print(answer);
  if (error == 0) return 0;
  return Fail(request, std::string("cannot write to standard output: ") + std::strerror(error));
}

}  // namespace

int main(int argc, char** argv) {
  SpoolerRequest request;
  if (!ReadSpoolerRequest(argc, argv, request)) {
    std::fprintf(stderr,
                 "nvsizetoolcups: expected -P printer -d label -show 1, or -P printer -n label -w "
                 "width -h length -l left -t top -r right -b bottom -g gap -S type -m mark -o "
                 "offset -specid id -show 1, or -P printer -list|-sync|-state with labels on "
                 "standard input\n");
    return 2;
  }
  const SpoolerRequest::Mode mode = request.mode;
  const bool listing = mode == SpoolerRequest::kList;
  const bool changing = mode == SpoolerRequest::kRemove || mode == SpoolerRequest::kAdd;
  const bool by_request = changing && ByRequest();
  std::vector<HandedLabel> labels;
  std::set<std::string> kept;
  StateQuestion question;
  QueueRequest queue_request;
  RequestInput request_input(STDIN_FILENO);
  // A change asked in two steps: the state first, the change on "go".
  bool session = false;
  if (by_request) {
    std::string text, asked;
    int error = 0;
    RequestInput::Ending ending = RequestInput::Ending::kCutShort;
    if (!request_input.ReadRequest(text, asked, ending, error)) {
      if (error != 0) {
        return Fail(request, std::string("cannot read standard input: ") + std::strerror(error));
      }
      Fail(request, "the request on standard input does not read");
      return 2;
    }
    // Its writer was stopped before it finished the request, or called it
    // off before asking: nothing to do.
    if (ending == RequestInput::Ending::kCutShort) return kCalledOff;
    session = ending == RequestInput::Ending::kState;
    if (!ReadQueueRequest(text, queue_request) ||
        (session && !ReadStateQuestion(asked, question))) {
      Fail(request, "the request on standard input does not read");
      return 2;
    }
    question.need_ppd = mode == SpoolerRequest::kAdd;
  }
  // The state answered, the program waits for the go-ahead.
  auto answer_and_wait = [&](const std::string& answer) {
    const int failed = Answer(request, answer + "ready\n");
    if (failed != 0) return failed;
    return request_input.GoAhead(kGoAheadSeconds) ? 0 : kCalledOff;
  };
  if (!changing) {
    std::string input;
    int error = 0;
    if (!ReadStandardInput(input, error)) {
      return Fail(request, std::string("cannot read standard input: ") + std::strerror(error));
    }
    if (mode == SpoolerRequest::kState && !ReadStateQuestion(input, question)) {
      Fail(request, "the labels on standard input do not read");
      return 2;
    }
    if ((listing || mode == SpoolerRequest::kSync) &&
        !ReadHandedAndKeptLabels(input, labels, kept)) {
      return Fail(request, "the labels on standard input do not read");
    }
  }
  if (mode == SpoolerRequest::kRemove && !session &&
      (by_request ? queue_request.removed.empty() && queue_request.defaults.empty()
                  : NothingToRemove())) {
    return 0;
  }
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
    if (mode == SpoolerRequest::kState) return Answer(request, StateAnswerWithout("none", {}));
    if (session) return answer_and_wait(StateAnswerWithout("none", {}));
    return 0;
  }
  CupsQueue queue(request.queue);
  Status status = queue.Open();
  // A queue CUPS does not know is a failure for every change, a removal
  // too: a misspelled queue name would otherwise leave the real queue
  // holding the label, as its default, with status 0. A question about the
  // state only is answered.
  if (status.code() == kUnknownQueue && mode == SpoolerRequest::kState && !question.need_ppd) {
    return Answer(request, StateAnswerWithout("unknown", question.labels));
  }
  // The way back of a change (a request made at once) has nothing to take
  // back in a queue the server does not have: the change never reached
  // it, or the queue is gone.
  if (status.code() == kUnknownQueue && by_request && !session) {
    return NothingToTakeBack(request, status);
  }
  if (!status.ok()) return Fail(request, status.text());
  if (listing) {
    std::string answer;
    status = List(queue, labels, kept, answer);
    return status.ok() ? Answer(request, answer) : Fail(request, status.text());
  }
  if (mode == SpoolerRequest::kState) {
    std::string answer, ppd;
    ServerDefaults own;
    status = State(queue, question, true, answer, ppd, own);
    return status.ok() ? Answer(request, answer) : Fail(request, status.text());
  }

  // From the first fetch to the last hand-back, no other run of the kit
  // changes this queue, however it names the server.
  QueueLock lock;
  status = lock.Acquire(queue.lock_key());
  if (!status.ok()) return Fail(request, status.text());
  // The PPD the state was told from, which the change starts from.
  std::string told;
  ServerDefaults told_defaults;
  // With a PPD to change, the go-ahead is waited for by the change itself,
  // which makes its checks before the hand-back while the paper size tool
  // gets its files ready.
  std::function<bool()> go_ahead;
  if (session) {
    std::string answer;
    status = State(queue, question, !lock.waited(), answer, told, told_defaults);
    if (!status.ok()) return Fail(request, status.text());
    if (told.empty()) {
      if (const int waited = answer_and_wait(answer); waited != 0) return waited;
    } else {
      if (const int failed = Answer(request, answer + "ready\n"); failed != 0) return failed;
      go_ahead = [&request_input] { return request_input.GoAhead(kGoAheadSeconds); };
    }
  }
  if (by_request) {
    const bool adding = mode == SpoolerRequest::kAdd;
    const LabelPageSize added = adding ? RequestedPageSize(request) : LabelPageSize{};
    status = ChangeQueueByRequest(queue, queue_request, adding ? &added : nullptr, nullptr,
                                  told.empty() ? nullptr : &told,
                                  told.empty() ? nullptr : &told_defaults, go_ahead);
    if (status.code() == kChangeCalledOff) return kCalledOff;
    // A queue without a PPD has no page size to remove.
    if (!adding && status.code() == kNoPpd) status = Status::Ok();
    // Nor has the way back of a change anything to put back there: the
    // change found no page size to take out of a queue without a PPD, or
    // of one deleted meanwhile. Refusing would keep the journal for good,
    // and with it every later change of the model.
    if (!session && (status.code() == kNoPpd || status.code() == kUnknownQueue)) {
      return NothingToTakeBack(request, status);
    }
    if (!status.ok()) return FailChange(request, status);
    // Said as soon as it holds: the paper size tool commits while this
    // program ends.
    if (!session) return 0;
    if (const int failed = Answer(request, "done\n"); failed != 0) return failed;
    EndAtOnce(0);
  }
  switch (mode) {
    case SpoolerRequest::kAdd: status = Add(queue, request); break;
    case SpoolerRequest::kRemove: status = Remove(queue, request); break;
    default: status = Sync(queue, labels, kept); break;
  }
  return status.ok() ? 0 : FailChange(request, status);
}
