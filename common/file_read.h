// Reads a data file whole, and only a data file: a regular file reached
// without following a link, so that a link, a FIFO or a device put in a data
// file's place is refused instead of read or waited on.
#ifndef FILE_READ_H
#define FILE_READ_H

#include <cstdio>
#include <string>

#include "status.h"

// No data file of the kit comes near this size, even with far more than
// 10,000 labels; a larger one was put there to make a run use up memory or
// disk, and is refused.
inline constexpr long long kMaxDataFileBytes = 64LL << 20;

// The file's bytes in text. Fails with the system's reason: ENOENT when it
// is not there, ELOOP for a link, EISDIR for a directory, EINVAL for any
// other kind of file, EFBIG (and a text saying so) past kMaxDataFileBytes.
// opened, when given, tells whether the file was opened and passed the
// checks before a failure.
Status ReadDataFile(const std::string& path, std::string& text, bool* opened = nullptr);

// The same file checks, the file opened for reading as a stream in fp.
Status OpenDataFile(const std::string& path, FILE*& fp);

#endif
