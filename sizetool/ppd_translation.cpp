/*
 * Converts a label name to PPD translation text and back. Encoding writes bytes that would break
 * the syntax as hexadecimal between angle brackets, and decoding undoes that, so a stored entry
 * can be matched to its name.
 */
#include "ppd_translation.h"

namespace {

bool NeedsHex(unsigned char byte) {
  return byte < 0x20 || byte > 0x7E || byte == ':' || byte == '<' || byte == '>';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EncodeTranslation(const std::string& name) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  bool in_hex = false;
  for (char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (NeedsHex(byte)) {
      // Neighbouring bytes share one pair of brackets: "a::b" becomes "a<3A3A>b".
      if (!in_hex) text += '<';
      in_hex = true;
      text += kDigits[byte >> 4];
      text += kDigits[byte & 0xF];
    } else {
      if (in_hex) text += '>';
      in_hex = false;
      text += c;
    }
  }
  if (in_hex) text += '>';
  return text;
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
        const int high = HexValue(text[j]);
        // A digit with no partner before the bracket makes the whole substring invalid, so "<3>"
        // stays as it is.
        const int low = j + 1 < close ? HexValue(text[j + 1]) : -1;
        if (high < 0 || low < 0) {
          valid = false;
          break;
        }
        // Bytes are collected apart from the result, so a substring that fails halfway leaves
        // nothing behind.
        decoded += static_cast<char>(high * 16 + low);
        j += 2;
      }
      if (valid) {
        bytes += decoded;
        i = close + 1;
        continue;
      }
    }
    // After a malformed substring only its "<" is copied here, and scanning goes on with the next
    // character.
    bytes += text[i++];
  }
  return bytes;
}
