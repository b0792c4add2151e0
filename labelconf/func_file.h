// The function file: what a model allows for each setting ("[SelectionItem]"
// lines), and the custom labels the paper size tool has recorded.
#ifndef FUNC_FILE_H
#define FUNC_FILE_H

#include <cstdio>

// Reads the open function file to its end: marks allowed items and stores
// numeric ranges in tblNvParams, and adds every custom label entry to
// g_tapelist. Returns 0, or the system's reason of a read error (the
// caller reports it).
int LoadFuncFile(FILE* fp, const char* pszPath);

#endif
