// What the colour transform dialog decides, without widgets: the proposal that maps every colour
// of a picture onto one of the target view's legend colours, and the conversion of the picture
// through the map.
#pragma once

#include "common/ColorTable.h"
#include "platform/WinTypes.h"

#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>

#include <functional>
#include <map>
#include <set>

constexpr UINT IDS_TRANSFORM_CAPTION = 569;       // "颜色转换"
constexpr UINT IDS_TRANSFORM_SOURCE = 571;        // "源色"
constexpr UINT IDS_TRANSFORM_TARGET = 572;        // "转换成"
constexpr UINT IDS_TRANSFORM_SOURCE_INFO = 573;   // "源图"
constexpr UINT IDS_TRANSFORM_WIDTH = 567;         // "花型针数"
constexpr UINT IDS_TRANSFORM_HEIGHT = 568;        // "花型高度"
constexpr UINT IDS_TRANSFORM_COLOURS = 577;       // "颜色数"
constexpr UINT IDS_TRANSFORM_TARGET_INFO = 610;   // "目标视图"
constexpr UINT IDS_TRANSFORM_SHOWN_COLOURS = 576; // "可显示颜色"
constexpr UINT IDS_TRANSFORM_NO_TARGETS = 48113;  // the target list is empty

// The target colour proposed for source colour c, the i-th colour of the picture: with exactly two
// targets every colour but the first target's becomes the second; otherwise the target nearest in
// the palette (squared RGB distance, first on a tie). Without a palette, target i (wrapping round
// the list). The list must not be empty.
COLORREF ProposeTargetColour(COLORREF c, int i, const QList<tagCOLOROBJ>& targets, const QList<QRgb>& palette);

// The index of the palette entry nearest to the colour; -1 for an empty palette.
int NearestPaletteIndex(const QList<QRgb>& palette, COLORREF colour);

// The colours' text of the information statics: title, then width, height and a colour count,
// each "name:\tvalue", one a line.
QString TransformInfoText(UINT titleId, int width, int height, UINT countId, int count);

class CColourTransform
{
public:
    // The source column's colour list (may stay empty).
    void SetSourceColors(const QList<tagCOLOROBJ>& colors) { m_srcColors = colors; }
    // The target view's legend and the palette of its colours.
    void SetTargetColors(const QList<tagCOLOROBJ>& colors);
    // Takes a copy of the picture and proposes the map for its colours, the key colour and the
    // excluded colours left out. False, with nothing taken, when there are no target colours or
    // the picture is null.
    bool SetSourceBitmap(const QImage& picture, const std::set<COLORREF>& excluded);

    // The picture converted through the map: colours not in the map become table colour 0, a
    // colour mapped to another takes it, one mapped to itself stays. progress gets 0..100 per row.
    // Null without a source picture.
    QImage Convert(const std::map<COLORREF, COLORREF>& map,
                   const std::function<void(int percent)>& progress = {}) const;

    const QImage& Source() const { return m_source; }
    const QList<tagCOLOROBJ>& SourceColors() const { return m_srcColors; }
    const QList<tagCOLOROBJ>& TargetColors() const { return m_dstColors; }

    std::map<COLORREF, COLORREF> m_colorMap; // source colour -> target colour
    int m_nSrcWidth = 0;
    int m_nSrcHeight = 0;
    int m_nDstWidth = 0;
    int m_nDstHeight = 0;
    int m_nSrcColorCount = 0;
    int m_nDstColorCount = 0;

private:
    QImage m_source; // screen format
    QList<QRgb> m_palette;
    QList<tagCOLOROBJ> m_srcColors;
    QList<tagCOLOROBJ> m_dstColors;
};
