/*
 * Words the outcome of adding or deleting a label, on standard error so that standard output stays
 * free of it. Failures are reported wherever the stream goes, successes only at a terminal. Names
 * from the command pass through Printable before they are shown.
 */
#include "change_report.h"

#include <cstdio>
#include <unistd.h>

#include "driver_labels.h"

void ReportFailure(const PaperCommand& command, const std::string& why) {
  std::fprintf(stderr, "Cannot %s label '%s': %s\n", command.adding() ? "add" : "delete",
               Printable(command.request.label_name).c_str(), why.c_str());
}

void ReportWayBack(const char* program, const PaperCommand& command, const Status& way_back) {
  // Callers may pass the way back's status unchecked: one that did not fail prints nothing.
  if (!way_back.failed()) return;
  // Goes through ReportFailure, so this line too opens with "Cannot add label" or "Cannot delete
  // label".
  ReportFailure(command, "taking the change back failed too: " + DescribeFailure(way_back) +
                             "; '" + Printable(program) + " -P " +
                             Printable(command.request.printer_name) +
                             " --sync' brings the queue in step");
}

void SayAdded(const PaperCommand& command, const std::string& id) {
  // Scripts see the silence they always saw.
  if (isatty(STDERR_FILENO) != 1) return;
  std::fprintf(stderr, "Added '%s' as %s (%s x %s mm) to queue %s\n",
               Printable(command.request.label_name).c_str(), id.c_str(),
               MillimetreText(command.geometry.width_mm).c_str(),
               MillimetreText(command.geometry.length_mm).c_str(),
               Printable(command.request.printer_name).c_str());
}

void SayRemoved(const PaperCommand& command, const std::string& id) {
  // As in SayAdded, redirected output gets no message.
  if (isatty(STDERR_FILENO) != 1) return;
  std::fprintf(stderr, "Removed '%s' (%s) from queue %s\n",
               Printable(command.request.label_name).c_str(), id.c_str(),
               Printable(command.request.printer_name).c_str());
}
