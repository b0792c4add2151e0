/*
 * Turns a label plan into the arguments, environment and standard input of a run of the sibling
 * tool, and steers that run. ForwardCall and UndoCall only build calls and start nothing. The
 * forward call then goes through Ask, Answer, Go, Done and End on one session, with CallOff in
 * place of Go when the change is dropped. The undo depends on the state Answer has read, and
 * HandToQueue sends it in one run without a question.
 */
#include "queue_hand_back.h"

#include <cmath>

#include "exact_geometry.h"
#include "install_paths.h"
#include "number_text.h"
#include "sibling_environment.h"
#include "sibling_tool.h"

namespace {

std::string TwoDecimals(double value) { return FixedText(value, 2); }

// A label to be given to the queue: the addition list's figures.
struct QueuedLabel {
  std::string id;
  std::string name;
  int32_t width = 0, length = 0, media_type = 1;
  LabelGeometry geometry{};
};

QueueCall Addition(const std::string& queue, const QueuedLabel& label, const std::string& input) {
  const LabelGeometry& g = label.geometry;
  QueueCall call;
  // The queue's name has to stay second, since Ask takes it from args[1] for its messages.
  call.args = {"-P", queue,
               "-n", label.name,
               "-w", IntegerText(label.width),
               "-h", IntegerText(label.length),
               "-l", TwoDecimals(g.left_mm),
               "-t", TwoDecimals(g.top_mm),
               "-r", TwoDecimals(g.right_mm),
               "-b", TwoDecimals(g.bottom_mm),
               "-g", TwoDecimals(g.gap_mm),
               "-S", IntegerText(label.media_type),
               "-m", TwoDecimals(g.mark_mm),
               "-o", TwoDecimals(g.mark_offset_mm),
               "-specid", label.id,
               "-show", "1"};
  // The arguments carry the millimetres at two decimals only; the exact geometry goes beside them
  // in the environment.
  call.env = {{kExactGeometryVariable, ExactGeometryText(g)}, {kLabelRequestVariable, "1"}};
  call.input = input;
  return call;
}

QueueCall Removal(const std::string& queue, const std::string& name, const std::string& input) {
  QueueCall call;
  call.args = {"-P", queue, "-d", name, "-show", "1"};
  call.env = {{kLabelRequestVariable, "1"}};
  call.input = input;
  return call;
}

// Each request line ends in its own newline, because callers join lines by plain concatenation.
std::string RemoveLine(const std::string& id) { return "remove\t" + id + "\n"; }

// The defaults that named the stored label, set back as they were.
std::string DefaultLines(const QueueState& state, const std::string& id) {
  std::string lines;
  for (const QueueState::Default& d : state.defaults) {
    if (d.id == id) lines += "default\t" + d.attribute + "\t" + d.value + "\n";
  }
  return lines;
}

// The stored label as the queue had it, from the driver's files.
QueuedLabel StoredLabel(const LabelPlan& plan) {
  const DriverLabel& old = plan.old_label;
  QueuedLabel label;
  label.id = old.id;
  label.name = old.name;
  label.geometry = old.geometry;
  // The width and length arguments are whole millimetres: a stored 30.9 gives 30, while the
  // geometry keeps the fraction.
  label.width = static_cast<int32_t>(std::trunc(old.geometry.width_mm));
  label.length = static_cast<int32_t>(std::trunc(old.geometry.length_mm));
  // A stored media type outside 0 to 2 is replaced by 1, the same default as in QueuedLabel.
  label.media_type = old.media_type >= 0 && old.media_type <= 2 ? old.media_type : 1;
  return label;
}

}  // namespace

std::vector<HandedLabel> LabelsToAsk(const LabelPlan& plan, const LabelGeometry& geometry) {
  if (plan.stored_as_written) return {{plan.old_id, geometry, plan.name}};
  std::vector<HandedLabel> labels;
  // A stored label without a known geometry is left out of the question.
  if (!plan.old_id.empty() && plan.old_label.has_geometry) {
    labels.push_back({plan.old_id, plan.old_label.geometry, plan.name});
  }
  // The new identifier must be free in the queue too.
  if (plan.kind != LabelPlan::Kind::kDelete) labels.push_back({plan.new_id, geometry, plan.name});
  return labels;
}

QueueCall ForwardCall(const LabelPlan& plan, const std::string& queue,
                      const LabelRequest& request, const LabelGeometry& geometry) {
  QueuedLabel added;
  added.id = plan.new_id;
  added.name = plan.name;
  added.width = request.width;
  added.length = request.length;
  added.media_type = request.media_type;
  added.geometry = geometry;
  // The same label again: the queue gets it back under its identifier.
  if (plan.stored_as_written) return Addition(queue, added, "");
  switch (plan.kind) {
    case LabelPlan::Kind::kAdd: return Addition(queue, added, "");
    // A replacement is one addition whose input also takes out the old identifier, so a single run
    // does both.
    case LabelPlan::Kind::kReplace: return Addition(queue, added, RemoveLine(plan.old_id));
    case LabelPlan::Kind::kDelete: return Removal(queue, plan.name, RemoveLine(plan.old_id));
  }
  return {};
}

// Has to cover whatever UndoCall reads of the state; a new use of the state there needs a
// comparison here.
bool SameUndo(const LabelPlan& plan, const QueueState& one, const QueueState& other) {
  return one.has_queue() == other.has_queue() &&
         DefaultLines(one, plan.old_id) == DefaultLines(other, plan.old_id);
}

QueueCall UndoCall(const LabelPlan& plan, const std::string& queue, const QueueState& state) {
  if (!state.has_queue() || plan.stored_as_written) return {};
  const std::string restored = DefaultLines(state, plan.old_id);
  switch (plan.kind) {
    case LabelPlan::Kind::kAdd: return Removal(queue, plan.name, RemoveLine(plan.new_id));
    case LabelPlan::Kind::kReplace:
      // Without its geometry the old label cannot be rebuilt, so the undo then only takes the new
      // one out and sends the defaults.
      return plan.old_label.has_geometry
                 ? Addition(queue, StoredLabel(plan), RemoveLine(plan.new_id) + restored)
                 : Removal(queue, plan.name, RemoveLine(plan.new_id) + restored);
    case LabelPlan::Kind::kDelete:
      // A deletion left nothing new in the queue, so its undo has no remove line.
      if (plan.old_label.has_geometry) return Addition(queue, StoredLabel(plan), restored);
      return {};
  }
  return {};
}

Status QueueHandBack::Ask(const std::string& model, const QueueCall& forward,
                          const std::vector<HandedLabel>& labels) {
  program_ = SiblingToolPath(model);
  queue_ = forward.args.size() > 1 ? forward.args[1] : "";
  went_ = Status::Ok();
  Status status = session_.Start(program_, forward.args, forward.env);
  if (!status.ok()) return status;
  // For a replacement the input reads: the remove line, one ask line for each label, then "state".
  // The "go" line is held back until Go.
  std::string question = forward.input;
  for (const HandedLabel& label : labels) question += "ask\t" + HandedLabelLine(label);
  return session_.Write(question + "state\n");
}

Status QueueHandBack::Answer(QueueState& state) {
  std::string answer;
  bool reached = false;
  Status status = session_.ReadUntil("ready", answer, reached);
  if (status.ok() && !reached) {
    // It ended before it answered: it has said why.
    std::string rest;
    status = session_.Finish(rest);
  }
  // The 6 characters cut off are "ready" and its newline. Testing reached first keeps substr from
  // a shorter answer, and makes a program that ended with status 0 but without "ready" a failure
  // too.
  if (status.ok() && (!reached || !ReadQueueState(answer.substr(0, answer.size() - 6), state))) {
    return Status::Failed(0, program_ + ": its answer about queue '" + Printable(queue_) +
                                 "' does not read");
  }
  return status;
}

Status QueueHandBack::Go() {
  // The result is kept for Done, which lets a failed end of the program take precedence over it.
  went_ = session_.Write("go\n");
  // Nothing follows the go-ahead: a program that reads on finds the end.
  session_.EndInput();
  return went_;
}

Status QueueHandBack::Done() {
  std::string said;
  bool reached = false;
  const Status read = session_.ReadUntil("done", said, reached);
  if (!read.ok()) return read;
  if (reached) return went_;
  std::string rest;
  const Status finished = session_.Finish(rest);
  return finished.ok() ? went_ : finished;
}

void QueueHandBack::End() {
  std::string rest;
  // The status is dropped because Done has already settled the outcome.
  session_.Finish(rest);
}

// Works by leaving "go" unwritten, so it has to come instead of Go; after Go it would do just what
// End does.
void QueueHandBack::CallOff() {
  std::string rest;
  session_.Finish(rest);
}

// The call is run without a look at empty(), so an empty undo has to be caught by the caller.
Status HandToQueue(const std::string& model, const QueueCall& call) {
  std::string answer;
  return RunSiblingTool(SiblingToolPath(model), call.args, call.env,
                        call.input + kRequestNowLine, answer);
}
