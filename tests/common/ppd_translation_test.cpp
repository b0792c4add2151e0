#include "ppd_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(PpdTranslationTest, EncodesWhatWouldBreakTheLineAndReadsItBack) {
  struct Case {
    std::string name;
    std::string text;
  } cases[] = {
      {"Shipping 62mm", "Shipping 62mm"},
      {"a:b", "a<3A>b"},
      {"<x>", "<3C>x<3E>"},
      {"Gr\xC3\xB6\xC3\x9F" "e", "Gr<C3B6C39F>e"},
      {"tab\there\n", "tab<09>here<0A>"},
      {"say \"hi\" 'you'; /x", "say \"hi\" 'you'; /x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeTranslation(c.name), c.text);
    EXPECT_EQ(DecodeTranslation(c.text), c.name);
  }
  // Blanks between digit pairs and lower case are read; a broken
  // substring stands as it is.
  EXPECT_EQ(DecodeTranslation("<41 42>c<6a>"), "ABcj");
  EXPECT_EQ(DecodeTranslation("a<4G>b<41"), "a<4G>b<41");
}

TEST(PpdTranslationTest, NamesGoInThePpdsEncodingAndComeBack) {
  const std::pair<std::string, PpdEncoding> named[] = {
      {"ISOLatin1", PpdEncoding::kLatin1},     {"", PpdEncoding::kLatin1},
      {"UTF-8", PpdEncoding::kUtf8},           {"utf8", PpdEncoding::kUtf8},
      {"WindowsANSI", PpdEncoding::kWindowsAnsi}, {"JIS83-RKSJ", PpdEncoding::kAsciiOnly},
  };
  for (const auto& [value, encoding] : named) EXPECT_EQ(EncodingNamed(value), encoding) << value;

  struct Case {
    PpdEncoding encoding;
    std::string name;     // UTF-8, or bytes that are not
    std::string written;  // in the PPD's encoding
    std::string read;     // back as UTF-8
  } cases[] = {
      {PpdEncoding::kLatin1, "\xC3\x89tiquette gr\xC3\xBCn", "\xC9tiquette gr\xFCn",
       "\xC3\x89tiquette gr\xC3\xBCn"},
      {PpdEncoding::kLatin1, "box \xE2\x82\xAC" "5 \xF0\x9F\x8F\xB7", "box ?5 ?", "box ?5 ?"},
      // Bytes that are no UTF-8: a stray byte, a cut sequence, an overlong
      // form, a surrogate.
      {PpdEncoding::kLatin1, "a\xFF" "b\xC3", "a?b?", "a?b?"},
      {PpdEncoding::kLatin1, "\xC0\xAF\xED\xA0\x80", "?????", "?????"},
      {PpdEncoding::kUtf8, "gr\xC3\xBCn \xE2\x82\xAC", "gr\xC3\xBCn \xE2\x82\xAC",
       "gr\xC3\xBCn \xE2\x82\xAC"},
      {PpdEncoding::kWindowsAnsi, "\xC3\xBC\xC2\x80", "\xFC?", "\xC3\xBC?"},
      {PpdEncoding::kAsciiOnly, "gr\xC3\xBCn", "gr?n", "gr?n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameInEncoding(c.name, c.encoding), c.written);
    EXPECT_EQ(NameFromEncoding(c.written, c.encoding), c.read);
  }
}

}  // namespace

namespace {

// A translation string is cut to 80 bytes, never inside a character or a
// hexadecimal substring, so no PPD line grows past what readers take.
TEST(PpdTranslationTest, ALongNameIsCutAtACharactersBoundary) {
  struct Case {
    std::string text;
    PpdEncoding encoding;
    std::string encoded;
  };
  const Case cases[] = {
      {"Ship It", PpdEncoding::kLatin1, "Ship It"},
      {std::string(90, 'x'), PpdEncoding::kLatin1, std::string(80, 'x')},
      // 78 bytes, then a colon: its "<3A>" would end at 82.
      {std::string(78, 'x') + ":y", PpdEncoding::kLatin1, std::string(78, 'x')},
      // Two bytes of one UTF-8 character stay together: "<C3A9>" is 6.
      {std::string(74, 'x') + "\xC3\xA9" + "z", PpdEncoding::kUtf8, std::string(74, 'x') + "<C3A9>"},
      {std::string(75, 'x') + "\xC3\xA9", PpdEncoding::kUtf8, std::string(75, 'x')},
      // In Latin-1 each byte is a character: "<E9>" fits.
      {std::string(76, 'x') + "\xE9\xE9", PpdEncoding::kLatin1, std::string(76, 'x') + "<E9>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string encoded = EncodeTranslationWithin(c.text, c.encoding);
    EXPECT_EQ(encoded, c.encoded);
    EXPECT_LE(encoded.size(), kMostTranslationBytes);
  }
}

}  // namespace
