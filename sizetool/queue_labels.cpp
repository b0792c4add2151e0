#include "queue_labels.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "driver_labels.h"
#include "file_read.h"
#include "models.h"
#include "unfinished_change.h"
#include "handed_labels.h"
#include "install_paths.h"
#include "sibling_tool.h"
#include "status.h"

namespace {

constexpr int kStatusDone = 0;
constexpr int kStatusFailed = 255;

// The labels the spooler side can compare: those with a geometry.
std::string HandedLines(const std::vector<DriverLabel>& labels) {
  std::string lines;
  for (const DriverLabel& label : labels) {
    if (label.has_geometry) lines += HandedLabelLine({label.id, label.geometry, label.name});
  }
  return lines;
}

// The identifiers the other installed models' function files know, which
// a sync of this model must leave in a queue they may share. A model whose
// files cannot be read keeps nothing: its own runs put its labels back.
std::string KeepLines(const std::string& model) {
  std::string lines;
  for (const ModelEntry& entry : ModelsOf(Tool::kSizeTool)) {
    if (model == entry.name) continue;
    std::vector<DriverLabel> labels;
    std::string function;
    if (!ReadDataFile(FunctionFilePath(entry.name), function).ok()) continue;
    LabelsFromTexts(function, "", "", labels);
    for (const DriverLabel& label : labels) lines += KeptLabelLine(label.id);
  }
  return lines;
}

// What the queue says: for each label "yes", "no", or "-" when it cannot
// be told (a line on standard error then says why); and the custom page
// sizes only the queue has.
struct QueueAnswer {
  std::vector<std::string> column;
  std::vector<QueueOnlySize> only;
};

QueueAnswer AskQueue(const std::string& model, const std::string& queue,
                     const std::vector<DriverLabel>& labels) {
  QueueAnswer answer;
  answer.column.assign(labels.size(), "-");
  std::string answers;
  const Status asked = RunSiblingTool(SiblingToolPath(model), {"-P", queue, "-list"},
                                      HandedLines(labels) + KeepLines(model), answers);
  std::vector<std::string> lines;
  for (size_t start = 0; start < answers.size();) {
    const size_t end = answers.find('\n', start);
    if (end == std::string::npos) break;
    lines.push_back(answers.substr(start, end - start));
    start = end + 1;
  }
  const size_t asked_for = static_cast<size_t>(
      std::count_if(labels.begin(), labels.end(), [](const DriverLabel& l) { return l.has_geometry; }));
  bool reads = asked.ok() && lines.size() >= asked_for;
  for (size_t i = asked_for; reads && i < lines.size(); ++i) {
    QueueOnlySize size;
    reads = ReadQueueOnlyLine(lines[i], size);
    answer.only.push_back(size);
  }
  if (!reads) {
    // A program that ran and failed has said why itself.
    if (asked.kind() != Status::Kind::kProgramExited) {
      std::fprintf(stderr, "Cannot ask queue '%s': %s\n", Printable(queue).c_str(),
                   asked.ok() ? "the spooler side's answer does not read"
                              : DescribeFailure(asked).c_str());
    }
    answer.only.clear();
    return answer;
  }
  size_t next = 0;
  for (size_t i = 0; i < labels.size(); ++i) {
    if (!labels[i].has_geometry) continue;
    const std::string& said = lines[next++];
    answer.column[i] = said == "yes" || said == "-" ? said : "no";
  }
  return answer;
}

void PrintTable(const std::vector<std::vector<std::string>>& rows) {
  // Aligned for a reader on a terminal; tab-separated for a script.
  const bool terminal = isatty(STDOUT_FILENO) == 1;
  std::vector<size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  for (const auto& row : rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 == row.size()) break;
      line += terminal ? std::string(widths[i] - row[i].size() + 2, ' ') : "\t";
    }
    std::printf("%s\n", line.c_str());
  }
}

}  // namespace

int ListLabels(const char* program, const std::string& model, const std::string& queue,
               ModelLock& lock) {
  // A user who may not open root's lock file reads the files all the same,
  // as the settings tool's listing does; so does a run on a tree mounted
  // read-only, where no change can be under way.
  const Status locked = lock.Acquire(ModelLockPath(model), kLockShared);
  if (!locked.ok() && locked.system_error() != EACCES && locked.system_error() != EROFS) {
    std::fprintf(stderr, "Cannot list the labels: %s\n", DescribeFailure(locked).c_str());
    return kStatusFailed;
  }
  SayPending(program, model);
  std::vector<DriverLabel> labels;
  const Status read = ReadDriverLabels(model, labels);
  // The queue may take its time to answer: no addition waits for that.
  lock.Release();
  if (!read.ok()) {
    std::fprintf(stderr, "Cannot list the labels: %s\n", DescribeFailure(read).c_str());
    return kStatusFailed;
  }
  const QueueAnswer queued = AskQueue(model, queue, labels);
  std::vector<std::vector<std::string>> rows = {{"name", "identifier", "width", "length", "top",
                                                 "bottom", "left", "right", "media", "queue"}};
  for (size_t i = 0; i < labels.size(); ++i) {
    const DriverLabel& label = labels[i];
    const LabelGeometry& g = label.geometry;
    auto mm = [&label](double value) { return label.has_geometry ? MillimetreText(value) : "-"; };
    rows.push_back({Printable(label.name), label.id, mm(g.width_mm), mm(g.length_mm), mm(g.top_mm),
                    mm(g.bottom_mm), mm(g.left_mm), mm(g.right_mm),
                    label.media_type >= 0 ? std::to_string(label.media_type) : "-",
                    queued.column[i]});
  }
  for (const QueueOnlySize& size : queued.only) {
    const LabelGeometry& g = size.geometry;
    auto mm = [&size](double value) { return size.has_geometry ? MillimetreText(value) : "-"; };
    rows.push_back({Printable(size.name), size.id, mm(g.width_mm), mm(g.length_mm), mm(g.top_mm),
                    mm(g.bottom_mm), mm(g.left_mm), mm(g.right_mm), "-", "queue only"});
  }
  PrintTable(rows);
  return kStatusDone;
}

int SyncQueue(const char* program, const std::string& model, const std::string& queue,
              ModelLock& lock) {
  auto fail = [&queue](const std::string& why) {
    std::fprintf(stderr, "Cannot sync queue '%s': %s\n", Printable(queue).c_str(), why.c_str());
    return kStatusFailed;
  };
  Status status = lock.Acquire(ModelLockPath(model), kLockExclusive);
  if (!status.ok()) return fail(DescribeFailure(status));
  status = PrepareModelForChange(program, model);
  if (!status.ok()) {
    return fail("an unfinished change could not be taken back: " + DescribeFailure(status));
  }
  std::vector<DriverLabel> labels;
  std::vector<std::string> malformed;
  status = ReadDriverLabels(model, labels, &malformed);
  if (!status.ok()) return fail(DescribeFailure(status));
  // An entry that does not read fails no sync: the others are handed on.
  for (const std::string& line : malformed) {
    std::fprintf(stderr, "Skipped an entry of the function file that does not read: '%s'\n",
                 Printable(line).c_str());
  }
  for (const DriverLabel& label : labels) {
    if (!label.has_geometry) {
      std::fprintf(stderr, "Skipped '%s' (%s): the driver's files hold no geometry a printer takes for it (figures of 0 to 1000 mm)\n",
                   Printable(label.name).c_str(), label.id.c_str());
    }
  }
  // The spooler side says what it changed, a line each.
  std::string changes;
  status = RunSiblingTool(SiblingToolPath(model), {"-P", queue, "-sync"},
                          HandedLines(labels) + KeepLines(model), changes);
  std::fputs(changes.c_str(), stdout);
  if (!status.ok()) return fail(DescribeFailure(status));
  return kStatusDone;
}
