// Finds a custom label's identifier by the label's name, in the function
// file or the paper information file.
#ifndef LABEL_LOOKUP_H
#define LABEL_LOOKUP_H

#include <string>

// What looking a label up by its name found.
struct LabelLookup {
  std::string id;  // the identifier; empty when there is no such entry
  int error = 0;   // an errno value when the file is there but cannot be read
  bool found() const { return !id.empty(); }
};

// Finds the entry "<identifier><separator><name>" for name in the file at
// path. A missing file holds no entry.
LabelLookup FindLabel(const std::string& path, const std::string& name);

// The same in a file's text.
LabelLookup FindLabelInText(const std::string& text, const std::string& name);

// FindLabel in the C form: copies the identifier (15 characters and a NUL)
// to id. Returns 1 found; 0 no such entry or no such file (id unchanged);
// -1 with errno set when the file is there but cannot be opened or read.
int Lookup_Label(const char* path, const char* name, char* id);

// Reads the name length (two hexadecimal digits) of the entry at entry,
// which lies within a line whose remaining bytes number available; returns
// -1 when the digits are no hexadecimal length of 0 to 99 characters, the
// name would reach past the line or the identifier holds a NUL byte.
int EntryNameLength(const char* entry, int available);

#endif
