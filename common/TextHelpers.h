// Text helpers: UTF-16 text and the fixed-width code page 936 fields of the file formats, Base64
// values of the machine-definition files, and the date stamp.
#pragma once

#include <QDate>
#include <QString>

// Converts text to code page 936 into a destination of exactly n bytes. The destination is first
// cleared to n zero bytes; whole characters are written as far as they fit (no terminator when
// they fill all n bytes). Returns the number of bytes written when the whole text fits, 0 for an
// empty text and 0 when the text needs more than n bytes (the destination then holds the whole
// characters that fit). A character code page 936 cannot hold is written as "?". The text ends
// at its first NUL. A null destination with n > 0, or a negative n, throws
// std::invalid_argument.
int WideToGbk(int n, char* destination, const QString& text);
inline int WideToGbk(int n, unsigned char* destination, const QString& text)
{
    return WideToGbk(n, reinterpret_cast<char*>(destination), text);
}

// Converts n code page 936 bytes. out receives the text up to the first NUL; the result is the
// number of characters the whole n bytes convert to (NULs and what follows them included; 0 when
// they convert to nothing). Bad bytes decode as U+FFFD; a lead byte left dangling at the end of
// the field, or before a NUL, is dropped. A null source with n > 0, or a negative n, throws
// std::invalid_argument.
int GbkToWide(int n, const char* source, QString& out);

// The text of a fixed-length, zero-padded code page 936 field of n bytes; empty for a null field
// or n <= 0.
QString GbkFieldToString(const char* field, int n);
inline QString GbkFieldToString(const unsigned char* field, int n)
{
    return GbkFieldToString(reinterpret_cast<const char*>(field), n);
}

// Decodes the Base64 text of a machine-definition value. The text is taken as code page 936
// bytes; the decoded bytes up to the first 0 byte are converted back from code page 936 into out.
// Returns the number of decoded bytes, or -1 when the text is malformed (out then holds what was
// decoded before the fault). Decoding stops, without error, before a group whose first character
// is neither "=" nor in the alphabet (a line break, a space, the end).
int Base64DecodeString(const QString& text, QString& out);

// The date as "%d%02d%02d" (year, month, day), e.g. "20260305"; an invalid date gives 0 for every
// part.
QString FormatDateStamp(const QDate& date);
// Today's local date as FormatDateStamp writes it.
QString GetDateStamp();
