// Whole numbers read leniently from text, as the model's settings file is
// read: the integer that begins the text counts, whatever follows it.
#ifndef WHOLE_NUMBER_H
#define WHOLE_NUMBER_H

#include <cstdint>

// Integer reading: leading blanks, a sign and decimal digits; 0 without
// digits; held within the 32-bit range.
int32_t ReadInteger(const char* text);

#endif
