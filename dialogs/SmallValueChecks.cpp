/*
 * Turns the field texts of small dialogs into checked numbers and supplies their messages and
 * captions. ParseEditNumber reads the text, CheckedField applies the range, and
 * TempCopyIntervalFromDialog scales accepted minutes to milliseconds. The last rubber stripe
 * counts live in one static object that callers share by reference.
 */
#include "dialogs/SmallValueChecks.h"

#include "common/StringTable.h"
#include "dialogs/SmallDialogStrings.h"
#include "machines/StringList.h"
#include "tools/ToolSettings.h"

#include <QStringList>

#include <limits>

std::optional<qint64> ParseEditNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    // A blank text or a lone sign stops here; the loop would otherwise leave it as 0.
    if (i >= t.size())
        return std::nullopt;
    constexpr qint64 kLimit = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Dividing the limit keeps the test itself from overflowing. Once saturated, the value
        // stays at the limit for further digits, and its negative still fits.
        value = value > (kLimit - digit) / 10 ? kLimit : value * 10 + digit;
    }
    return negative ? -value : value;
}

std::optional<int> CheckedField(const QString& text, NumberRange range)
{
    const std::optional<qint64> value = ParseEditNumber(text);
    if (!value || *value < range.min || *value > range.max)
        return std::nullopt;
    return static_cast<int>(*value);
}

QString RangeMessage(NumberRange range)
{
    return LoadResString(IDS_RANGE_MESSAGE, QStringLiteral("Please enter an integer between %1 and %2."))
        .arg(range.min)
        .arg(range.max);
}

QString RangeMessageCaption() { return LoadResString(IDS_PROMPT_CAPTION, QStringLiteral("Prompt")); }

// Part minutes are dropped: 90000 ms shows as 1.
QString TempCopyMinutesText(int intervalMs) { return QString::number(intervalMs / kMillisecondsPerMinute); }

std::optional<int> TempCopyIntervalFromDialog(bool enabled, const QString& minutesText)
{
    if (!enabled)
        return 0;
    // A text that is no number is refused like one out of range: taken as 0 it would switch the
    // copies off while the box still says they are on.
    const std::optional<int> minutes = CheckedField(minutesText, kTempCopyMinutesRange);
    if (!minutes)
        return std::nullopt;
    // The largest product, 1440 * 60000 = 86400000, fits an int.
    return *minutes * kMillisecondsPerMinute;
}

RubberStripeCounts& LastRubberStripeCounts()
{
    static RubberStripeCounts counts;
    return counts;
}

void StoreRubberStripeCounts(ToolSettings& settings, const RubberStripeCounts& counts)
{
    // Counts of 1..255 pass the mask unchanged; 256 would become 0.
    settings.m_nRubberOn = static_cast<BYTE>(counts.on & 0xFF);
    settings.m_nRubberOff = static_cast<BYTE>(counts.off & 0xFF);
}

QString RubberDialogCaption(int mode)
{
    if (mode == 0) {
        QStringList names;
        if (LoadStringList(names, IDS_TOOL_NAMES) > kRubberToolNameIndex)
            return names[kRubberToolNameIndex];
    }
    return LoadResString(IDS_RUBBER_CAPTION, QStringLiteral("Pattern"));
}
