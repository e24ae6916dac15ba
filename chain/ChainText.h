// Small text helpers of the chain messages: printf-style message formats from the string
// table and string lists held as one text of lines.
#pragma once

#include <QString>
#include <QStringList>

class CStringTable;

// Fills the %d and %s fields of a message format in order with the given texts ("%%" is a
// percent sign). Fields without a text are left empty.
QString FormatChainText(const QString& format, const QStringList& args);

// A string list of the string table: the text split at line feeds; a trailing line feed
// adds no empty entry.
QStringList ChainStringList(const CStringTable& strings, unsigned int id);

// Entry index of the list, or the fallback when the list has no such entry.
QString ChainListEntry(const QStringList& list, int index, const QString& fallback = QStringLiteral(" "));

// The needle count of a chain as the needle-selection editor names it: the chain's own count,
// and when the editor holds fewer needles than that, the number of needles it works on.
QString EditedNeedleCountText(long long needles, int edited);
