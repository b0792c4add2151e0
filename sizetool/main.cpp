/*
 * Hands the command line to PaperSizeToolMain and exits with its result.
 */
#include "paper_size_tool.h"

int main(int argc, char** argv) { return PaperSizeToolMain(argc, argv); }
