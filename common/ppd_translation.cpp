/*
 * Turns label names into PPD translation strings and back. On the way out, NameInEncoding converts
 * UTF-8 text to the bytes of the PPD's character set, and EncodeTranslation or its bounded form
 * then brackets bytes that cannot stand bare. On the way back, DecodeTranslation must run before
 * NameFromEncoding, since the brackets hold bytes of that character set. The functions share no
 * state, and malformed input is replaced or kept as it stands.
 */
#include "ppd_translation.h"

#include <strings.h>

#include "numbers.h"

namespace {

bool NeedsHex(unsigned char byte) {
  return byte < 0x20 || byte > 0x7E || byte == ':' || byte == '<' || byte == '>';
}

// Reads one well-formed UTF-8 character at text[i]: its code point, and i
// moved past it. -1 (and i past one byte) for anything else: a stray
// continuation byte, a cut sequence, an overlong form, a surrogate.
long NextCodePoint(const std::string& text, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int more;
  long code;
  long least;
  // C0 and C1 could only begin overlong forms, so they fall through to -1. Example: C3 A9 gives 3,
  // then (3 << 6) | 0x29 = 0xE9.
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, code = lead & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  // Works on a copy of i, so after a failure only the lead byte is consumed and the next call
  // examines the following byte afresh.
  size_t j = i;
  for (int k = 0; k < more; ++k, ++j) {
    if (j >= text.size()) return -1;
    const unsigned char byte = static_cast<unsigned char>(text[j]);
    if ((byte & 0xC0) != 0x80) return -1;
    code = (code << 6) | (byte & 0x3F);
  }
  // The lead byte alone cannot rule these out: E0 80 80 yields 0, below the least of 0x800.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  i = j;
  return code;
}

void AppendUtf8(std::string& text, unsigned char byte) {
  if (byte < 0x80) {
    text += static_cast<char>(byte);
  } else {
    text += static_cast<char>(0xC0 | (byte >> 6));
    text += static_cast<char>(0x80 | (byte & 0x3F));
  }
}

}  // namespace

std::string EncodeTranslation(const std::string& name) {
  std::string text;
  bool in_hex = false;
  for (char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (NeedsHex(byte)) {
      // Adjacent bytes share one pair of brackets: ":<" becomes "<3A3C>".
      if (!in_hex) text += '<';
      in_hex = true;
      text += HexDigit(byte >> 4);
      text += HexDigit(byte);
    } else {
      if (in_hex) text += '>';
      in_hex = false;
      text += c;
    }
  }
  if (in_hex) text += '>';
  return text;
}

std::string EncodeTranslationWithin(const std::string& text, PpdEncoding encoding) {
  std::string encoded = EncodeTranslation(text);
  if (encoded.size() <= kMostTranslationBytes) return encoded;
  // Grown a character at a time while it fits.
  std::string kept;
  encoded.clear();
  for (size_t at = 0; at < text.size();) {
    size_t next = at + 1;
    if (encoding == PpdEncoding::kUtf8) {
      while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    }
    // Encoded again from the start because the cost of a character depends on its neighbour: a
    // first bracketed byte takes four characters, one following it only two.
    const std::string longer = EncodeTranslation(kept + text.substr(at, next - at));
    if (longer.size() > kMostTranslationBytes) break;
    kept += text.substr(at, next - at);
    encoded = longer;
    at = next;
  }
  return encoded;
}

std::string DecodeTranslation(const std::string& text) {
  std::string bytes;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      std::string decoded;
      bool valid = close != std::string::npos;
      size_t j = i + 1;
      while (valid && j < close) {
        if (text[j] == ' ' || text[j] == '\t') {  // blanks may separate digit pairs
          ++j;
          continue;
        }
        const int high = HexDigitValue(text[j]);
        // An odd digit before the bracket has no partner, so "<4>" is invalid as a whole.
        const int low = j + 1 < close ? HexDigitValue(text[j + 1]) : -1;
        if (high < 0 || low < 0) {
          valid = false;
          break;
        }
        decoded += static_cast<char>(high * 16 + low);
        j += 2;
      }
      if (valid) {
        bytes += decoded;
        i = close + 1;
        continue;
      }
    }
    // After a malformed substring only its "<" is copied, so a well-formed one starting later is
    // still decoded.
    bytes += text[i++];
  }
  return bytes;
}

PpdEncoding EncodingNamed(const std::string& value) {
  if (value.empty() || strcasecmp(value.c_str(), "ISOLatin1") == 0) return PpdEncoding::kLatin1;
  if (strcasecmp(value.c_str(), "WindowsANSI") == 0) return PpdEncoding::kWindowsAnsi;
  if (strcasecmp(value.c_str(), "UTF-8") == 0 || strcasecmp(value.c_str(), "UTF8") == 0) {
    return PpdEncoding::kUtf8;
  }
  return PpdEncoding::kAsciiOnly;
}

std::string NameInEncoding(const std::string& utf8, PpdEncoding encoding) {
  if (encoding == PpdEncoding::kUtf8) return utf8;
  std::string text;
  for (size_t i = 0; i < utf8.size();) {
    const long code = NextCodePoint(utf8, i);
    bool held = code >= 0 && code < 0x80;
    if (encoding == PpdEncoding::kLatin1) held = code >= 0 && code <= 0xFF;
    // 0x80-0x9F are left out because those bytes mean other characters in this set.
    if (encoding == PpdEncoding::kWindowsAnsi) held = held || (code >= 0xA0 && code <= 0xFF);
    text += held ? static_cast<char>(code) : '?';
  }
  return text;
}

std::string NameFromEncoding(const std::string& text, PpdEncoding encoding) {
  if (encoding == PpdEncoding::kUtf8 || encoding == PpdEncoding::kAsciiOnly) return text;
  std::string utf8;
  // Each byte is taken as the code point of the same number, which holds for the bytes
  // NameInEncoding writes; a "?" it substituted stays "?".
  for (char c : text) AppendUtf8(utf8, static_cast<unsigned char>(c));
  return utf8;
}
