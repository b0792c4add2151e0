// Finds a custom label's identifier by the label's name, in the function
// file or the paper information file.
#ifndef LABEL_LOOKUP_H
#define LABEL_LOOKUP_H

#include <string>

#include "status.h"

// Finds the entry "<identifier><separator><name>" for name in the file at
// path and puts its identifier in id. Not found when the file holds no
// such entry or is not there; failed when it is there but cannot be read.
Status FindLabel(const std::string& path, const std::string& name, std::string& id);

// The same in a file's text; the identifier, or empty for none.
std::string FindLabelInText(const std::string& text, const std::string& name);

// FindLabel in the C form: copies the identifier (15 characters and a NUL)
// to id. Returns 1 found; 0 no such entry or no such file (id unchanged);
// -1 with errno set when the file is there but cannot be opened or read.
int Lookup_Label(const char* path, const char* name, char* id);

// The name length of the entry at entry, which lies within a line whose
// remaining bytes number available; -1 when the digits are no hexadecimal
// length of 0 to 99 characters, the name would reach past the line or the
// identifier holds a NUL byte.
int EntryNameLength(const char* entry, int available);

#endif
