// What the OK of the small value dialogs checks and stores: the new-canvas and canvas-size
// fields, the two rubber stripe counts, and the interval of the periodic temporary copy. A field
// that is refused keeps its dialog open with the message of its range.
#pragma once

#include "platform/WinTypes.h"

#include <QString>

#include <optional>

struct ToolSettings;

// The range a dialog field accepts, both ends included.
struct NumberRange
{
    qint64 min = 0;
    qint64 max = 0;
};

inline constexpr NumberRange kCanvasWidthRange{30, 512};
inline constexpr NumberRange kCanvasHeightRange{1, 65535};
// A stripe count of 0 would make a stripe of nothing; the tool settings hold one byte each.
inline constexpr NumberRange kRubberCountRange{1, 255};
// The temporary copy's gap in whole minutes; 0 is off, and one day is the longest gap (copies of
// one day share one file).
inline constexpr NumberRange kTempCopyMinutesRange{0, 1440};
inline constexpr int kMillisecondsPerMinute = 60000;

// A whole number as an edit field holds it: blanks around it, an optional sign, decimal digits.
// Empty for any other text; a number beyond 64 bits saturates (it is out of every range).
std::optional<qint64> ParseEditNumber(const QString& text);

// The field's value when the text is a number inside the range; empty otherwise.
std::optional<int> CheckedField(const QString& text, NumberRange range);

// The message shown for a field refused by its range (a text that is no number included).
QString RangeMessage(NumberRange range);
// The caption of that message.
QString RangeMessageCaption();

// The edit of the temporary-copy settings: whole minutes of the interval (a signed number).
QString TempCopyMinutesText(int intervalMs);

// What the temporary-copy settings' OK makes of the enable box and the minutes: the interval in
// milliseconds (0 = off). Unchecked gives 0; checked, a text that is no number or a number outside
// kTempCopyMinutesRange is refused (no value), so that the interval always fits.
std::optional<int> TempCopyIntervalFromDialog(bool enabled, const QString& minutesText);

// The two counts of the rubber stripe dialog, kept for the whole run (1 and 1 at start).
struct RubberStripeCounts
{
    int on = 1;
    int off = 1;
};
RubberStripeCounts& LastRubberStripeCounts();
// The rubber tool's two stripe counts in the settings take the accepted counts.
void StoreRubberStripeCounts(ToolSettings& settings, const RubberStripeCounts& counts);

// The rubber stripe dialog's caption: for mode 0, the rubber tool's name (item 13 of the tool
// name list) when the list has it; otherwise the dialog's own caption.
QString RubberDialogCaption(int mode);
