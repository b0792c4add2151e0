// Custom labels of a page description file, listed (the margin constraints
// of a page size are in margin_constraints.h).
#ifndef LABEL_LIST_H
#define LABEL_LIST_H

#include <cstdio>

// Writes name, width and length (one line each) of every "*PageSize" line
// with a custom label identifier of the file at path to "<path>.list". The
// lines are the first lines of the file's statements (ppd_statements.h): a
// line within a quoted value that runs on over several lines is none. A
// name written as a translation string is read back as UTF-8.
// Returns the number of labels listed, or -1 when the file cannot be read
// or the list cannot be written.
int List_Label(const char* path);

#endif
