/*
 * Hands the process's arguments to NvLabelConfMain and exits with its status.
 */
#include "labelconf_main.h"

int main(int argc, char** argv) { return NvLabelConfMain(argc, argv); }
