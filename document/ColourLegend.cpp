// The colour legends of the pattern views.
#include "document/ColourLegend.h"

#include "common/StringTable.h"
#include "document/ControlStrip.h"
#include "document/DocumentServices.h"
#include "document/ViewLayers.h"
#include "machines/MachineTables.h"
#include "patterndata/DocHandler.h"
#include "patterndata/PatFile.h"
#include "patterndata/PatternData.h"

#include <array>
#include <cstring>

namespace {

constexpr UINT kIdsBackground = 524; // "底色"
constexpr UINT kIdsRubber = 521;     // "橡筋"
constexpr UINT kIdsInvalid = 590;    // "无效"

// The main layer: one entry per feeder column the file type's map has, between the background
// and the empty marker.
void AddMainLayerEntries(ColourLegend& legend, const LegendContext& context)
{
    // A negative group count becomes 0 before the entry count is asked for, because the cast to
    // DWORD would turn -1 into 4294967295.
    const int count = int(ColumnMapEntryCount(DWORD(std::max(context.colourGroups, 0))));
    const QStringList& names = context.feederNames;
    const auto mapValue = [&](int i) -> WORD {
        // A map shorter than the machine's groups lacks the columns beyond its end.
        if (!context.columnMap || i < 0 || i >= context.columnMapCount)
            return kColumnMapNoColumn;
        return context.columnMap[i];
    };
    for (int i = 0; i < count; ++i) {
        // The map holds the feeder columns first and the background and the empty marker in its
        // last two places, while the legend puts the background first. With a count of 8, entry 0
        // reads map[6], entries 1 to 6 read map[0] to map[5] and entry 7 reads map[7].
        const WORD value = i == 0 ? mapValue(count - 2) : i == count - 1 ? mapValue(count - 1) : mapValue(i - 1);
        if (value == kColumnMapNoColumn)
            continue;
        // Names follow the place i, so a skipped column leaves its name unused, and the last entry
        // takes the last name whatever the list's length. An index outside the list gives an empty
        // name.
        const int nameIndex = i == 0 ? 0 : i == count - 1 ? int(names.size()) - 1 : i;
        const QString name = nameIndex >= 0 && nameIndex < names.size() ? names[nameIndex] : QString();
        // Colours are handed out without gaps, since legend.size() counts only the entries made so
        // far. When the background and column 1 are there and column 2 is missing, column 3 gets
        // palette entry 2 but keeps names[3].
        const int palette = i == 0 ? 0 : i == count - 1 ? 32 : int(legend.size());
        legend.append(tagCOLOROBJ(std::int32_t(GetPaletteColor(palette)), name));
    }
    if (context.machineType == 8 || context.machineType == 38)
        legend.append(tagCOLOROBJ(std::int32_t(GetPaletteColor(15)),
                                  names.size() > 4 ? names[4] : QStringLiteral("2C Tuck")));
}

// Marks in met the values of wanted that occur in the layer, stopping once all wantedCount are
// met. Layers hold few distinct values in long stretches: blocks of 16 cells made only of values
// met before (up to eight of them) are passed over with one comparison per value; any other
// block is looked at cell by cell.
void MarkLayerValues(const CCellLayer& layer, const std::array<bool, kColorTableSize>& wanted, int wantedCount,
                     std::array<bool, kColorTableSize>& met)
{
    using Block = unsigned char __attribute__((vector_size(16)));
    constexpr int kBlock = 16;
    constexpr std::size_t kMaxSeen = 8;
    std::array<bool, kColorTableSize> seen{};
    Block seenValues[kMaxSeen];
    std::size_t seenCount = 0;
    bool skipBlocks = true; // until more than kMaxSeen distinct values were seen
    int metCount = 0;
    // Notes one cell; true once every wanted value is met.
    const auto note = [&](BYTE value) {
        // A value is handled at first sight only, so metCount rises once per distinct wanted
        // value. wantedCount must be the number of true entries in wanted, or the scan stops too
        // early or reads the whole layer.
        if (seen[value])
            return false;
        seen[value] = true;
        if (seenCount < kMaxSeen) {
            Block splat;
            for (int i = 0; i < kBlock; ++i)
                splat[i] = value;
            seenValues[seenCount++] = splat;
        } else {
            // The ninth distinct value finds seenValues full. It can't be compared in blocks, so
            // skipping ends for the rest of the layer and each later cell goes through note.
            skipBlocks = false;
        }
        if (wanted[value]) {
            met[value] = true;
            return ++metCount == wantedCount;
        }
        return false;
    };
    const int width = layer.Width();
    for (int y = 0; y < layer.Height(); ++y) {
        const BYTE* row = layer.Row(y);
        int x = 0;
        if (skipBlocks) {
            // Four blocks at a time while they hold only known values, then block by block.
            for (; skipBlocks && x + 4 * kBlock <= width; x += 4 * kBlock) {
                Block c0, c1, c2, c3;
                std::memcpy(&c0, row + x, sizeof c0);
                std::memcpy(&c1, row + x + kBlock, sizeof c1);
                std::memcpy(&c2, row + x + 2 * kBlock, sizeof c2);
                std::memcpy(&c3, row + x + 3 * kBlock, sizeof c3);
                Block k0{}, k1{}, k2{}, k3{};
                for (std::size_t i = 0; i < seenCount; ++i) {
                    // Comparing two blocks gives 0xFF in each byte that matches and 0 elsewhere,
                    // so after the loop k0 has 0xFF for every cell holding some known value. With
                    // no value seen yet it stays 0 and the stretch fails the test.
                    k0 |= Block(c0 == seenValues[i]);
                    k1 |= Block(c1 == seenValues[i]);
                    k2 |= Block(c2 == seenValues[i]);
                    k3 |= Block(c3 == seenValues[i]);
                }
                const Block known = k0 & k1 & k2 & k3;
                quint64 halves[2];
                std::memcpy(halves, &known, sizeof halves);
                // Both 64-bit halves must be all ones, meaning that all 64 cells are known. A
                // single new value clears its byte and leaves x at the start of this stretch,
                // which the loop below then searches in blocks of 16.
                if ((halves[0] & halves[1]) == ~quint64(0))
                    continue;
                break;
            }
            for (; x + kBlock <= width; x += kBlock) {
                Block cells;
                std::memcpy(&cells, row + x, sizeof cells);
                Block known{};
                for (std::size_t i = 0; i < seenCount; ++i)
                    known |= Block(cells == seenValues[i]);
                quint64 halves[2];
                std::memcpy(halves, &known, sizeof halves);
                if ((halves[0] & halves[1]) == ~quint64(0))
                    continue;
                for (int i = 0; i < kBlock; ++i)
                    if (note(row[x + i]))
                        return;
                // The block just read is complete, so x moves past it before the cell loop takes
                // the rest of the row.
                if (!skipBlocks) {
                    x += kBlock;
                    break;
                }
            }
        }
        // Reads the cells that don't fill a block: with a width of 100, blocks cover cells 0 to 95
        // and this loop reads 96 to 99. Once skipBlocks is off, it reads whole rows.
        for (; x < width; ++x)
            if (note(row[x]))
                return;
    }
}

} // namespace

ColourLegend BuildLegend(int kind, const LegendContext& context)
{
    ColourLegend legend;
    const auto add = [&legend](COLORREF colour, const QString& name) {
        legend.append(tagCOLOROBJ(std::int32_t(colour), name));
    };
    const QString background = LoadResString(kIdsBackground);
    switch (kind) {
    case 0:
        AddMainLayerEntries(legend, context);
        break;
    case 1: {
        const int count = context.machineType == 48 ? 4 : 7;
        // Names count from 1 and palette entries from 0, so palette entry 0 is named "1" here,
        // while kind 11 names the same entry "0".
        for (int i = 0; i < count; ++i)
            add(GetPaletteColor(i), QString::number(i + 1));
        break;
    }
    case 2: {
        add(GetPaletteColor(0), background);
        const QString rubber = LoadResString(kIdsRubber);
        for (int i = 1; i <= 3; ++i)
            add(GetPaletteColor(i), QStringLiteral("%1-%2").arg(rubber).arg(i));
        break;
    }
    case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 12: {
        // The layers whose marked cells hold the marker colour name it "1#".
        const bool marker = UsesMarkerColour(context.machineType, kind);
        add(GetPaletteColor(0), background);
        add(marker ? kMarkerColor : GetPaletteColor(1), QStringLiteral("1#"));
        break;
    }
    case 11:
        for (int i = 0; i < 10; ++i)
            add(GetPaletteColor(i), QString::number(i));
        break;
    default:
        break;
    }
    return legend;
}

ColourLegend BuildLegend(int kind)
{
    const IDocumentShell& shell = DocumentShell();
    LegendContext context;
    context.machineType = shell.CurrentMachineType();
    if (kind == 0) {
        if (const CBaseDocX* handler = FindColumnMapHandler(shell.FileType(), context.machineType)) {
            // The context borrows the handler's map without owning it. It is read only within the
            // BuildLegend call below, so the pointer must not be kept.
            context.columnMap = handler->m_pColumnMap.get();
            context.columnMapCount = context.columnMap ? int(handler->m_nColumnMapCount) : 0;
        }
        context.colourGroups = GetColorGroupCount(context.machineType);
        GetFeederNames(context.machineType, context.feederNames);
    }
    return BuildLegend(kind, context);
}

int FindLegendPos(const ColourLegend& legend, COLORREF colour)
{
    for (qsizetype i = 0; i < legend.size(); ++i)
        if (legend[i].m_crColor == std::int32_t(colour))
            return int(i);
    return -1;
}

QString GetLegendName(const ColourLegend& legend, COLORREF colour)
{
    // CLR_INVALID equals -1 as a stored colour, so without this test an entry holding -1 would be
    // taken for a match.
    if (colour == CLR_INVALID)
        return {};
    const int pos = FindLegendPos(legend, colour);
    return pos >= 0 ? legend[pos].m_strName : QString();
}

QString GetCellText(int kind, const CCellLayer& layer, const ColourLegend& legend, int col, int row,
                    int lastControlColumn)
{
    const int value = layer.Get(col, row);
    if (value < 0)
        return {};
    if (kind == kControlStripKind)
        return GetStripCellText(col, row, value, lastControlColumn);
    const int pos = FindLegendPos(legend, GetPaletteColor(value));
    return pos >= 0 ? legend[pos].m_strName : LoadResString(kIdsInvalid, QStringLiteral("Invalid"));
}

int CollectLayerColours(const CCellLayer& layer, const ColourLegend& legend, QList<COLORREF>& found)
{
    found.clear();
    // The table positions of the legend's colours; a colour the table lacks is never met.
    std::array<bool, kColorTableSize> wanted{};
    int wantedCount = 0;
    for (const tagCOLOROBJ& entry : legend) {
        const int index = GetPaletteIndex(COLORREF(entry.m_crColor));
        // Two entries of the same table colour count once. Counting both would put wantedCount out
        // of reach, and MarkLayerValues could not stop early.
        if (index >= 0 && !wanted[std::size_t(index)]) {
            wanted[std::size_t(index)] = true;
            ++wantedCount;
        }
    }
    std::array<bool, kColorTableSize> met{};
    if (wantedCount > 0)
        MarkLayerValues(layer, wanted, wantedCount, met);
    // In legend order, each colour once.
    std::array<bool, kColorTableSize> listed{};
    // A legend of palette entries 0, 1 and 32 over a layer holding only 32 and 0 gives 0, then 32,
    // whatever order the cells were met in.
    for (const tagCOLOROBJ& entry : legend) {
        const int index = GetPaletteIndex(COLORREF(entry.m_crColor));
        if (index >= 0 && met[std::size_t(index)] && !listed[std::size_t(index)]) {
            listed[std::size_t(index)] = true;
            found.append(COLORREF(entry.m_crColor));
        }
    }
    return int(found.size());
}

const QList<COLORREF>& CUsedColourCache::Get(const CCellLayer& layer, const ColourLegend& legend)
{
    // The key holds the colours in legend order but not the names: the result depends on which
    // colours there are and on their order, while a legend with other names can reuse it.
    QList<qint32> colours;
    colours.reserve(legend.size());
    for (const tagCOLOROBJ& entry : legend)
        colours.append(entry.m_crColor);
    const quint64 stamp = layer.Stamp();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].stamp == stamp && m_entries[i].legend == colours) {
            // A hit moves to the front, so the removal at the end drops the entry unused for
            // longest.
            if (i != 0)
                m_entries.move(i, 0);
            return m_entries.front().used;
        }
    }
    Entry entry;
    entry.stamp = stamp;
    entry.legend = std::move(colours);
    CollectLayerColours(layer, legend, entry.used);
    m_entries.prepend(std::move(entry));
    while (m_entries.size() > kEntries)
        m_entries.removeLast();
    // The reference points into the cache's front entry, so a caller that needs the list past the
    // next Get or Clear must copy it.
    return m_entries.front().used;
}
