/*
 * Maps a tool type number to its class name or its label. Both tables are positional, so the ids,
 * the class names and the label lines must keep the same order.
 */
#include "tools/ToolIds.h"

#include "common/StringTable.h"

#include <QStringList>

namespace tooltype {

namespace {

// Types 23 and 24 share one class. If kCount grows without a new entry here, the missing one is
// silently nullptr and HasToolObject reports false.
constexpr const char* kClassNames[kCount] = {
    "CMoveMove",     "CSelMove",      "CEreaser",       "CFillFlood",   "CText",        "CFreePen",
    "CLine",         "CRectangle",    "CEllipse",       "CRoundRect",   "CRhomb",       "CInsertNullRow",
    "CPickMove",     "CRubber",       "CMultipleCopy",  "CSelectCopy",  "CMirrorV",     "CRotate",
    "CFlip",         "CRoll",         "CBorder",        "CCutout",      "CMagicWand",   "CReplaceColor",
    "CReplaceColor", "CLoadImg",      "CResize",        nullptr,        "CChongSe",     "CClear",
    "CClipboardMove", "CSync",        nullptr,          "CCurveLine",   nullptr,        "CFillPolygen",
};

// Used when the loaded language has no string 114.
const QString kFallbackLabels = QStringLiteral(
    "Move\nRectangle Select\nEraser\nFill\nText\nPen\nLine\nRectangle\nEllipse\nRounded Rectangle\n"
    "Rhombus\nAdd or Remove Rows or Columns\nPick Colour\nRubber\nMultiple Copy\nSelect and Copy\n"
    "Mirror\nRotate\nFlip\nMove\nBorder\nLasso\nMagic Wand\nReplace Colour\nSwap Colours\n"
    "Import Picture\nResize\nAdjust Control Strip\nRepeat Needle Selection\nDelete\nClipboard\n"
    "Synchronise Pattern");

} // namespace

const char* ClassName(int type)
{
    return type >= 0 && type < kCount ? kClassNames[type] : nullptr;
}

QString Label(int type)
{
    if (type < 0 || type >= kCount) return QString();
    const QStringList labels = LoadResString(kLabelStringId, kFallbackLabels).split(QLatin1Char('\n'));
    // The list may be shorter than kCount: the fallback has 32 lines, so type 33 has a class name
    // but gets an empty label.
    return type < labels.size() ? labels[type] : QString();
}

} // namespace tooltype
