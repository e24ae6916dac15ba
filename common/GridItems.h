// The cells of the editing grids of the chain editors, the machine parameter file editor and the
// parameter dialogs. A cell holds a typed value and knows how to show it, how to take a typed text
// and whether its value is faulty; the cell kinds add value ranges with short fault words, option
// lists, colour lists, command numbers and set numbers kept unique in a column. The rules that
// depend on the grid a cell lies in go by the grid's id (gridid below).
#pragma once

#include "common/ColorTable.h"
#include "platform/WinTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

class CGridModel;
class QPainter;
class QPalette;
class QRect;

// The ids the grids are created with, which the cells' rules know.
namespace gridid {
constexpr int kNeedleSelection = 1;
constexpr int kValveRows = 11;
constexpr int kSelectorRows = 12;
constexpr int kCircleRows = 13;
constexpr int kCircleFeatures = 14;
constexpr int kCommandSetFirst = 15; // the four command-set grids, 15..18
constexpr int kCommandSetLast = 18;
constexpr int kMachineTypeFirst = 20; // the machine-type and rubber pages, 20..23
constexpr int kMachineTypeLast = 23;
constexpr int kMachineValveFirst = 24; // the valve pages of the machine parameter file, 24..27
constexpr int kMachineValveLast = 27;
constexpr int kDensityFirst = 28;
constexpr int kDensitySecond = 29;
constexpr int kDoubleParamFirst = 30; // the double-parameter page, 30..32
constexpr int kDoubleParamLast = 32;
constexpr int kDensityThird = 34;
constexpr int kMainLoop = 100;
} // namespace gridid

// The colours of the cells.
constexpr COLORREF kInvalidCellColour = RGB(255, 0, 0);
constexpr COLORREF kHeadingCellColour = RGB(210, 210, 210); // read-only headings, invalid valve numbers
constexpr COLORREF kValveOffColour = RGB(153, 255, 255);
constexpr COLORREF kValveOnColour = RGB(204, 255, 153);
// "The grid's own background" where a cell has no colour of its own.
constexpr COLORREF kDefaultCellColour = CLR_INVALID;

// The faults of a cell.
enum GridFault
{
    kFaultNone = 0,
    kFaultEmpty = 1,
    kFaultAtLimit = 2,
    kFaultInvalid = 3,
};

// The strings of the cells.
constexpr UINT IDS_GRID_FAULT_INVALID = 590; // 无效
constexpr UINT IDS_GRID_FAULT_EMPTY = 591;   // 空
constexpr UINT IDS_GRID_FAULT_NOW = 592;     // 立即
constexpr UINT IDS_GRID_CY = 502;
constexpr UINT IDS_GRID_PROMPT = 552;   // 提示
constexpr UINT IDS_GRID_OCCUPIED = 809;
constexpr UINT IDS_GRID_CHANGE_ANYWAY = 810;
constexpr UINT IDS_GRID_ONE_ONLY = 811;

// The short word of a fault (1, 2 or 3) in the loaded language; empty for 0.
QString GridFaultWord(int fault);

// The value types a cell can hold (the QVariant's type).
enum class GridValueType
{
    None,
    Short,  // signed 16-bit
    Int,    // signed 32-bit
    Float,
    Double,
    Bool,
    Text,
    Byte,   // unsigned 8-bit
    UShort, // unsigned 16-bit
    UInt,   // unsigned 32-bit
};
GridValueType GetGridValueType(const QVariant& value);
bool IsUnsignedGridType(GridValueType type);

// The number at the start of a text as the standard decimal conversion reads it: white space, a
// sign and digits; 0 when there are none. Very long numbers saturate far beyond 32 bits.
std::int64_t ParseLeadingNumber(const QString& text);

// How a cell is edited in place.
enum class GridEditor
{
    None,    // not editable
    Text,    // a line edit
    Spin,    // a spin box over the cell's range
    Options, // a combo box of the options (its text editable when the cell allows typing)
    Colour,  // a combo box of colours
};

// The layout of a colour cell: a square of the row's height inset by 1 pixel, the name 4 pixels
// right of it.
struct ColourCellLayout
{
    RECT swatch{};
    LONG textLeft = 0;
};
ColourCellLayout LayoutColourCell(const RECT& cell);

// The colour of a cell's text on its own background: the given one (the grid's text, or its grey
// for a cell that cannot be edited) while it reads there, else black or white, whichever stands
// out more (a grey number on a green or cyan heading cell is hard to read).
QRgb ReadableTextColour(QRgb text, QRgb background);

// A cell of a grid: a value, options, the enabled and changed flags and a background of its own.
// Derived kinds change how the value is shown and how a typed text is taken.
class CGridItem
{
public:
    explicit CGridItem(const QVariant& value = QVariant());
    virtual ~CGridItem();
    CGridItem(const CGridItem&) = delete;
    CGridItem& operator=(const CGridItem&) = delete;

    const QVariant& GetValue() const { return m_varValue; }
    GridValueType GetValueType() const { return GetGridValueType(m_varValue); }
    // Sets the value from the program (not an edit); redraws the cell.
    virtual void SetValue(const QVariant& value);

    void AddOption(const QString& option) { m_lstOptions.append(option); }
    void RemoveAllOptions() { m_lstOptions.clear(); }
    const QStringList& GetOptions() const { return m_lstOptions; }
    // The index of an exact option text; -1 when there is none.
    int GetOptionIndex(const QString& text) const { return m_lstOptions.indexOf(text); }

    // Whether the in-place editor takes typed text (a cell with options may offer its list only).
    void AllowEdit(bool allow) { m_bAllowEdit = allow; }
    bool IsAllowEdit() const { return m_bAllowEdit; }
    void Enable(bool enable);
    bool IsEnabled() const { return m_bEnabled; }
    // The cell's own background; kDefaultCellColour for the grid's.
    void SetBackgroundColor(COLORREF colour);
    COLORREF GetBackgroundColor() const { return m_clrBackground; }
    bool IsChanged() const { return m_bChanged; }
    void SetChanged(bool changed) { m_bChanged = changed; }

    // The grid and place of the cell (set when the cell is put into a grid).
    CGridModel* GetOwner() const { return m_pOwner; }
    int GetGridId() const;
    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nColumn; }

    // The value as the in-place editor shows it.
    virtual QString FormatItem() const;
    // Takes a typed text as the value; false refuses it and keeps the value.
    virtual bool TextToVar(const QString& text);
    // An in-place edit ended with the text; false when the text was refused.
    virtual bool OnEndEdit(const QString& text);
    // The text drawn in the cell.
    virtual QString GetLabel() const { return FormatItem(); }
    // The background drawn; kDefaultCellColour for the grid's own.
    virtual COLORREF GetCellBackground() const { return m_clrBackground; }
    // The fault shown (GridFault).
    virtual int GetFault() const { return kFaultNone; }
    // The cell's tooltip: the formatted value when the label does not fit the cell.
    virtual QString GetValueTooltip(bool truncated) const;
    virtual bool IsEditable() const { return m_bEnabled; }
    virtual GridEditor GetEditorKind() const;
    // The range of the spin box; meaningful when GetEditorKind gives Spin.
    virtual std::pair<int, int> GetSpinRange() const { return {0, 0}; }
    // The swatch of a colour cell; nothing for other cells.
    virtual std::optional<COLORREF> GetSwatchColour() const { return std::nullopt; }
    // The colours a colour cell offers; null for other cells.
    virtual const QList<tagCOLOROBJ>* GetColourList() const { return nullptr; }
    // Paints a cell that draws its own value (a picture); false lets the grid draw the label.
    virtual bool PaintValue(QPainter& painter, const QRect& rect, const QPalette& palette) const;

    // Whether the label was cut off when the cell was last drawn (the grid records it).
    void SetTruncated(bool truncated) { m_bTruncated = truncated; }
    bool IsTruncated() const { return m_bTruncated; }

protected:
    // Stores a value taken from an edit or the program and marks the cell changed.
    void StoreValue(const QVariant& value);
    // The standard conversion of a text to the value's type; nothing when the text does not give a
    // value of that type (a number beyond the type's limits, a negative number for an unsigned
    // type, a real that does not read).
    static std::optional<QVariant> ConvertText(const QString& text, GridValueType type);
    // Asks the grid to redraw the cell.
    void Redraw();

    QVariant m_varValue;
    QStringList m_lstOptions;

private:
    friend class CGridModel;
    bool m_bAllowEdit = true;
    bool m_bEnabled = true;
    bool m_bChanged = false;
    bool m_bTruncated = false;
    COLORREF m_clrBackground = kDefaultCellColour;
    CGridModel* m_pOwner = nullptr;
    int m_nRow = -1;
    int m_nColumn = -1;
};

// The cell with a range: values outside [m_nMin, m_nMax] (-1 = no limit) and texts the grid's
// rules refuse are shown in colour with a short fault word after the text; read-only cells show
// nothing.
class CGridItemEx : public CGridItem
{
public:
    CGridItemEx(const QVariant& value, int nMin = -1, int nMax = -1);

    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    void SetRange(int nMin, int nMax);
    // Read-only cells cannot be edited and are disabled; clearing the flag enables the cell again
    // when the flag had disabled it.
    virtual void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_bReadOnly; }
    // The label with the fault word of the cell's fault.
    virtual QString DecorateText(const QString& label) const;
    // The background without a fault (taken from the cell's background when made).
    void SetNormalColour(COLORREF colour);
    COLORREF GetNormalColour() const { return m_clrNormal; }
    // Edits the value in a spin box over the range.
    void SetSpin(bool spin) { m_bSpin = spin; }

    QString FormatItem() const override;
    bool TextToVar(const QString& text) override;
    bool OnEndEdit(const QString& text) override;
    QString GetLabel() const override { return DecorateText(FormatItem()); }
    COLORREF GetCellBackground() const override;
    int GetFault() const override;
    QString GetValueTooltip(bool truncated) const override;
    bool IsEditable() const override { return IsEnabled() && !m_bReadOnly; }
    GridEditor GetEditorKind() const override;
    std::pair<int, int> GetSpinRange() const override;
    void SetValue(const QVariant& value) override;

    // The fault the value gives where the grid's rules evaluate it; nothing where they leave the
    // fault as the last edit set it.
    std::optional<int> EvaluateFault() const;

protected:
    // True when v lies below the minimum or above the maximum.
    bool IsOutside(std::int64_t v) const;
    // The option as the value: its text for a text or boolean value, its index otherwise.
    void SelectOption(int index);
    // Refuses a typed text: the value stays and the cell shows the fault until the next value.
    bool Refuse(int fault);
    // Takes a typed text through TextToVar; a refused text shows as invalid.
    bool Accept(const QString& text);

    int m_nMin;
    int m_nMax;
    int m_nFault = kFaultNone;
    bool m_bReadOnly = false;
    COLORREF m_clrNormal;

private:
    bool SelectNumberedOption(const QString& text);
    bool m_bRefused = false;        // the fault belongs to a refused text and outlives the value's
    bool m_bDisabledByReadOnly = false;
    bool m_bSpin = false;
};

// A colour cell: the value is a colour (unsigned 32-bit, -1 for none) chosen from a list of its
// own; drawn as a swatch and the name of the list colour with that value.
class CGridColorItem : public CGridItem
{
public:
    CGridColorItem(COLORREF colour, const QList<tagCOLOROBJ>& colours);

    COLORREF GetColour() const { return m_varValue.toUInt(); }
    void SetColour(COLORREF colour) { SetValue(QVariant::fromValue<uint>(colour)); }
    // The name of the list colour with the cell's value; empty when none has it.
    QString GetColourName() const;

    QString FormatItem() const override { return GetColourName(); }
    bool TextToVar(const QString& text) override;
    GridEditor GetEditorKind() const override { return IsEditable() ? GridEditor::Colour : GridEditor::None; }
    std::optional<COLORREF> GetSwatchColour() const override { return GetColour(); }
    const QList<tagCOLOROBJ>* GetColourList() const override { return &m_colours; }

private:
    QList<tagCOLOROBJ> m_colours;
};

// A cell of a number chosen from a list (a command code, an action number): the allowed numbers
// are offered in display order as "%2d.%s" with a running number and the name; a number that is
// not allowed shows the number, ":" and the extra text, and is invalid.
class CCmdGridItem : public CGridItem
{
public:
    CCmdGridItem(WORD value, const std::vector<WORD>& allowed, const std::vector<WORD>& order,
                 const QStringList& names, const QString& extraText, const QString& zeroText);

    WORD GetNumber() const { return WORD(m_varValue.toUInt()); }
    // The number behind each option, in option order (0 last).
    const std::vector<WORD>& GetOptionNumbers() const { return m_optionNumbers; }

    QString FormatItem() const override;
    bool TextToVar(const QString& text) override;
    int GetFault() const override;
    COLORREF GetCellBackground() const override;

private:
    std::vector<WORD> m_optionNumbers;
    QString m_strExtra;
};

// A cell of a set number (an unsigned byte) chosen from a list, which no two rows of its column
// may share: choosing a number another row holds asks whether to take it from there.
class CISGridItem : public CGridItem
{
public:
    CISGridItem(BYTE value, const std::vector<BYTE>& allowed, const QStringList& names, const QString& extraText,
                const QString& zeroText);

    const std::vector<BYTE>& GetOptionValues() const { return m_optionValues; }

    QString FormatItem() const override;
    bool TextToVar(const QString& text) override;
    int GetFault() const override;
    COLORREF GetCellBackground() const override;

private:
    // The row of another cell in the column that holds v; -1 when none does.
    int FindHolder(unsigned v) const;

    std::vector<BYTE> m_optionValues;
    QString m_strExtra;
};

// A cell of the pattern-loop grid: an unsigned 16-bit number, blank for 0.
class CMainLoopItem : public CGridItem
{
public:
    explicit CMainLoopItem(WORD value) : CGridItem(QVariant::fromValue<ushort>(value)) {}
    QString FormatItem() const override;
};
