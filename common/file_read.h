// Reads a data file whole, and only a data file: a regular file reached
// without following a link, so that a link, a FIFO or a device put in a data
// file's place is refused instead of read or waited on.
#ifndef FILE_READ_H
#define FILE_READ_H

#include <string>

#include "status.h"

// The file's bytes in text. Fails with the system's reason: ENOENT when it
// is not there, ELOOP for a link, EISDIR for a directory, EINVAL for any
// other kind of file.
Status ReadDataFile(const std::string& path, std::string& text);

#endif
