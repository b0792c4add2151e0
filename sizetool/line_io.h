// Line I/O of the paper size tool: lines keep their newline and any NUL
// bytes, so that a rewritten file copies untouched lines byte for byte.
// Also finds a custom label's identifier by the label's name.
#ifndef LINE_IO_H
#define LINE_IO_H

#include <cstdio>
#include <functional>

#include "label_request.h"

// Reads the next line, newline included, into buffer (size bytes, at most
// size - 1 of them read) and terminates it. Returns the number of bytes
// read; 0 at the end of the file or on a read error (ferror tells which).
int fread_line_string(char* buffer, int size, FILE* fp);

// Writes length bytes of data; returns length. Stops when the stream takes
// no more (the stream's error flag then tells).
int fwrite_line_string(const char* data, int length, FILE* fp);

// Finds the entry "<identifier><separator><name>" for name in the file at
// path and copies the identifier (15 characters and a NUL) to id. Returns
// 1 found; 0 no such entry or the file cannot be opened (id unchanged);
// -1 on a read error, with errno set.
int Lookup_Label(const char* path, const char* name, char* id);

// Reads the name length (two hexadecimal digits) of the entry at entry,
// which lies within a line whose remaining bytes number available; returns
// -1 when the digits are no hexadecimal length of 0 to 99 characters, the
// name would reach past the line or the identifier holds a NUL byte.
int EntryNameLength(const char* entry, int available);

// What a rewrite does with each line read (write it, drop it, or write
// something else) and what it appends after the last one.
struct RewriteRule {
  std::function<void(const char* line, int length, FILE* out)> line;
  std::function<void(FILE* out)> append;
};

// Rewrites the file at path through a temporary copy beside it that takes
// the file's name only when complete and synced, with mode 0666. Returns 0,
// or -1 with errno set when the file cannot be read or the copy cannot be
// made; the file is then unchanged and no copy remains.
int RewriteFile(const char* path, const RewriteRule& rule);

// True when the line (up to its first NUL) holds text.
bool LineHolds(const char* line, const char* text);

#endif
