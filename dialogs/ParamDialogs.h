// What the parameter dialogs of a pattern edit, without their windows: the heel colour change
// (four methods of four entries and a start course), the tuck/press loops (four methods of a left
// and a right side), the heel terry start needles and courses, the main feeder and face-needle
// heel feeder masks, and the three density tables. Each session holds the dialog's working copy,
// takes the values the grid holds, checks them as OK does and gives the result back.
#pragma once

#include "chain/PatternChecks.h"
#include "document/DocumentServices.h"
#include "dialogs/SmallValueChecks.h"
#include "patterndata/PatternData.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// String-table entries of the parameter dialogs.
constexpr UINT IDS_PARAM_NEEDLES = 567;          // "花型针数"
constexpr UINT IDS_PARAM_HEIGHT = 568;           // "花型高度"
constexpr UINT IDS_PARAM_CYLINDER = 631;         // "针筒密度"
constexpr UINT IDS_PARAM_EDGE = 632;             // "棱角密度"
constexpr UINT IDS_HEEL_COLOUR_CAPTION = 693;    // "袜跟换色"
constexpr UINT IDS_HEEL_COLOUR_COLUMNS = 695;    // "方法\n主梭\nIN\nOUT\n圈数"
constexpr UINT IDS_HEEL_COLOUR_START = 696;      // "起始圈"
constexpr UINT IDS_PARAM_ASK_SAVE = 734;         // "数据已更改，是否保存改动?"
constexpr UINT IDS_DENSITY_CAPTION = 735;        // "密度数据"
constexpr UINT IDS_TUCK_COLUMNS = 772;           // "方法\n挑针\n揿针"
constexpr UINT IDS_TUCK_SIDES = 773;             // "左\n右"
constexpr UINT IDS_TUCK_CAPTION = 774;           // "挑揿循环"
constexpr UINT IDS_PARAM_ASK_CLEAR = 776;        // "确定要%s?"
constexpr UINT IDS_TERRY_CAPTION = 864;          // "袜跟拉毛圈数设置"
constexpr UINT IDS_TERRY_COLUMNS = 865;          // "方法\n起始针数\n起始圈数"
constexpr UINT IDS_TERRY_NEEDLE_TOO_BIG = 866;   // "起始针超出总针数!"
constexpr UINT IDS_TERRY_COURSE_TOO_BIG = 867;   // "起始行超出总高度!"
constexpr UINT IDS_PARAM_SINKER = 873;           // "生克密度"
constexpr UINT IDS_PARAM_CLEAR_ALL = 48600;      // "清空所有%s"
constexpr UINT IDS_PARAM_CLEAR_ITEM = 48601;     // "清除%s"
constexpr UINT IDS_MAIN_FEEDER_CAPTION = 48602;  // "主梭配置"
constexpr UINT IDS_MAIN_FEEDER_LEAD = 48603;     // "提前量："
constexpr UINT IDS_MAIN_FEEDER_OVERLAP = 48604;  // "重叠量："

// A string list of the loaded table; its entry index or the fallback.
QStringList ParamStringList(UINT id);
QString ParamListEntry(UINT id, int index, const QString& fallback = QStringLiteral(" "));
// "%s:\t%d" of a label string and a number ("花型针数:\t144").
QString ParamCountLabel(UINT id, const QString& fallback, int value);
// The clear-all button's text: string 48600 formatted with the first entry of list 772.
QString ClearAllText();
// The question before a clear: string 776 formatted with the clear action's text.
QString ClearQuestion(const QString& action);
// The context menu's clear item: string 48601 formatted with the label of the selection.
QString ClearItemText(const QString& label);

// ---------------------------------------------------------------------------------------------
// Heel colour change. The grid shows per method a group row, four entry rows and a start row:
// method g takes rows 6g (group), 6g+1..6g+4 (entries 1..4) and 6g+5 (start course).

constexpr int kHeelRowsPerMethod = 6;
constexpr int kTuckRowsPerMethod = 3;

// The values of one entry as the grid holds them, before they are packed.
struct HeelEntryValues
{
    std::uint32_t feeder = 0;
    std::uint32_t in = 0;
    std::uint32_t out = 0;
    std::uint32_t loops = 0;
};

class CHeelColourSession
{
public:
    // Unpacks the table into the words and start courses; the whole table is kept, so that the
    // second byte of every method comes back as it was.
    void SetData(const HeelColorGroup (&groups)[4]);
    // Packs the words back into the kept table and copies it out.
    void GetData(HeelColorGroup (&groups)[4]) const;

    DWORD Word(int method, int entry) const { return m_words[method][entry]; }
    BYTE Start(int method) const { return m_start[method]; }
    HeelEntryValues Entry(int method, int entry) const;

    // Takes what the grid holds for an entry or a start course. A value wider than its field is
    // held at the field's largest value, so that the check refuses it rather than seeing its low
    // bits (16 as feeder 0).
    void StoreEntry(int method, int entry, const HeelEntryValues& values);
    void StoreStart(int method, std::uint32_t start);

    // OK's check (ValidateMainYarnColor); the message is filled when it fails.
    bool Check(QString& message) const;

    // The clear commands: a method (its four entries and its start course), an entry, a start
    // course, everything. Each sets the modified flag.
    void ClearMethod(int method);
    void ClearEntry(int method, int entry);
    void ClearStart(int method);
    void ClearAll();
    // The clear of a grid row (a group, entry or start row); false for a row outside the grid.
    bool ClearRow(int row);

    bool IsModified() const { return m_modified; }
    void SetModified() { m_modified = true; }

private:
    DWORD m_words[4][4] = {};
    BYTE m_start[4] = {};
    HeelColorGroup m_table[4] = {};
    bool m_modified = false;
};

// The label of a selection in the heel grid for the context menu ("方法0", "方法0-" and the
// cell's text, or the entry number, or "起始圈" for the start row); empty for a row outside.
QString HeelSelectionLabel(int row, const QString& cellText);

// ---------------------------------------------------------------------------------------------
// Tuck and press loops: method g takes rows 3g (group), 3g+1 (left) and 3g+2 (right).

class CTuckLoopSession
{
public:
    void SetData(int width, const WORD (&loops)[4][2][2]);
    void GetData(WORD (&loops)[4][2][2]) const;
    int Width() const { return m_width; }
    WORD Value(int method, int side, int which) const { return m_loops[method][side][which]; }
    void Store(int method, int side, WORD tuck, WORD press);
    // OK's check (ValidateTiaoQingLoops against the width).
    bool Check(QString& message) const;
    void ClearMethod(int method);
    void ClearSide(int method, int side);
    void ClearAll();
    bool ClearRow(int row);
    bool IsModified() const { return m_modified; }
    void SetModified() { m_modified = true; }

private:
    WORD m_loops[4][2][2] = {};
    int m_width = 0;
    bool m_modified = false;
};

// "方法0" for a group row, "方法0左" or "方法0右" for a side row; empty outside.
QString TuckSelectionLabel(int row);

// ---------------------------------------------------------------------------------------------
// Heel terry: per method the start needle (low half) and start course (high half).

struct HeelTerryCheck
{
    bool ok = true;
    UINT message = 0; // 866 or 867 when refused
    int method = -1;  // the row refused
    int column = -1;  // 1 start needle, 2 start course
};

// OK of the heel terry dialog: the texts of the four rows (start needle, start course) in row
// order. A text reads as the number it starts with (0 without digits); a number below 0 or above
// the width (needle) or the height (course) is refused, the first in row order deciding. After
// a pass terry holds the four values; after a refusal it holds the rows before it.
HeelTerryCheck CheckHeelTerry(const std::array<std::array<QString, 2>, 4>& texts, int width, int height,
                              DWORD (&terry)[4]);
inline WORD TerryNeedle(DWORD value) { return WORD(value & 0xFFFF); }
inline WORD TerryCourse(DWORD value) { return WORD(value >> 16); }

// ---------------------------------------------------------------------------------------------
// Feeder masks (main feeder and face-needle heel feeders).

inline constexpr NumberRange kFeederLeadRange{5, 40};
inline constexpr NumberRange kFeederOverlapRange{0, 40};
constexpr int kDialogFeederMasks = 8;
constexpr int kMainFeederRows = 7;
constexpr int kMainFeederColumns = 8;

// The check columns of the main feeder dialog: R1..R8, on machine type 48 R2..R5 and R2'..R5'.
QStringList MainFeederColumnTitles(int machineType);
// The rows the main feeder dialog shows: at most 7, one per colour, and never more than the
// pattern has masks.
int MainFeederRowCount(int colours, int masks);
// The rows the face-needle dialog shows: the eight colour rows, never more than the pattern has
// masks.
int HeelFeederRowCount(int masks);

// Bit column-1 of a mask as a box of the grid; the mask after the boxes of a row were read:
// the columns shown are set or cleared, the bits above them stay.
bool MaskBit(BYTE mask, int column);
BYTE MaskFromChecks(BYTE mask, const std::vector<bool>& checks);

// The pattern's mask bytes as the dialog takes them: at most kDialogFeederMasks, whatever the
// pattern's count says; a missing list gives none.
std::vector<BYTE> FeederMasksOf(const BYTE* masks, int count);

// ---------------------------------------------------------------------------------------------
// Density tables.

inline constexpr NumberRange kDensityRange{0, 99};

// The value cell of density number 1..16: row 1 or 3, column 1..8.
struct DensityCell
{
    int row = 0;
    int column = 0;
};
DensityCell DensityCellOf(int number);
// The text of a label cell of a label row (row 0 or 2), column 1..8: "-1-" .. "-16-".
QString DensityLabel(int row, int column);
// The first value outside 0..99 in the three tables (table 0 cylinder, 1 edge, 2 sinker);
// nothing when all pass.
struct DensityFault
{
    int table = 0;
    int number = 0;
};
std::optional<DensityFault> FindDensityFault(const DensityRequest& request);
bool SameDensities(const DensityRequest& a, const DensityRequest& b);
