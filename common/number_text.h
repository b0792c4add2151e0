// Numbers as text without a formatted print: each line of the data files and
// each argument for the spooler side is built from these, which cost a small
// part of what snprintf does and give the same characters.
#ifndef NUMBER_TEXT_H
#define NUMBER_TEXT_H

#include <cstdint>
#include <string>

// value with that many decimals, rounded as "%.*f" rounds it.
std::string FixedText(double value, int decimals);

// The shortest decimal text that reads back (strtod) to exactly value.
std::string ExactText(double value);

// value in decimal, as "%d" gives it.
std::string IntegerText(int64_t value);

// value in upper-case hexadecimal with at least width digits, as "%0*X".
std::string HexText(uint32_t value, int width);

#endif
