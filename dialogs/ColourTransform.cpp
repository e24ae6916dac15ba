/*
 * Maps the colours of a picture onto a target legend and recolours the picture through such a map.
 * SetTargetColors has to come first, because SetSourceBitmap refuses to work without targets and
 * uses their palette to fill m_colorMap with proposals. Convert then works on the stored picture
 * with the map its caller passes, which need not be m_colorMap.
 */
#include "dialogs/ColourTransform.h"

#include "common/BitmapHelpers.h"
#include "common/StringTable.h"

#include <vector>

int NearestPaletteIndex(const QList<QRgb>& palette, COLORREF colour)
{
    int best = -1;
    qint64 bestDistance = 0;
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - int(GetRValue(colour));
        const int dg = qGreen(palette[i]) - int(GetGValue(colour));
        const int db = qBlue(palette[i]) - int(GetBValue(colour));
        const qint64 distance = qint64(dr) * dr + qint64(dg) * dg + qint64(db) * db;
        // The strict comparison keeps the earlier entry on a tie. For colour (200, 200, 200),
        // black is at 3 * 200 * 200 = 120000 and white at 3 * 55 * 55 = 9075, so white wins.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

COLORREF ProposeTargetColour(COLORREF c, int i, const QList<tagCOLOROBJ>& targets, const QList<QRgb>& palette)
{
    if (targets.isEmpty()) return CLR_INVALID;
    // The first target's own colour is not caught here and goes on to the palette search.
    if (targets.size() == 2 && c != COLORREF(targets[0].m_crColor))
        return COLORREF(targets[1].m_crColor);
    // The palette index is used directly as a target index, so both lists must have the same
    // order. The range check covers a palette longer than the list.
    const int nearest = NearestPaletteIndex(palette, c);
    if (nearest >= 0 && nearest < targets.size())
        return COLORREF(targets[nearest].m_crColor);
    // With 3 targets, i = 5 gives target 2.
    return COLORREF(targets[qsizetype(i) % targets.size()].m_crColor);
}

QString TransformInfoText(UINT titleId, int width, int height, UINT countId, int count)
{
    const QString title = titleId == IDS_TRANSFORM_SOURCE_INFO
                              ? LoadResString(titleId, QStringLiteral("Source picture"))
                              : LoadResString(titleId, QStringLiteral("Target view"));
    const QString countName = countId == IDS_TRANSFORM_COLOURS ? LoadResString(countId, QStringLiteral("Colours"))
                                                               : LoadResString(countId, QStringLiteral("Colours shown"));
    // The arg call with several strings replaces all markers in one pass, so a percent sign inside
    // a loaded text is not taken for a marker.
    return QStringLiteral("%1\n%2:\t%3\n%4:\t%5\n%6:\t%7")
        .arg(title, LoadResString(IDS_TRANSFORM_WIDTH, QStringLiteral("Needles")), QString::number(width),
             LoadResString(IDS_TRANSFORM_HEIGHT, QStringLiteral("Height")), QString::number(height), countName,
             QString::number(count));
}

void CColourTransform::SetTargetColors(const QList<tagCOLOROBJ>& colors)
{
    m_dstColors = colors;
    m_nDstColorCount = int(colors.size());
    // Cleared before the test, so that an empty list does not leave the palette of the former
    // targets behind.
    m_palette.clear();
    if (!colors.isEmpty()) {
        std::vector<COLORREF> values;
        values.reserve(size_t(colors.size()));
        for (const tagCOLOROBJ& entry : colors)
            values.push_back(COLORREF(entry.m_crColor));
        m_palette = CreatePaletteFromColors(int(values.size()), values.data());
    }
}

bool CColourTransform::SetSourceBitmap(const QImage& picture, const std::set<COLORREF>& excluded)
{
    if (m_dstColors.isEmpty() || picture.isNull()) return false;
    m_nSrcColorCount = 0;
    m_source = CopyBitmapToScreenFormat(picture);
    if (m_source.isNull()) {
        m_nSrcWidth = m_nSrcHeight = 0;
        return false;
    }
    m_nSrcWidth = m_source.width();
    m_nSrcHeight = m_source.height();

    // The set removes duplicates and sorts, so the index i passed below is a colour's rank in
    // ascending order, not its place in the picture.
    std::set<COLORREF> colours;
    CollectBitmapColors(m_source, colours);
    colours.erase(g_KeyColor);
    for (COLORREF c : excluded)
        colours.erase(c);
    m_nSrcColorCount = int(colours.size());
    if (!colours.empty()) {
        m_colorMap.clear();
        int i = 0;
        for (COLORREF c : colours) {
            // Drops the high byte unless it is 0xFF; such values, CLR_INVALID among them, stay as
            // they are. Should two values become equal here, emplace keeps the first proposal.
            if (c < 0xFF000000u) c &= 0x00FFFFFFu;
            m_colorMap.emplace(c, ProposeTargetColour(c, i++, m_dstColors, m_palette));
        }
    }
    return true;
}

QImage CColourTransform::Convert(const std::map<COLORREF, COLORREF>& map,
                                 const std::function<void(int percent)>& progress) const
{
    if (m_source.isNull()) return {};
    QImage result = CopyBitmap(m_source);
    // An empty map returns the plain copy; without this exit every pixel would turn into the
    // unmapped colour.
    if (result.isNull() || map.empty()) return result;
    const QRgb unmapped = ColorRefToRgb(ColorTable[0]);
    // A picture repeats its colours along a row: the last answer is kept.
    QRgb lastIn = 0;
    QRgb lastOut = 0;
    bool lastKeeps = true;
    bool haveLast = false;
    for (int y = 0; y < result.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // Forces the alpha byte to opaque, so pixels that differ only in alpha count as the
            // same colour in the comparison and the lookup.
            const QRgb pixel = row[x] | 0xFF000000u;
            if (!haveLast || pixel != lastIn) {
                const auto it = map.find(RgbToColorRef(pixel));
                lastIn = pixel;
                haveLast = true;
                if (it == map.end()) {
                    lastKeeps = false;
                    lastOut = unmapped;
                } else {
                    // A colour mapped to itself is not written back, which leaves the pixel
                    // exactly as it was, alpha included.
                    lastKeeps = it->second == it->first;
                    lastOut = ColorRefToRgb(it->second);
                }
            }
            if (!lastKeeps) row[x] = lastOut;
        }
        // Counts finished rows: with 3 rows the calls carry 33, 66 and 100. The product is formed
        // in 64 bits so it cannot overflow.
        if (progress) progress(int(qint64(y + 1) * 100 / result.height()));
    }
    return result;
}
