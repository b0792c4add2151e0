// The settings tool nvlabelconf_<model>: one run from the command line to
// the rewritten settings file.
#ifndef LABELCONF_MAIN_H
#define LABELCONF_MAIN_H

// Runs the tool and returns its exit status.
int NvLabelConfMain(int argc, char** argv);

#endif
