/*
 * Holds the editing logic behind the parameter dialogs, apart from any window. Heel colour and
 * tuck loop data pass through a session: SetData loads a working copy, the store and clear methods
 * change it, Check validates it and GetData copies it out. Heel terry, feeder masks and densities
 * need no session and are handled by free functions on the caller's data. Grid rows are split into
 * method and sub-row by division and remainder, in the clear commands and the selection labels
 * alike, so both must follow the same row layout.
 */
#include "dialogs/ParamDialogs.h"

#include "chain/ChainText.h"
#include "common/GridItems.h"
#include "common/StringTable.h"

#include <algorithm>
#include <cstring>

QStringList ParamStringList(UINT id) { return ChainStringList(CurrentStringTable(), id); }

QString ParamListEntry(UINT id, int index, const QString& fallback)
{
    return ChainListEntry(ParamStringList(id), index, fallback);
}

QString ParamCountLabel(UINT id, const QString& fallback, int value)
{
    return LoadResString(id, fallback) + QStringLiteral(":\t%1").arg(value);
}

QString ClearAllText()
{
    const QString format = LoadResString(IDS_PARAM_CLEAR_ALL, QStringLiteral("Clear All %ss"));
    const QString method = ParamListEntry(IDS_TUCK_COLUMNS, 0, QString());
    return method.isEmpty() ? format : FormatChainText(format, {method});
}

QString ClearQuestion(const QString& action)
{
    return FormatChainText(LoadResString(IDS_PARAM_ASK_CLEAR, QStringLiteral("Are you sure you want to %s?")), {action});
}

QString ClearItemText(const QString& label)
{
    return FormatChainText(LoadResString(IDS_PARAM_CLEAR_ITEM, QStringLiteral("Clear %s")), {label});
}

namespace {

QString MethodWord(UINT listId) { return ParamListEntry(listId, 0, QStringLiteral("Plan")); }

} // namespace

// ---- heel colour change ----

void CHeelColourSession::SetData(const HeelColorGroup (&groups)[4])
{
    // The full copy keeps the bytes that have no field of their own in the session; GetData starts
    // from it. The modified flag is left as it was.
    std::memcpy(m_table, groups, sizeof m_table);
    for (int g = 0; g < 4; ++g) {
        m_start[g] = groups[g].code;
        for (int k = 0; k < 4; ++k)
            m_words[g][k] = PackHeelColorStep(groups[g].steps[k]);
    }
}

void CHeelColourSession::GetData(HeelColorGroup (&groups)[4]) const
{
    // A local copy is filled because the method is const; just the start code and the steps of
    // each group are replaced, the rest comes from the kept table.
    HeelColorGroup table[4];
    std::memcpy(table, m_table, sizeof table);
    for (int g = 0; g < 4; ++g) {
        table[g].code = m_start[g];
        for (int k = 0; k < 4; ++k)
            table[g].steps[k] = UnpackHeelColorStep(m_words[g][k]);
    }
    std::memcpy(groups, table, sizeof table);
}

HeelEntryValues CHeelColourSession::Entry(int method, int entry) const
{
    // The word holds feeder in bits 0-3, in at 4-13, out at 14-23 and loops at 24-31. For example
    // 0x03028052 reads as feeder 2, in 5, out 10, loops 3. StoreEntry must use the same layout.
    const DWORD w = m_words[method][entry];
    return {w & 0xF, (w >> 4) & 0x3FF, (w >> 14) & 0x3FF, w >> 24};
}

void CHeelColourSession::StoreEntry(int method, int entry, const HeelEntryValues& v)
{
    // The limits also keep a field from spilling into its neighbour: an in value of 1024 shifted
    // by 4 would set bit 14, the lowest bit of out. Storing does not set the modified flag; a
    // caller does that through SetModified.
    const DWORD feeder = std::min<std::uint32_t>(v.feeder, 0xF);
    const DWORD in = std::min<std::uint32_t>(v.in, 0x3FF);
    const DWORD out = std::min<std::uint32_t>(v.out, 0x3FF);
    const DWORD loops = std::min<std::uint32_t>(v.loops, 0xFF);
    m_words[method][entry] = feeder | (in << 4) | (out << 14) | (loops << 24);
}

// Limited before the cast, since 256 cut to a byte would read as 0; 300 is stored as 255.
void CHeelColourSession::StoreStart(int method, std::uint32_t start) { m_start[method] = BYTE(std::min<std::uint32_t>(start, 0xFF)); }

bool CHeelColourSession::Check(QString& message) const
{
    // The validator sees the packed words, so grid values must be stored before this is called.
    return ValidateMainYarnColor(m_words, message, m_start) != 0;
}

void CHeelColourSession::ClearMethod(int method)
{
    std::fill(std::begin(m_words[method]), std::end(m_words[method]), 0);
    m_start[method] = 0;
    m_modified = true;
}

void CHeelColourSession::ClearEntry(int method, int entry)
{
    m_words[method][entry] = 0;
    m_modified = true;
}

void CHeelColourSession::ClearStart(int method)
{
    m_start[method] = 0;
    m_modified = true;
}

void CHeelColourSession::ClearAll()
{
    // Going through ClearMethod sets the modified flag and leaves the kept table alone, so its
    // other bytes still come back from GetData.
    for (int g = 0; g < 4; ++g)
        ClearMethod(g);
}

bool CHeelColourSession::ClearRow(int row)
{
    if (row < 0 || row >= 4 * kHeelRowsPerMethod)
        return false;
    // Row 15 gives method 2 and sub-row 3, which clears entry index 2: sub-row 0 is the group row,
    // so entries sit one below their sub-row.
    const int method = row / kHeelRowsPerMethod;
    const int sub = row % kHeelRowsPerMethod;
    if (sub == 0)
        ClearMethod(method);
    else if (sub == 5)
        ClearStart(method);
    else
        ClearEntry(method, sub - 1);
    return true;
}

QString HeelSelectionLabel(int row, const QString& cellText)
{
    if (row < 0 || row >= 4 * kHeelRowsPerMethod)
        return {};
    const int method = row / kHeelRowsPerMethod;
    const int sub = row % kHeelRowsPerMethod;
    QString label = MethodWord(IDS_HEEL_COLOUR_COLUMNS) + QString::number(method);
    if (sub == 0)
        return label;
    QString detail = cellText.trimmed();
    // A blank cell still needs a name: row 9 is method 1, sub-row 3, and its label then ends in
    // "1-3".
    if (detail.isEmpty())
        detail = sub == 5 ? LoadResString(IDS_HEEL_COLOUR_START, QStringLiteral("Start loop")) : QString::number(sub);
    return label + QLatin1Char('-') + detail;
}

// ---- tuck and press loops ----

void CTuckLoopSession::SetData(int width, const WORD (&loops)[4][2][2])
{
    // The width is kept for Check, which measures the loops against it, so SetData has to come
    // first.
    m_width = width;
    std::memcpy(m_loops, loops, sizeof m_loops);
}

void CTuckLoopSession::GetData(WORD (&loops)[4][2][2]) const { std::memcpy(loops, m_loops, sizeof m_loops); }

void CTuckLoopSession::Store(int method, int side, WORD tuck, WORD press)
{
    m_loops[method][side][0] = tuck;
    m_loops[method][side][1] = press;
}

bool CTuckLoopSession::Check(QString& message) const
{
    return ValidateTiaoQingLoops(m_loops, message, m_width) != 0;
}

void CTuckLoopSession::ClearMethod(int method)
{
    // The size is that of one method's block of four words, so the other methods stay untouched.
    std::memset(m_loops[method], 0, sizeof m_loops[method]);
    m_modified = true;
}

void CTuckLoopSession::ClearSide(int method, int side)
{
    m_loops[method][side][0] = m_loops[method][side][1] = 0;
    m_modified = true;
}

void CTuckLoopSession::ClearAll()
{
    std::memset(m_loops, 0, sizeof m_loops);
    m_modified = true;
}

bool CTuckLoopSession::ClearRow(int row)
{
    if (row < 0 || row >= 4 * kTuckRowsPerMethod)
        return false;
    // Row 7 gives method 2 and sub-row 1, which clears side 0, the left one.
    const int method = row / kTuckRowsPerMethod;
    const int sub = row % kTuckRowsPerMethod;
    if (sub == 0)
        ClearMethod(method);
    else
        ClearSide(method, sub - 1);
    return true;
}

QString TuckSelectionLabel(int row)
{
    if (row < 0 || row >= 4 * kTuckRowsPerMethod)
        return {};
    const int sub = row % kTuckRowsPerMethod;
    QString label = MethodWord(IDS_TUCK_COLUMNS) + QString::number(row / kTuckRowsPerMethod);
    // A group row keeps the bare method label; a side row adds the side's name from the list,
    // whose entries start at 0 while the sub-rows start at 1.
    if (sub != 0)
        label += ParamListEntry(IDS_TUCK_SIDES, sub - 1, QStringLiteral("this"));
    return label;
}

// ---- heel terry ----

HeelTerryCheck CheckHeelTerry(const std::array<std::array<QString, 2>, 4>& texts, int width, int height,
                              DWORD (&terry)[4])
{
    // Each value is written as soon as it passes, so a course that is refused leaves the new
    // needle of its own row already in terry. A caller that needs all or nothing should pass a
    // copy.
    for (int m = 0; m < 4; ++m) {
        for (int c = 0; c < 2; ++c) {
            const std::int64_t v = ParseLeadingNumber(texts[std::size_t(m)][std::size_t(c)]);
            const int limit = c == 0 ? width : height;
            // Compared as a 64-bit number before it is narrowed, so a huge entry is refused
            // instead of wrapping into range. A value equal to the limit passes.
            if (v < 0 || v > limit)
                return {false, c == 0 ? IDS_TERRY_NEEDLE_TOO_BIG : IDS_TERRY_COURSE_TOO_BIG, m, c + 1};
            const DWORD value = DWORD(v) & 0xFFFF;
            // Each half is replaced without touching the other: needle 12 and course 30 end as
            // 0x001E000C.
            terry[m] = c == 0 ? (terry[m] & 0xFFFF0000u) | value : (terry[m] & 0xFFFFu) | (value << 16);
        }
    }
    return {};
}

// ---- feeder masks ----

QStringList MainFeederColumnTitles(int machineType)
{
    if (machineType == 48)
        return {QStringLiteral("R2"),  QStringLiteral("R3"),  QStringLiteral("R4"),  QStringLiteral("R5"),
                QStringLiteral("R2'"), QStringLiteral("R3'"), QStringLiteral("R4'"), QStringLiteral("R5'")};
    QStringList titles;
    for (int i = 1; i <= kMainFeederColumns; ++i)
        titles << QStringLiteral("R%1").arg(i);
    return titles;
}

// The outer maximum turns a negative count into no rows; 5 colours with 8 masks give 5 rows.
int MainFeederRowCount(int colours, int masks) { return std::max(0, std::min({kMainFeederRows, colours, masks})); }

int HeelFeederRowCount(int masks) { return std::clamp(masks, 0, kDialogFeederMasks); }

// The column is tested first, because column 0 would shift by -1.
bool MaskBit(BYTE mask, int column) { return column >= 1 && column <= 8 && (mask >> (column - 1)) & 1; }

BYTE MaskFromChecks(BYTE mask, const std::vector<bool>& checks)
{
    // Mask 0xF0 with four boxes on, off, on, off becomes 0xF5: the low four bits follow the boxes
    // and the upper four stay. Boxes past the eighth are ignored.
    for (std::size_t j = 0; j < checks.size() && j < 8; ++j) {
        const BYTE bit = BYTE(1u << j);
        mask = checks[j] ? BYTE(mask | bit) : BYTE(mask & ~bit);
    }
    return mask;
}

std::vector<BYTE> FeederMasksOf(const BYTE* masks, int count)
{
    if (!masks || count <= 0)
        return {};
    return std::vector<BYTE>(masks, masks + std::min(count, kDialogFeederMasks));
}

// ---- density tables ----

DensityCell DensityCellOf(int number) { return {1 + 2 * ((number - 1) / 8), 1 + (number - 1) % 8}; }

// Row 2, column 3 gives "-11-"; DensityCellOf(11) is row 3, column 3, so a value sits right below
// its label.
QString DensityLabel(int row, int column) { return QStringLiteral("-%1-").arg(8 * (row / 2) + column); }

std::optional<DensityFault> FindDensityFault(const DensityRequest& request)
{
    // The order here fixes the table number in the fault. Bytes cannot be negative, so testing the
    // maximum covers the range, and the reported number counts from 1 as DensityCellOf expects.
    const std::array<const std::array<BYTE, 16>*, 3> tables = {&request.cylinder, &request.edge, &request.sinker};
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < 16; ++i)
            if ((*tables[std::size_t(t)])[std::size_t(i)] > kDensityRange.max)
                return DensityFault{t, i + 1};
    return std::nullopt;
}

bool SameDensities(const DensityRequest& a, const DensityRequest& b)
{
    return a.cylinder == b.cylinder && a.edge == b.edge && a.sinker == b.sinker;
}
