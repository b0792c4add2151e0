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
  label.width = static_cast<int32_t>(std::trunc(old.geometry.width_mm));
  label.length = static_cast<int32_t>(std::trunc(old.geometry.length_mm));
  label.media_type = old.media_type >= 0 && old.media_type <= 2 ? old.media_type : 1;
  return label;
}

}  // namespace

std::vector<HandedLabel> LabelsToAsk(const LabelPlan& plan, const LabelGeometry& geometry) {
  if (plan.old_id.empty()) return {};
  if (plan.stored_as_written) return {{plan.old_id, geometry, plan.name}};
  if (!plan.old_label.has_geometry) return {};
  return {{plan.old_id, plan.old_label.geometry, plan.name}};
}

QueueCalls PlanQueueCalls(const LabelPlan& plan, const std::string& queue,
                          const LabelRequest& request, const LabelGeometry& geometry,
                          const QueueState& state) {
  QueueCalls calls;
  if (!state.has_queue()) return calls;
  QueuedLabel added;
  added.id = plan.new_id;
  added.name = plan.name;
  added.width = request.width;
  added.length = request.length;
  added.media_type = request.media_type;
  added.geometry = geometry;
  const std::string restored = DefaultLines(state, plan.old_id);
  if (plan.stored_as_written) {
    // Only a queue that lost the label gets it back; nothing to take back.
    if (!state.Shows(plan.old_id)) calls.forward = Addition(queue, added, "");
    return calls;
  }
  switch (plan.kind) {
    case LabelPlan::Kind::kAdd:
      calls.forward = Addition(queue, added, "");
      calls.undo = Removal(queue, plan.name, RemoveLine(plan.new_id));
      break;
    case LabelPlan::Kind::kReplace:
      calls.forward = Addition(queue, added, RemoveLine(plan.old_id));
      calls.undo = plan.old_label.has_geometry
                       ? Addition(queue, StoredLabel(plan), RemoveLine(plan.new_id) + restored)
                       : Removal(queue, plan.name, RemoveLine(plan.new_id) + restored);
      break;
    case LabelPlan::Kind::kDelete:
      calls.forward = Removal(queue, plan.name, RemoveLine(plan.old_id));
      if (plan.old_label.has_geometry) calls.undo = Addition(queue, StoredLabel(plan), restored);
      break;
  }
  return calls;
}

Status HandToQueue(const std::string& model, const QueueCall& call) {
  std::string answer;
  return RunSiblingTool(SiblingToolPath(model), call.args, call.env, call.input, answer);
}
