// The function file: what a model allows for each setting ("[SelectionItem]"
// lines), and the custom labels the paper size tool has recorded.
#ifndef FUNC_FILE_H
#define FUNC_FILE_H

#include <cstdio>
#include <string>

#include "custom_tape.h"
#include "param_table.h"

// Applies the function file's text: marks allowed items and stores numeric
// ranges in the record's table, and adds every custom label entry to tapes.
void ApplyFunctionFile(const std::string& text, RcInfo& record, TapeList& tapes);

// Reads the open function file to its end: marks allowed items and stores
// numeric ranges in the record's table, and adds every custom label entry
// to tapes. Returns 0, or the system's reason of a read error (the caller
// reports it).
int ReadFuncFile(FILE* fp, const char* pszPath, RcInfo& record, TapeList& tapes);

// The same into g_rcInfo and g_tapelist.
int LoadFuncFile(FILE* fp, const char* pszPath);

#endif
