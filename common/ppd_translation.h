// Translation strings of a PPD (the text after "/" in "*PageSize key/text:"):
// how a label name is written into one and read back out, in the character
// set the PPD declares.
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

// The character sets a PPD's "*LanguageEncoding" can name, as far as the
// kit tells them apart.
enum class PpdEncoding {
  kLatin1,       // ISOLatin1, and the default when none is declared
  kWindowsAnsi,  // WindowsANSI: Latin-1 but for 0x80-0x9F
  kUtf8,         // UTF-8
  kAsciiOnly,    // any other: only ASCII is certain to read back right
};

// The encoding a "*LanguageEncoding" value names ("" when there is none).
PpdEncoding EncodingNamed(const std::string& value);

// A UTF-8 name in the PPD's encoding: for UTF-8 unchanged; otherwise each
// character the encoding holds as its byte, and "?" for a character it
// cannot hold or a byte that is not part of well-formed UTF-8.
std::string NameInEncoding(const std::string& utf8, PpdEncoding encoding);

// Text of the PPD's encoding as UTF-8: the way back for what NameInEncoding
// wrote.
std::string NameFromEncoding(const std::string& text, PpdEncoding encoding);

// The longest translation string the PPD's lines may hold: a longer name
// would make a line past the 255 bytes PPD readers take.
inline constexpr size_t kMostTranslationBytes = 80;

// EncodeTranslation of text (in the PPD's encoding), cut to at most
// kMostTranslationBytes at a character's boundary: a UTF-8 character or a
// hexadecimal substring is never split.
std::string EncodeTranslationWithin(const std::string& text, PpdEncoding encoding);

#endif
