// The queue changes a private print server has logged, once its log has
// caught up: the server writes a request's line after it has answered, so
// a count taken right after a change may miss it. A request of the test's
// own between two counts lets the log settle; the count stands once two
// agree.
#ifndef TESTS_SPOOLER_SETTLED_CHANGES_H
#define TESTS_SPOOLER_SETTLED_CHANGES_H

#include <string>

#include "private_cupsd.h"

inline int SettledQueueChanges(const PrivateCupsd& cupsd) {
  int count = cupsd.QueueChangeRequests();
  for (int round = 0; round < 20; ++round) {
    cupsd.FetchPpd("labels");
    const int again = cupsd.QueueChangeRequests();
    if (again == count) return count;
    count = again;
  }
  return count;
}

#endif
