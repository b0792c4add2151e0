// nvsizetoolcups: the spooler-side companion that the paper size tool starts
// for every removal and addition of a custom label. It keeps the page sizes
// of the CUPS queue named by -P in step with the driver's custom labels.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cups_queue.h"
#include "exact_geometry.h"
#include "paper_records.h"
#include "ppd_page_sizes.h"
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

int Remove(CupsQueue& queue, const SpoolerRequest& request) {
  std::string ppd;
  QueueStatus status = queue.FetchPpd(ppd);
  if (!status.ok()) return Fail(request, status.reason);
  if (RemoveLabelPageSizes(ppd, request.name) == 0) return 0;
  status = queue.PutPpd(ppd);
  return status.ok() ? 0 : Fail(request, status.reason);
}

int Add(CupsQueue& queue, const SpoolerRequest& request) {
  std::string ppd;
  QueueStatus status = queue.FetchPpd(ppd);
  if (!status.ok()) return Fail(request, status.reason);
  const LabelGeometry geometry = PageGeometry(request);
  const auto dimension = PaperDimensionFigures(geometry);
  const auto area = ImagingAreaFigures(geometry);
  const LabelPageSize size = {request.id, request.name, dimension[0], dimension[1],
                              area[0],    area[1],      area[2],      area[3]};
  status = queue.PutPpd(AddLabelPageSize(ppd, size));
  return status.ok() ? 0 : Fail(request, status.reason);
}

}  // namespace

int main(int argc, char** argv) {
  SpoolerRequest request;
  if (!ReadSpoolerRequest(argc, argv, request)) {
    std::fprintf(stderr,
                 "nvsizetoolcups: expected -P printer -d label -show 1, or -P printer -n label -w "
                 "width -h length -l left -t top -r right -b bottom -g gap -S type -m mark -o "
                 "offset -specid id -show 1\n");
    return 2;
  }
  CupsQueue queue(request.queue);
  QueueStatus status = queue.Open();
  // A removal runs before every addition: a queue that CUPS does not know
  // holds no label to remove.
  if (status.code == QueueStatus::kUnknownQueue && !request.adding) return 0;
  if (!status.ok()) return Fail(request, status.reason);
  return request.adding ? Add(queue, request) : Remove(queue, request);
}
