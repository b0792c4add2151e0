// Starts the spooler-side sibling program nvsizetoolcups of a model.
#ifndef SIBLING_TOOL_H
#define SIBLING_TOOL_H

#include <string>
#include <utility>
#include <vector>

#include "status.h"

// Runs the program at path with args, each passed literally as one
// argument (no shell), sharing standard input, output and error, and waits
// for it; env holds variables set for it on top of the tool's own
// environment, which it gets without the kit's own NV_ variables (but the
// wait bound NV_QUEUE_WAIT_SECONDS): what the program is asked is what
// the caller builds, never what the caller's caller left lying about. Done only when it ends normally with exit status 0;
// otherwise the result tells whether it could not be started or waited
// for, or with which status or signal it ended.
Status RunSiblingTool(const std::string& path, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& env = {});

// The same, with input as its standard input and its standard output
// collected in output (standard error still shared).
Status RunSiblingTool(const std::string& path, const std::vector<std::string>& args,
                      const std::string& input, std::string& output);
Status RunSiblingTool(const std::string& path, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& env,
                      const std::string& input, std::string& output);

#endif
