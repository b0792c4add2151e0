// The settings file: one "[printer]" header and name=value lines.
// Reading is forgiving (blanks removed, unknown lines ignored); writing
// always produces the canonical form of 19 lines.
#ifndef RC_FILE_H
#define RC_FILE_H

#include <cstdio>

#include "custom_tape.h"
#include "nv_error.h"
#include "param_table.h"

// Size of the line buffers of the settings tool and the library, and the
// size handed to ReadLine (lines are read in pieces of 1023 characters).
constexpr int kLineBufferSize = 1025;
constexpr int kReadLineSize = 1024;

// Reads the next line (at most nSize - 1 characters) without its newline.
// Returns nullptr at the end of the file or on a read error; ferror tells
// them apart.
char* ReadLine(char* pszBuf, int nSize, FILE* fp);

// Removes every blank and tab from the line, in place; returns the line.
char* EraseSpace(char* pszLine);

// Loads the settings file into the record. Fails with code 1 when the file
// cannot be opened or read, 5 for a bad or misplaced section header.
Status LoadRcFile(const char* pszPath, RcInfo* pRcInfo);

// Writes the line of one row of the record, or nothing for a row that is
// not saved; MediaSize names the chosen custom label when there is one.
void PutSettingLine(FILE* fp, const RcInfo& record, const TapeList& tapes, int nRow);

// Replaces the settings file at pszPath by the canonical form of the record
// (MediaSize as the chosen custom label's identifier when one is chosen).
// The new contents take the name only once complete and synced. Fails with
// code 1 and the path when the file cannot be written.
Status SaveSettingsFile(const char* pszPath, const RcInfo& record, const TapeList& tapes);

// The same for g_rcInfo and g_tapelist.
void PutParamRcForm(FILE* fp, int nRow);
Status SaveRcFile(const char* pszPath);

#endif
