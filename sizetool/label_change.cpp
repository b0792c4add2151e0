#include "label_change.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "change_files.h"
#include "sibling_environment.h"
#include "change_journal.h"
#include "change_report.h"
#include "media_record.h"
#include "head_parameters.h"
#include "install_paths.h"
#include "label_checks.h"
#include "label_plan.h"
#include "queue_hand_back.h"
#include "queue_state.h"
#include "unfinished_change.h"

namespace {

constexpr int kStatusDone = 0;
constexpr int kStatusRefused = 1;
constexpr int kStatusFailed = 255;

const char* OperationWord(const LabelPlan& plan) {
  switch (plan.kind) {
    case LabelPlan::Kind::kAdd: return "add";
    case LabelPlan::Kind::kReplace: return "replace";
    case LabelPlan::Kind::kDelete: return "delete";
  }
  return "";
}

ChangeJournal JournalOf(const LabelPlan& plan, const LabelRequest& request,
                        const QueueCall& undo, ChangeFiles& files) {
  ChangeJournal journal;
  journal.operation = OperationWord(plan);
  journal.label = plan.name;
  journal.old_id = plan.old_id;
  journal.new_id = plan.kind == LabelPlan::Kind::kDelete ? "" : plan.new_id;
  journal.queue = request.printer_name;
  const char* server = std::getenv("CUPS_SERVER");
  journal.server = server != nullptr ? server : "";
  journal.files = files.KeptForJournal();
  journal.undo_args = undo.args;
  journal.undo_env = undo.env;
  journal.undo_input = undo.input;
  return journal;
}

// The plan of the command's change; the geometry checks of an addition
// come first, as nothing needs to be read for them but the head.
int Plan(const PaperCommand& command, LabelPlan& plan, const std::string& id) {
  const LabelRequest& request = command.request;
  if (!command.adding()) {
    const Status planned = PlanDeletion(request, plan);
    if (planned.not_found()) {
      std::fprintf(stderr, "No custom label named '%s'\n", Printable(request.label_name).c_str());
      return kStatusRefused;
    }
    if (!planned.ok()) {
      ReportFailure(command, DescribeFailure(planned));
      return kStatusFailed;
    }
    return kStatusDone;
  }
  CustomTapeRecord record = {};
  MakeCustomTape(record, command.geometry, request.media_type, request.energy_rank,
                 command.Gave(PaperOption::kEnergy), request.st_value, request.sd_value);
  const Status planned = PlanAddition(request, command.geometry, record, plan, id);
  if (!planned.ok()) {
    ReportFailure(command, DescribeFailure(planned));
    return kStatusFailed;
  }
  return kStatusDone;
}

}  // namespace

int ChangeLabel(const char* program, const char* model, PaperCommand& command, ModelLock& lock) {
  LabelRequest& request = command.request;
  LabelGeometry& geometry = command.geometry;
  const bool adding = command.adding();
  // Nothing to work on: said in one line, before anything is done. A
  // removal finds no label there, as before.
  const Status installed = CheckDriverData(model);
  if (!installed.ok()) {
    ReportFailure(command, installed.text());
    return adding ? kStatusFailed : kStatusRefused;
  }
  Status status = lock.Acquire(ModelLockPath(model), kLockExclusive);
  if (status.failed()) {
    ReportFailure(command, DescribeFailure(status));
    return kStatusFailed;
  }
  // A change a stopped run left half done is taken back first.
  status = PrepareModelForChange(program, model);
  if (status.failed()) {
    ReportFailure(command, "an unfinished change could not be taken back: " +
                               DescribeFailure(status));
    return kStatusFailed;
  }

  // Check the geometry against the head.
  HeadParameters head;
  status = ReadHeadParameters(SettingsFilePath(model), head);
  // The run goes on without the head's figures; the geometry checks say
  // what that means.
  if (status.not_found()) std::printf("Not found '%s'\n", status.text().c_str());
  if (status.failed()) {
    ReportFailure(command, DescribeFailure(status));
    return kStatusFailed;
  }
  if (adding) {
    Status refused = CheckNewName(request.label_name);
    if (refused.ok()) refused = CheckGeometry(head, request, geometry);
    if (!refused.ok()) {
      std::fputs(refused.report().c_str(), stdout);
      ReportFailure(command, refused.text());
      return kStatusRefused;
    }
  }
  // The driver's lines count dots of the head's resolution and width.
  request.resolution = head.resolution;
  request.head_width = head.head_width;
  geometry.resolution = head.resolution;
  geometry.head_width = head.head_width;

  // Plan: every file read, every new content worked out.
  LabelPlan plan;
  if (const int planned = Plan(command, plan, ""); planned != kStatusDone) return planned;

  // Check the queue: the spooler side, started once with the change, says
  // whether the queue is there (with a PPD for an addition) and what it
  // has, and then waits for the go-ahead, holding the queue's lock. A new
  // identifier that the queue has already (another model's label made at
  // the same tick of the clock) is not taken: the label gets the next.
  //
  // Journal: while the queue is asked, the files' new contents are written
  // beside them, their old ones kept under second names, and the journal
  // written as the answer will most likely have it (the queue there, none
  // of its defaults naming the label); it is written again when the answer
  // asks for another. Nothing has changed yet, and a failure leaves
  // nothing.
  QueueHandBack queue;
  QueueState state;
  ChangeFiles files;
  const std::string inf = ModelInfDir(model);
  // The journal is first written for the state assumed, then for the one
  // answered when its way back for the queue differs.
  const QueueState assumed;
  bool journal_begun = false;  // a journal may stand, whole or not
  // Nothing has changed: a journal that took its name all the same goes.
  auto nothing_changed = [&](const Status& failure) {
    queue.CallOff();
    files.PutBack();
    if (journal_begun) RemoveJournal(inf);
    ReportFailure(command, DescribeFailure(failure));
    return kStatusFailed;
  };
  auto write_journal = [&](const QueueState& told) {
    journal_begun = true;
    return WriteJournal(
        inf, JournalOf(plan, request, UndoCall(plan, request.printer_name, told), files));
  };
  for (int attempt = 0;; ++attempt) {
    const QueueCall forward = ForwardCall(plan, request.printer_name, request, geometry);
    status = queue.Ask(model, forward, LabelsToAsk(plan, geometry));
    if (status.failed()) {
      ReportFailure(command, DescribeFailure(status));
      return kStatusFailed;
    }
    if (!plan.stored_as_written) {
      status = files.Prepare(plan.files, inf);
      if (status.ok()) status = write_journal(assumed);
      if (status.failed()) return nothing_changed(status);
    }
    status = queue.Answer(state);
    if (status.failed()) return nothing_changed(status);
    const auto taken = state.labels.find(plan.new_id);
    if (plan.kind == LabelPlan::Kind::kDelete || plan.stored_as_written || attempt == 15 ||
        taken == state.labels.end() || taken->second == "absent") {
      break;
    }
    queue.CallOff();
    if (const int planned = Plan(command, plan, NextLabelId(plan.new_id));
        planned != kStatusDone) {
      files.PutBack();
      if (journal_begun) RemoveJournal(inf);
      return planned;
    }
  }
  // No server, or a deletion on a queue that is not there or has no PPD:
  // the queue has no part in the change.
  const bool queue_part =
      state.has_queue() && !(plan.stored_as_written && state.Shows(plan.old_id));

  // The same label again: no file to write, at most the queue to mend.
  if (plan.stored_as_written) {
    if (queue_part) {
      queue.Go();
      status = queue.Done();
    } else {
      queue.CallOff();
    }
    if (status.failed()) {
      ReportFailure(command, DescribeFailure(status));
      return kStatusFailed;
    }
    queue.End();
    SayAdded(command, plan.old_id);
    return kStatusDone;
  }

  // The journal as the answer has it, on disk before anything changes.
  if (!SameUndo(plan, assumed, state)) {
    status = write_journal(state);
    if (status.failed()) return nothing_changed(status);
  }

  // Apply: the driver's files, then the queue's go-ahead. While the
  // spooler side makes its change, the files' new names are synced: the
  // commit needs them on disk, a crash before it does not.
  status = files.Apply();
  bool queue_may_have_changed = false;
  if (status.ok() && queue_part) {
    queue.Go();
    const Status synced = files.Sync();
    const Status done = queue.Done();
    // A spooler side that failed and said so changed nothing, unless it
    // says the change was sent; one that was ended by a signal or could not
    // be waited for may have changed the queue too.
    queue_may_have_changed =
        done.ok() || done.kind() == Status::Kind::kProgramSignaled ||
        done.operation() == Status::Operation::kWaitProgram ||
        (done.kind() == Status::Kind::kProgramExited && done.detail() == kSpoolerOutcomeUnknown);
    status = done.ok() ? synced : done;
  } else {
    queue.CallOff();
    if (status.ok()) status = files.Sync();
  }
  // Commit: the journal goes, and with it the way back.
  if (status.ok()) status = RemoveJournal(inf);
  if (status.failed()) {
    Status way_back;
    // The journal's way back for the queue, as the answer has it.
    const QueueCall undo = UndoCall(plan, request.printer_name, state);
    if (queue_may_have_changed && !undo.empty()) way_back = HandToQueue(model, undo);
    const Status files_back = files.PutBack();
    if (way_back.ok()) way_back = files_back;
    // With the way back done the journal goes; else it stays for the next
    // run, which takes the change back again.
    if (way_back.ok()) way_back = RemoveJournal(inf);
    ReportFailure(command, DescribeFailure(status));
    ReportWayBack(program, command, way_back);
    return kStatusFailed;
  }
  files.Discard();
  queue.End();
  if (adding) SayAdded(command, plan.new_id);
  else SayRemoved(command, plan.old_id);
  return kStatusDone;
}
