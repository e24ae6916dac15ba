/*
 * Ties control ids to fields of HeelSettings through tables of member pointers, so that live
 * typing and the apply step share the same parsing and range rules. Form text passes through
 * HeelEditRange and ParseFormInteger before it reaches a field, and text that fails leaves the
 * field as it was. ApplyHeelForm pairs texts and modes with the tables by position, so table order
 * matters. Dialog values take a separate path that refuses signs.
 */
#include "heeleditor/HeelForms.h"

#include "common/StringTable.h"
#include "heeleditor/KelvaryStrings.h"

#include <limits>

namespace kelvary {

const std::array<HeelFormEdit, 11>& HeelFormEdits()
{
    // The two flags are boundedByWidth and readOnApply, in that order. Moving a row also changes
    // which entry of HeelFormValues::texts is read for it.
    static const std::array<HeelFormEdit, 11> edits = {{
        {IDC_START_ROW, &HeelSettings::startRow, false, true},
        {IDC_LEFT_GAP, &HeelSettings::leftGap, true, true},
        {IDC_RIGHT_GAP, &HeelSettings::rightGap, true, true},
        {IDC_LEFT_OVERLAP, &HeelSettings::leftOverlap, false, true},
        {IDC_RIGHT_OVERLAP, &HeelSettings::rightOverlap, false, true},
        {IDC_PATTERN_WIDTH, &HeelSettings::patternWidth, false, false},
        {IDC_PATTERN_HEIGHT, &HeelSettings::patternHeight, false, false},
        {IDC_LEFT_UP_STEP, &HeelSettings::leftUpStep, true, true},
        {IDC_RIGHT_UP_STEP, &HeelSettings::rightUpStep, true, true},
        {IDC_LEFT_DOWN_STEP, &HeelSettings::leftDownStep, true, true},
        {IDC_RIGHT_DOWN_STEP, &HeelSettings::rightDownStep, true, true},
    }};
    return edits;
}

const HeelFormEdit* FindHeelFormEdit(int controlId)
{
    // The result points into the static table, so it stays valid and must not be freed.
    for (const HeelFormEdit& e : HeelFormEdits())
        if (e.controlId == controlId) return &e;
    return nullptr;
}

const std::array<HeelShapingRow, 4>& HeelShapingRows()
{
    static const std::array<HeelShapingRow, 4> rows = {{
        {IDC_LEFT_UP_STEP, IDC_LEFT_UP_MODE, &HeelSettings::leftUpMode},
        {IDC_RIGHT_UP_STEP, IDC_RIGHT_UP_MODE, &HeelSettings::rightUpMode},
        {IDC_LEFT_DOWN_STEP, IDC_LEFT_DOWN_MODE, &HeelSettings::leftDownMode},
        {IDC_RIGHT_DOWN_STEP, IDC_RIGHT_DOWN_MODE, &HeelSettings::rightDownMode},
    }};
    return rows;
}

const std::array<int, 8>& HeelShapingControls()
{
    static const std::array<int, 8> ids = {IDC_LEFT_UP_STEP,   IDC_RIGHT_UP_STEP, IDC_LEFT_DOWN_STEP,
                                           IDC_RIGHT_DOWN_STEP, IDC_LEFT_UP_MODE,  IDC_RIGHT_UP_MODE,
                                           IDC_LEFT_DOWN_MODE,  IDC_RIGHT_DOWN_MODE};
    return ids;
}

IntRange HeelEditRange(const HeelFormEdit& edit, int canvasWidth)
{
    // A canvas 200 cells wide accepts 0 to 200; a width of 0 accepts 0 to 10000.
    if (edit.boundedByWidth) return IntRange{0, canvasWidth > 0 ? canvasWidth : kMaxHeelCanvasExtent};
    return IntRange{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
}

std::optional<std::int32_t> ParseFormInteger(const QString& text, const IntRange& range)
{
    bool ok = false;
    // Parsing in 64 bits lets 3000000000 be read and then refused by the range. The narrowing cast
    // below relies on the range lying within 32 bits.
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || !range.Holds(v)) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

QString HeelEditText(const HeelSettings& settings, const HeelFormEdit& edit)
{
    return QString::number(settings.*edit.field);
}

bool CaptureHeelEdit(HeelSettings& settings, const HeelFormEdit& edit, const QString& text, int canvasWidth)
{
    const std::optional<std::int32_t> v = ParseFormInteger(text, HeelEditRange(edit, canvasWidth));
    // Typing "07" over a stored 7 counts as no change.
    if (!v || *v == settings.*edit.field) return false;
    settings.*edit.field = *v;
    return true;
}

void ApplyHeelForm(HeelSettings& settings, const HeelFormValues& values, int canvasWidth)
{
    const auto& edits = HeelFormEdits();
    // Each edit stands alone: one invalid text does not keep the others from being taken.
    for (size_t i = 0; i < edits.size(); ++i) {
        if (!edits[i].readOnApply) continue;
        if (const auto v = ParseFormInteger(values.texts[i], HeelEditRange(edits[i], canvasWidth)))
            settings.*edits[i].field = *v;
    }
    // Stored unchecked, even when it is -1, whereas a mode without a value leaves its field alone.
    settings.heelType = values.heelTypeIndex;
    const auto& rows = HeelShapingRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (values.modes[i]) settings.*rows[i].mode = *values.modes[i];
}

std::optional<int> ParseDialogValue(const QString& text, const IntRange& range)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+')) return std::nullopt;
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok, 10);
    // The upper bound is tested unsigned first, so the signed cast only sees values that fit. This
    // needs a range.max that is not negative. For 500 to 10000, "10001" fails the first test and
    // "499" the second.
    if (!ok || v > static_cast<qulonglong>(range.max) || static_cast<qlonglong>(v) < range.min) return std::nullopt;
    return static_cast<int>(v);
}

QString RangeMessage(const IntRange& range)
{
    // Each arg call fills the lowest-numbered marker left, so the minimum must come first.
    return LoadResString(IDS_RANGE_MESSAGE, QStringLiteral("Please enter an integer between %1 and %2."))
        .arg(range.min)
        .arg(range.max);
}

} // namespace kelvary
