// Rules of the heel settings form and the two small dialogs without their windows: which control
// edits which field of the heel settings, what an edit's text may hold, and the value ranges of the
// height and line-type dialogs.
#pragma once

#include "heeleditor/HeelExpansion.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace kelvary {

// Controls of the heel settings form.
enum HeelFormControl : int
{
    IDC_START_ROW = 1042,
    IDC_LEFT_GAP = 1043,
    IDC_RIGHT_GAP = 1044,
    IDC_HEEL_TYPE = 1045,
    IDC_LEFT_OVERLAP = 1046,
    IDC_RIGHT_OVERLAP = 1047,
    IDC_PREVIEW_EXPAND = 1051,
    IDC_PREVIEW_ORIGINAL = 1052,
    IDC_APPLY_SETTINGS = 1053,
    IDC_PATTERN_WIDTH = 1054,
    IDC_PATTERN_HEIGHT = 1055,
    IDC_LEFT_UP_MODE = 1056,
    IDC_RIGHT_UP_MODE = 1057,
    IDC_LEFT_DOWN_MODE = 1058,
    IDC_RIGHT_DOWN_MODE = 1059,
    IDC_LEFT_UP_STEP = 1060,
    IDC_RIGHT_UP_STEP = 1061,
    IDC_LEFT_DOWN_STEP = 1062,
    IDC_RIGHT_DOWN_STEP = 1063,
    IDC_SHAPING_ENABLED = 1065,
};

// An inclusive range of integers.
struct IntRange
{
    std::int64_t min = 0;
    std::int64_t max = 0;
    bool Holds(std::int64_t v) const { return v >= min && v <= max; }
};

// One edit of the form and the field it shows.
struct HeelFormEdit
{
    int controlId;
    std::int32_t HeelSettings::*field;
    // Distances and steps in needles are bounded by the canvas width, so that no typed value
    // reaches the expansion or the shaping outside the picture.
    bool boundedByWidth;
    // Read by the apply button (width and height are taken only while typing).
    bool readOnApply;
};

// The eleven edits in the form's order.
const std::array<HeelFormEdit, 11>& HeelFormEdits();
// The edit with that control id; null for any other control.
const HeelFormEdit* FindHeelFormEdit(int controlId);

// One row of the shaping group: its step edit and its mode combo.
struct HeelShapingRow
{
    int stepControl;
    int modeControl;
    std::int32_t HeelSettings::*mode;
};
const std::array<HeelShapingRow, 4>& HeelShapingRows();
// The eight controls the shaping check box enables: the four step edits and the four mode combos.
const std::array<int, 8>& HeelShapingControls();

// The largest canvas extent in cells; the bound of the width-bounded edits while the canvas width
// is not known.
inline constexpr int kMaxHeelCanvasExtent = 10000;

// The values an edit accepts: 0..canvasWidth for the width-bounded ones (kMaxHeelCanvasExtent when
// canvasWidth is not positive), any signed 32-bit integer for the others.
IntRange HeelEditRange(const HeelFormEdit& edit, int canvasWidth);
// A signed decimal integer within range (blanks around it allowed); nullopt otherwise.
std::optional<std::int32_t> ParseFormInteger(const QString& text, const IntRange& range);

// The text an edit shows for the settings.
QString HeelEditText(const HeelSettings& settings, const HeelFormEdit& edit);
// Live capture of typing: a valid value that differs from the field replaces it. True when the
// field changed.
bool CaptureHeelEdit(HeelSettings& settings, const HeelFormEdit& edit, const QString& text, int canvasWidth);

// What the apply button reads from the form.
struct HeelFormValues
{
    // Texts of the eleven edits in HeelFormEdits() order.
    std::array<QString, 11> texts;
    int heelTypeIndex = -1;
    // Item data of the selected item of each mode combo, in HeelShapingRows() order; nullopt when
    // the combo has no selection.
    std::array<std::optional<int>, 4> modes;
};
// Reads the edits marked readOnApply (each only when valid), the heel type selection index and
// the mode combos' item data into the settings.
void ApplyHeelForm(HeelSettings& settings, const HeelFormValues& values, int canvasWidth);

// The height dialog's range and the line-type dialog's range.
inline constexpr IntRange kCanvasHeightRange{500, 10000};
inline constexpr IntRange kLineModeRange{0, 10};
// An unsigned decimal integer within range; nullopt otherwise (the dialog then refuses OK).
std::optional<int> ParseDialogValue(const QString& text, const IntRange& range);
// The range message with the two ends filled in.
QString RangeMessage(const IntRange& range);

} // namespace kelvary
