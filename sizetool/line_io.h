// Line I/O of the paper size tool: lines keep their newline and any NUL
// bytes, so that a rewritten file copies untouched lines byte for byte.
#ifndef LINE_IO_H
#define LINE_IO_H

#include <cstdio>
#include <functional>
#include <string>

#include "label_request.h"
#include "status.h"

// Reads the next line, newline included, into buffer (size bytes, at most
// size - 1 of them read) and terminates it. Returns the number of bytes
// read; 0 at the end of the file or on a read error (ferror tells which).
// A size below 1 leaves a buffer that has no room at all untouched.
int fread_line_string(char* buffer, int size, FILE* fp);

// Writes length bytes of data; returns length. Stops when the stream takes
// no more (the stream's error flag then tells).
int fwrite_line_string(const char* data, int length, FILE* fp);

// What a rewrite does with one line.
struct LineEdit {
  enum Action { kCopy, kDrop, kReplace };
  Action action = kCopy;
  std::string text;   // kReplace: written in the line's place
  std::string after;  // written after the line, on a line of its own
};

// What a rewrite does with each line (every line is copied when there is
// no line rule), and what it appends after the last one, on a line of its
// own. A line longer than the line buffer comes in
// pieces: the rule sees its first piece (whole tells whether that is all
// of it) and its edit holds for the whole line.
struct RewriteRule {
  std::function<LineEdit(const char* line, int length, bool whole)> line;
  std::string append;
};

// Rewrites the file at path through a temporary copy beside it that takes
// the file's name only when complete and synced, with the mode
// FileReplacement gives (file_replace.h). Text the rule adds starts on a
// line of its own: a newline goes before it when the text written so far does not end with one. After a failure the file is
// unchanged and no copy remains.
// changed, when given, takes the number of lines the rule dropped or
// replaced.
Status RewriteFile(const std::string& path, const RewriteRule& rule, int* changed = nullptr);

// The rewrite of text in memory into out, as RewriteFile would write it.
// Returns the lines the rule dropped or replaced; -1 when the text could
// not be gone through (no memory).
int RewriteText(const std::string& in, const RewriteRule& rule, std::string& out);

// Replaces the file at path whole by text: a synced copy beside it that
// takes its name.
Status ReplaceFileText(const std::string& path, const std::string& text);

// True when the line (length bytes, which may hold NUL bytes) begins with
// prefix.
bool LineStartsWith(const char* line, int length, const std::string& prefix);

// True when the line, blanks, tabs and its final newline (with a carriage
// return before it) left out, is text and nothing else.
bool LineIsOnly(const char* line, int length, const std::string& text);

#endif
