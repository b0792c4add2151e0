// Translation strings of a PPD (the text after "/" in "*PageSize key/text:"):
// how a label name is written into one and read back out.
#ifndef PPD_TRANSLATION_H
#define PPD_TRANSLATION_H

#include <string>

// The name as a translation string: printable ASCII as it is; a colon (which
// would end the string), "<" and ">" (hexadecimal brackets), control bytes and
// bytes above 0x7E as hexadecimal substrings such as "<3A>".
std::string EncodeTranslation(const std::string& name);

// The bytes a translation string stands for, hexadecimal substrings decoded.
// A substring that is not well formed is taken as it stands.
std::string DecodeTranslation(const std::string& text);

#endif
