// Code page 936 (GBK) conversion. Bytes come from files: bad bytes never throw; they decode as
// U+FFFD, and a lead byte left dangling at the end is dropped. A character that code page 936
// cannot hold encodes as '?'.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace cp936 {

// Decodes bytes up to the first NUL or the end, whichever comes first.
QString Decode(const char* bytes, std::size_t length);
inline QString Decode(const QByteArray& bytes) { return Decode(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

// Encodes one whole character (a code point); unencodable characters give "?".
QByteArray EncodeCodePoint(char32_t cp);

// Encodes the text character by character.
QByteArray Encode(const QString& text);

} // namespace cp936
