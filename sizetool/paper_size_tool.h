// The paper size tool nvsizetoollpr_<model>: adds and deletes custom label
// formats of a model.
#ifndef PAPER_SIZE_TOOL_H
#define PAPER_SIZE_TOOL_H

// Runs the tool and returns its exit status: 0 done (also for the usage
// text asked for, or shown for no argument at all); 1 the request was
// refused (a geometry the print head cannot take, a deletion of a name
// that has no custom label); 2 a usage error; 8 a program name without a
// model code; 255 a stage failed while changing files. Every status but 0
// comes with one line on standard error saying why.
int PaperSizeToolMain(int argc, char** argv);

#endif
