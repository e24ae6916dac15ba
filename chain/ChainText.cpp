/*
 * Builds display text for chains: FormatChainText fills message formats from texts made ready by
 * the caller, and EditedNeedleCountText hands it two numbers already turned into strings.
 * ChainStringList cuts one stored text into entries, which ChainListEntry then reads by zero-based
 * index. Nothing here keeps state between calls.
 */
#include "chain/ChainText.h"

#include "common/StringTable.h"

QString FormatChainText(const QString& format, const QStringList& args)
{
    QString out;
    out.reserve(format.size() + 16);
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar f = format.at(i + 1);
            if (f == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            if (f == QLatin1Char('d') || f == QLatin1Char('s')) {
                if (next < args.size())
                    out += args.at(next);
                ++next;
                ++i;
                continue;
            }
        }
        // A percent sign at the end of the format or before another letter lands here and is
        // copied as it stands.
        out += c;
    }
    return out;
}

QStringList ChainStringList(const CStringTable& strings, unsigned int id)
{
    QString text = strings.Get(id);
    if (text.isEmpty())
        return {};
    // Only one line feed is chopped, so "A\n\n" still gives "A" and an empty entry.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

QString ChainListEntry(const QStringList& list, int index, const QString& fallback)
{
    if (index < 0 || index >= list.size())
        return fallback;
    return list.at(index);
}

QString EditedNeedleCountText(long long needles, int edited)
{
    if (needles <= edited)
        return QString::number(needles);
    return FormatChainText(LoadResString(46393, QStringLiteral("%d (the editor works on the first %d)")),
                           {QString::number(needles), QString::number(edited)});
}
