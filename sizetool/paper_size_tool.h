// The paper size tool nvsizetoollpr_<model>: adds and deletes custom label
// formats of a model.
#ifndef PAPER_SIZE_TOOL_H
#define PAPER_SIZE_TOOL_H

// Runs the tool and returns its exit status: 0, or -1 when the removal or
// the addition failed.
int PaperSizeToolMain(int argc, char** argv);

#endif
