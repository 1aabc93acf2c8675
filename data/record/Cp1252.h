#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

// Windows-1252 is the character set of every stored text. These are the only
// conversions between it and Unicode (QString at the window boundary, UTF-8 in
// the collection file's columns).

namespace vantrel::cp1252 {

char32_t toUnicode(unsigned char c);
// The byte for a code point, or nothing when Windows-1252 cannot hold it.
std::optional<unsigned char> fromUnicode(char32_t cp);

QString toQString(std::string_view bytes);
// Nothing when a character cannot be held.
std::optional<std::string> fromQString(const QString &text);
bool canEncode(const QString &text);

std::string toUtf8(std::string_view bytes);
// Nothing when the UTF-8 is malformed or holds a character that cannot be held.
std::optional<std::string> fromUtf8(std::string_view utf8);
// One character of UTF-8 text at p (before end), p moved past the bytes it read: its
// byte, or nothing when Windows-1252 cannot hold it or the sequence is malformed or cut
// short (p then stands at the first byte that does not continue it). A four-byte form
// is read whole, as the one character it is.
std::optional<unsigned char> readUtf8Char(const unsigned char *&p, const unsigned char *end);

// Upper case within Windows-1252 (a-z, the accented small letters, š œ ž ÿ).
unsigned char upper(unsigned char c);
std::string upper(std::string_view bytes);

} // namespace vantrel::cp1252
