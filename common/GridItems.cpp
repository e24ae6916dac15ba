/*
 * Gives single grid cells their behaviour: how a typed value becomes text, how edited text becomes
 * a value again, and which fault, colour and label the cell shows. An edit enters through
 * OnEndEdit, is parsed by TextToVar and kept by StoreValue, which marks the item changed but does
 * not redraw; SetValue redraws but sets no mark. The type held in the QVariant decides parsing and
 * limits, so a value of another type changes how the next edit is read. In CGridItemEx the grid's
 * id and the column pick special rules, spread over editing, fault evaluation, colours and labels.
 */
#include "common/GridItems.h"

#include "common/GridModel.h"
#include "common/StringTable.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

bool InGrids(int id, int first, int last) { return id >= first && id <= last; }

// The largest value of an unsigned type.
std::int64_t UnsignedMax(GridValueType type)
{
    switch (type) {
    case GridValueType::Byte: return 0xFF;
    case GridValueType::UShort: return 0xFFFF;
    default: return 0xFFFFFFFFLL;
    }
}

// The casts wrap instead of failing: 256 as a Byte would become 0. Parsed numbers are therefore
// compared with UnsignedMax before they get here.
QVariant MakeUnsigned(GridValueType type, std::int64_t v)
{
    switch (type) {
    case GridValueType::Byte: return QVariant::fromValue<uchar>(uchar(v));
    case GridValueType::UShort: return QVariant::fromValue<ushort>(ushort(v));
    default: return QVariant::fromValue<uint>(uint(v));
    }
}

// Keeps what stands before the first colon, so "12:abc" becomes "12:(Invalid)" and a suffix
// already there is replaced, not added to.
QString FaultSuffix(const QString& label, int fault)
{
    return label.section(QLatin1Char(':'), 0, 0) + QStringLiteral(":(%1)").arg(GridFaultWord(fault));
}

// The option text "%2d.%s".
QString NumberedOption(int number, const QString& name)
{
    return QStringLiteral("%1.%2").arg(number, 2, 10, QLatin1Char(' ')).arg(name);
}

} // namespace

QString GridFaultWord(int fault)
{
    switch (fault) {
    case kFaultEmpty: return LoadResString(IDS_GRID_FAULT_EMPTY, QStringLiteral("Empty"));
    case kFaultAtLimit: return LoadResString(IDS_GRID_FAULT_NOW, QStringLiteral("Now"));
    case kFaultInvalid: return LoadResString(IDS_GRID_FAULT_INVALID, QStringLiteral("Invalid"));
    default: return QString();
    }
}

// A value of a type not listed, or an empty QVariant, gives None; ConvertText then refuses every
// text and FormatItem returns an empty string.
GridValueType GetGridValueType(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Short: return GridValueType::Short;
    case QMetaType::Int: return GridValueType::Int;
    case QMetaType::Float: return GridValueType::Float;
    case QMetaType::Double: return GridValueType::Double;
    case QMetaType::Bool: return GridValueType::Bool;
    case QMetaType::QString: return GridValueType::Text;
    case QMetaType::UChar: return GridValueType::Byte;
    case QMetaType::UShort: return GridValueType::UShort;
    case QMetaType::UInt: return GridValueType::UInt;
    default: return GridValueType::None;
    }
}

bool IsUnsignedGridType(GridValueType type)
{
    return type == GridValueType::Byte || type == GridValueType::UShort || type == GridValueType::UInt;
}

// Skips blanks, takes one sign and reads digits up to the first other character: " -12.x" gives
// -12. Text without leading digits gives 0, so callers cannot tell "abc" from "0".
std::int64_t ParseLeadingNumber(const QString& text)
{
    constexpr std::int64_t kSaturation = 1'000'000'000'000'000LL;
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    std::int64_t n = 0;
    // The cap is applied at each digit, so a long row of digits stays at 10^15 and cannot
    // overflow. That is still far beyond the 32-bit types, whose range checks then refuse it.
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        n = std::min(kSaturation, n * 10 + (text.at(i).unicode() - '0'));
    return negative ? -n : n;
}

namespace {

// The relative luminance of a colour (sRGB), 0 for black to 1 for white.
double Luminance(QRgb colour)
{
    // Undoes the sRGB transfer curve, which is straight for dark channels and a power curve above.
    // The weights below add up to 1, so white gives 1.
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

// The contrast of two colours, 1 (the same) to 21 (black on white).
double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // The 0.05 keeps the divisor above zero; black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

QRgb ReadableTextColour(QRgb text, QRgb background)
{
    // Below this contrast (the usual rule for body text) a small digit is hard to make out.
    constexpr double kReadable = 4.5;
    if (Contrast(text, background) >= kReadable)
        return text;
    // One of the two is readable on any background: in the worst case, a luminance near 0.18, both
    // still reach about 4.58.
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    return Contrast(black, background) >= Contrast(white, background) ? black : white;
}

ColourCellLayout LayoutColourCell(const RECT& cell)
{
    // The swatch is a square taken from the cell's height, one pixel in from the edges. A cell
    // with left 10, top 0 and bottom 20 gets a swatch from 11 to 29 across and 1 to 19 down, with
    // the text at 33.
    const LONG side = cell.Height();
    ColourCellLayout layout;
    layout.swatch = RECT{cell.left + 1, cell.top + 1, cell.left + side - 1, cell.bottom - 1};
    layout.textLeft = layout.swatch.right + 4;
    return layout;
}

// ---- CGridItem ----

CGridItem::CGridItem(const QVariant& value) : m_varValue(value) {}

CGridItem::~CGridItem() = default;

void CGridItem::SetValue(const QVariant& value)
{
    m_varValue = value;
    Redraw();
}

void CGridItem::StoreValue(const QVariant& value)
{
    m_varValue = value;
    m_bChanged = true;
}

void CGridItem::Enable(bool enable)
{
    m_bEnabled = enable;
    Redraw();
}

void CGridItem::SetBackgroundColor(COLORREF colour)
{
    m_clrBackground = colour;
    Redraw();
}

int CGridItem::GetGridId() const { return m_pOwner ? m_pOwner->GetGridId() : 0; }

QString CGridItem::FormatItem() const
{
    switch (GetValueType()) {
    case GridValueType::Short:
    case GridValueType::Int: return QString::number(m_varValue.toLongLong());
    case GridValueType::Byte:
    case GridValueType::UShort:
    case GridValueType::UInt: return QString::number(m_varValue.toULongLong());
    case GridValueType::Float:
    case GridValueType::Double: return QString::number(m_varValue.toDouble());
    case GridValueType::Bool: return m_varValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case GridValueType::Text: return m_varValue.toString();
    case GridValueType::None: break;
    }
    return QString();
}

// Returns nullopt when the text does not fit the type. The whole-number types read just the
// leading number, so "12 mm" gives 12 and "abc" gives 0, while Float and Double need the entire
// trimmed text to be a number.
std::optional<QVariant> CGridItem::ConvertText(const QString& text, GridValueType type)
{
    switch (type) {
    case GridValueType::Short: {
        const std::int64_t n = ParseLeadingNumber(text);
        if (n < SHRT_MIN || n > SHRT_MAX)
            return std::nullopt;
        return QVariant::fromValue<short>(short(n));
    }
    case GridValueType::Int: {
        const std::int64_t n = ParseLeadingNumber(text);
        if (n < INT_MIN || n > INT_MAX)
            return std::nullopt;
        return QVariant::fromValue<int>(int(n));
    }
    case GridValueType::Float:
    case GridValueType::Double: {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return type == GridValueType::Float ? QVariant::fromValue<float>(float(d)) : QVariant::fromValue<double>(d);
    }
    // The match is exact and cannot fail: any text other than "True", even "true", gives false.
    case GridValueType::Bool: return QVariant::fromValue<bool>(text == QLatin1String("True"));
    case GridValueType::Text: return QVariant::fromValue<QString>(text);
    case GridValueType::Byte:
    case GridValueType::UShort:
    case GridValueType::UInt: {
        const std::int64_t n = ParseLeadingNumber(text);
        if (n < 0 || n > UnsignedMax(type))
            return std::nullopt;
        return MakeUnsigned(type, n);
    }
    case GridValueType::None: break;
    }
    return std::nullopt;
}

// Parses by the type of the value now held, so an edit keeps that type. On refusal both the value
// and the changed mark stay as they were.
bool CGridItem::TextToVar(const QString& text)
{
    const std::optional<QVariant> value = ConvertText(text, GetValueType());
    if (!value)
        return false;
    StoreValue(*value);
    return true;
}

bool CGridItem::OnEndEdit(const QString& text) { return IsEditable() && TextToVar(text); }

QString CGridItem::GetValueTooltip(bool truncated) const { return truncated ? FormatItem() : QString(); }

GridEditor CGridItem::GetEditorKind() const
{
    if (!IsEditable())
        return GridEditor::None;
    return m_lstOptions.isEmpty() ? GridEditor::Text : GridEditor::Options;
}

bool CGridItem::PaintValue(QPainter&, const QRect&, const QPalette&) const { return false; }

void CGridItem::Redraw()
{
    if (m_pOwner)
        m_pOwner->OnItemChanged(this);
}

// ---- CGridItemEx ----

CGridItemEx::CGridItemEx(const QVariant& value, int nMin, int nMax)
    : CGridItem(value), m_nMin(nMin), m_nMax(nMax), m_clrNormal(GetBackgroundColor())
{
}

void CGridItemEx::SetRange(int nMin, int nMax)
{
    m_nMin = nMin;
    m_nMax = nMax;
    Redraw();
}

// m_bDisabledByReadOnly remembers that read-only did the disabling. Without it, leaving read-only
// would also enable an item that had been disabled before for another reason. A repeated call with
// true finds the item disabled already and leaves the mark alone.
void CGridItemEx::SetReadOnly(bool readOnly)
{
    m_bReadOnly = readOnly;
    if (readOnly) {
        if (IsEnabled()) {
            m_bDisabledByReadOnly = true;
            Enable(false);
        }
    } else if (m_bDisabledByReadOnly) {
        m_bDisabledByReadOnly = false;
        Enable(true);
    }
    Redraw();
}

void CGridItemEx::SetNormalColour(COLORREF colour)
{
    m_clrNormal = colour;
    Redraw();
}

// A new value also ends the refusal of an earlier edit; otherwise GetFault would go on reporting
// the refused text instead of judging the new value.
void CGridItemEx::SetValue(const QVariant& value)
{
    m_bRefused = false;
    m_nFault = kFaultNone;
    CGridItem::SetValue(value);
}

QString CGridItemEx::FormatItem() const { return m_bReadOnly ? QString() : CGridItem::FormatItem(); }

bool CGridItemEx::TextToVar(const QString& text)
{
    if (m_bReadOnly)
        return false;
    const GridValueType type = GetValueType();
    // The unsigned types are handled here because the base class refuses a negative number
    // outright, whereas here "-5" is stored as 5.
    if (IsUnsignedGridType(type)) {
        // A negative number counts by its size; a number beyond the type is not cut down to it.
        const std::int64_t n = std::llabs(ParseLeadingNumber(text));
        if (n > UnsignedMax(type))
            return false;
        StoreValue(MakeUnsigned(type, n));
        return true;
    }
    return CGridItem::TextToVar(text);
}

bool CGridItemEx::IsOutside(std::int64_t v) const
{
    // A limit of -1 means no limit on that side, so -1 cannot serve as a real bound. With a
    // minimum of 1 and a maximum of -1, 0 is outside and 500 is not.
    return (m_nMin != -1 && v < m_nMin) || (m_nMax != -1 && v > m_nMax);
}

// Text and Bool items take the option's text as their value, while the whole-number types take its
// index, so the third option stores 2. The index must lie within the option list. Naming the base
// class's TextToVar passes by the override and its read-only test.
void CGridItemEx::SelectOption(int index)
{
    const GridValueType type = GetValueType();
    if (type == GridValueType::Text || type == GridValueType::Bool) {
        CGridItem::TextToVar(m_lstOptions.at(index));
    } else if (IsUnsignedGridType(type)) {
        StoreValue(MakeUnsigned(type, index));
    } else if (type == GridValueType::Short) {
        StoreValue(QVariant::fromValue<short>(short(index)));
    } else {
        StoreValue(QVariant::fromValue<int>(index));
    }
    m_bRefused = false;
    m_nFault = kFaultNone;
}

// Leaves the old value in place and pins the fault, which GetFault reports until an edit is
// accepted, an option is selected or a value is set. The false result lets callers refuse and
// return in one statement.
bool CGridItemEx::Refuse(int fault)
{
    m_nFault = fault;
    m_bRefused = true;
    return false;
}

bool CGridItemEx::Accept(const QString& text)
{
    if (!TextToVar(text))
        return Refuse(kFaultInvalid);
    // Clearing both fields hands the verdict back to EvaluateFault, so accepted text may still
    // show a fault, for example when its number lies outside the limits.
    m_bRefused = false;
    m_nFault = kFaultNone;
    return true;
}

bool CGridItemEx::SelectNumberedOption(const QString& text)
{
    const std::int64_t n = ParseLeadingNumber(text);
    if (!IsOutside(n)) {
        // Typed numbers count from 1, and 0 or less picks the last option: with five options, "1"
        // gives index 0, and both "5" and "0" give index 4. An empty list makes the last index -1,
        // which the next test turns away.
        const qsizetype index = n <= 0 ? m_lstOptions.size() - 1 : n - 1;
        if (index >= 0 && index < m_lstOptions.size()) {
            SelectOption(int(index));
            return true;
        }
    }
    return Refuse(kFaultInvalid);
}

bool CGridItemEx::OnEndEdit(const QString& text)
{
    if (!IsEditable())
        return false;
    // Text that equals an option is settled before the column rules, which deal with typed text
    // that is not in the list. Those rules run from special to general and the first that fits
    // ends the edit, so their order matters.
    const int option = GetOptionIndex(text);
    if (option >= 0) {
        SelectOption(option);
        return true;
    }
    const int id = GetGridId();
    const int column = GetColumn();
    const qsizetype options = m_lstOptions.size();

    if ((id == gridid::kValveRows && column == 1)
        || (InGrids(id, gridid::kMachineValveFirst, gridid::kMachineValveLast) && column != 0))
        return SelectNumberedOption(text);

    if (id == gridid::kCircleRows && column == 3) {
        std::int64_t n = ParseLeadingNumber(text);
        // The limits are checked ahead of the option list. With limits of 1 to 8, "0" is refused
        // as empty and "9" as invalid.
        if (IsOutside(n))
            return Refuse(n == 0 ? kFaultEmpty : kFaultInvalid);
        if (options == 0)
            return Accept(QString::number(n));
        // The number is itself the index here and does not count from 1. It is held to the list,
        // then to the limits, then to the list again, because a limit may lie beyond the list:
        // with four options and a minimum of 6, a typed 7 goes to 3, then 6, then back to 3.
        n = std::clamp<std::int64_t>(n, 0, options - 1);
        if (m_nMin != -1)
            n = std::max<std::int64_t>(n, m_nMin);
        if (m_nMax != -1)
            n = std::min<std::int64_t>(n, m_nMax);
        SelectOption(int(std::clamp<std::int64_t>(n, 0, options - 1)));
        return true;
    }

    if (InGrids(id, gridid::kCommandSetFirst, gridid::kCommandSetLast) && column == 0) {
        const std::int64_t n = ParseLeadingNumber(text);
        // Numbers count from 1 and stop short of the last option, which has to be chosen by its
        // text. With ten options, 1 to 9 select indexes 0 to 8, and 10 is refused.
        if (n >= 1 && n <= options - 1) {
            SelectOption(int(n - 1));
            return true;
        }
        return Refuse(n == 0 ? kFaultEmpty : kFaultInvalid);
    }

    // These columns must be tested before the general rule for the double-parameter grids, whose
    // id range includes both ids. With an option list, text that matches no option selects the
    // first one, whatever was typed.
    if ((id == gridid::kDoubleParamFirst && (column == 0 || column == 5)) || (id == gridid::kDoubleParamLast && column == 3)) {
        if (options == 0)
            return Accept(text);
        SelectOption(0);
        return true;
    }

    if (InGrids(id, gridid::kDoubleParamFirst, gridid::kDoubleParamLast)) {
        if (!Accept(text))
            return false;
        const GridValueType type = GetValueType();
        // With both limits set, a whole number beyond them is moved to the nearer limit instead of
        // being refused: 250 in a range of 1 to 99 is stored as 99. The minimum must not exceed
        // the maximum, as std::clamp requires.
        if (m_nMin != -1 && m_nMax != -1 && (IsUnsignedGridType(type) || type == GridValueType::Short || type == GridValueType::Int)) {
            const std::int64_t v = std::clamp<std::int64_t>(m_varValue.toLongLong(), m_nMin, m_nMax);
            // The limits are signed, so a range below zero would make v negative, and the cast to
            // an unsigned type would wrap it. Holding it at 0 prevents that.
            if (IsUnsignedGridType(type))
                StoreValue(MakeUnsigned(type, std::max<std::int64_t>(v, 0)));
            else if (type == GridValueType::Short)
                StoreValue(QVariant::fromValue<short>(short(v)));
            else
                StoreValue(QVariant::fromValue<int>(int(v)));
        }
        return true;
    }

    if (!Accept(text))
        return false;
    // The owner is told after the value has been stored, and gets the number less one: an accepted
    // 3 is passed on as 2.
    if (id == gridid::kSelectorRows && column == 1 && GetOwner())
        GetOwner()->OnSelectorRowEdited(GetRow(), int(m_varValue.toLongLong()) - 1);
    return true;
}

// Judges the stored value by type, grid and column and changes nothing. Where no rule applies it
// returns nullopt, and GetFault falls back to m_nFault.
std::optional<int> CGridItemEx::EvaluateFault() const
{
    const GridValueType type = GetValueType();
    const int id = GetGridId();
    const int column = GetColumn();
    const qsizetype options = m_lstOptions.size();

    if (type == GridValueType::Short)
        return IsOutside(m_varValue.toLongLong()) ? kFaultInvalid : kFaultNone;

    if (type == GridValueType::Text) {
        const QString text = m_varValue.toString();
        const std::int64_t n = ParseLeadingNumber(text);
        if (id == gridid::kValveRows && column == 1)
            return IsOutside(n) ? kFaultInvalid : kFaultNone;
        // The option count bounds this column and the limits play no part: with four options, 0 to
        // 3 are good.
        if (id == gridid::kCircleRows && column == 3)
            return n < 0 || n >= options ? kFaultInvalid : kFaultNone;
        if (InGrids(id, gridid::kCommandSetFirst, gridid::kCommandSetLast) && column == 0) {
            // An option's own text is good whatever it starts with. Without this test first, a
            // label with no leading number would read as 0 and be reported as empty.
            if (GetOptionIndex(text) >= 0)
                return kFaultNone;
            return n > options ? kFaultInvalid : n == 0 ? kFaultEmpty : kFaultNone;
        }
        if (InGrids(id, gridid::kMachineValveFirst, gridid::kMachineValveLast) && column != 0)
            return IsOutside(n) ? (n == 0 ? kFaultEmpty : kFaultInvalid) : kFaultNone;
        return std::nullopt;
    }

    if (!IsUnsignedGridType(type))
        return std::nullopt;
    const std::int64_t v = m_varValue.toLongLong();
    const bool doubleParam = InGrids(id, gridid::kDoubleParamFirst, gridid::kDoubleParamLast);
    if (!IsOutside(v)) {
        // The maximum still lies inside the limits, but this column marks reaching it: with a
        // maximum of 8, 7 has no fault and 8 is at the limit. Values above 8 get the same fault
        // further down.
        if (id == gridid::kValveRows && column == 2)
            return m_nMax != -1 && v == m_nMax ? kFaultAtLimit : kFaultNone;
        if (doubleParam)
            return v == 0 ? kFaultEmpty : kFaultNone;
        return kFaultNone;
    }
    if (id == gridid::kValveRows && column == 1)
        return kFaultInvalid;
    if (id == gridid::kValveRows && column == 2)
        return m_nMax != -1 && v > m_nMax ? kFaultAtLimit : kFaultInvalid;
    if ((id == gridid::kCircleRows || id == gridid::kCircleFeatures) && column == 1)
        return v == 0 ? kFaultEmpty : kFaultInvalid;
    // A value outside the limits is still accepted in these columns as long as it is an index of
    // the option list.
    if ((id == gridid::kDoubleParamFirst && (column == 0 || column == 5)) || (id == gridid::kDoubleParamLast && column == 3))
        return v >= options ? kFaultInvalid : kFaultNone;
    if (doubleParam) {
        if (v == 0)
            return kFaultEmpty;
        // Zero has its own fault, but for other values outside the limits no verdict is given
        // here.
        return std::nullopt;
    }
    return kFaultInvalid;
}

int CGridItemEx::GetFault() const
{
    // After a refusal the item still holds its old value. Judging that value would hide that the
    // new text was turned down, so the pinned fault comes first.
    if (m_bRefused)
        return m_nFault;
    return EvaluateFault().value_or(m_nFault);
}

COLORREF CGridItemEx::GetCellBackground() const
{
    const int fault = GetFault();
    // Cells of this grid fall back to m_clrNormal, those of other grids to the item's own
    // background colour.
    if (GetGridId() == gridid::kValveRows) {
        const int column = GetColumn();
        if (column == 1)
            return fault == kFaultInvalid ? kHeadingCellColour : m_clrNormal;
        if (column == 3) {
            // This column shows a state, not a fault: option 0 takes the off colour and later
            // options the on colour. A Text item is looked up by its text, other types hold the
            // index, and unmatched text or an empty list gives -1 and the normal colour.
            const GridValueType type = GetValueType();
            const int option = type == GridValueType::Text ? GetOptionIndex(m_varValue.toString())
                               : m_lstOptions.isEmpty()   ? -1
                                                          : int(m_varValue.toLongLong());
            if (option == 0)
                return kValveOffColour;
            if (option > 0)
                return kValveOnColour;
            return m_clrNormal;
        }
        return fault == kFaultInvalid ? kInvalidCellColour : m_clrNormal;
    }
    return fault == kFaultInvalid ? kInvalidCellColour : GetBackgroundColor();
}

QString CGridItemEx::DecorateText(const QString& label) const
{
    if (m_bReadOnly)
        return QString();
    const int id = GetGridId();
    // Faults usually become a suffix to the label. The exceptions are an empty double parameter,
    // which shows nothing, and column 2 of kValveRows at its limit, where the fault word replaces
    // the whole label.
    switch (GetFault()) {
    case kFaultEmpty:
        if (InGrids(id, gridid::kDoubleParamFirst, gridid::kDoubleParamLast))
            return QString();
        return FaultSuffix(label, kFaultEmpty);
    case kFaultAtLimit:
        if (id == gridid::kValveRows && GetColumn() == 2)
            return GridFaultWord(kFaultAtLimit);
        return FaultSuffix(label, kFaultAtLimit);
    case kFaultInvalid: return FaultSuffix(label, kFaultInvalid);
    default: return label;
    }
}

QString CGridItemEx::GetValueTooltip(bool truncated) const
{
    // Text that is cut off takes precedence over the hint about the limits, which appears as "1 -
    // 99" and needs both limits to be set.
    if (truncated)
        return FormatItem();
    if (m_nMin != -1 && m_nMax != -1 && !m_bReadOnly)
        return QStringLiteral("%1 - %2").arg(m_nMin).arg(m_nMax);
    return QString();
}

GridEditor CGridItemEx::GetEditorKind() const
{
    if (!IsEditable())
        return GridEditor::None;
    // Options win over the spin box, and a Bool gets the option editor even when its list is
    // empty.
    if (!m_lstOptions.isEmpty() || GetValueType() == GridValueType::Bool)
        return GridEditor::Options;
    return m_bSpin ? GridEditor::Spin : GridEditor::Text;
}

std::pair<int, int> CGridItemEx::GetSpinRange() const
{
    const GridValueType type = GetValueType();
    int low = IsUnsignedGridType(type) ? 0 : type == GridValueType::Short ? SHRT_MIN : INT_MIN;
    // The result is a pair of ints, so the upper end for a UInt is INT_MAX and not the type's own
    // maximum. Limits that are set then replace the ends of the type.
    int high = type == GridValueType::Byte     ? 0xFF
               : type == GridValueType::UShort ? 0xFFFF
               : type == GridValueType::Short  ? SHRT_MAX
                                               : INT_MAX;
    if (m_nMin != -1)
        low = m_nMin;
    if (m_nMax != -1)
        high = m_nMax;
    return {low, high};
}

// ---- CGridColorItem ----

CGridColorItem::CGridColorItem(COLORREF colour, const QList<tagCOLOROBJ>& colours)
    : CGridItem(QVariant::fromValue<uint>(colour)), m_colours(colours)
{
    // Options are added in the order of m_colours without leaving any out, because TextToVar uses
    // the option's index to read the colour from that list.
    for (const tagCOLOROBJ& entry : m_colours)
        AddOption(entry.m_strName);
    AllowEdit(false);
}

QString CGridColorItem::GetColourName() const
{
    const COLORREF colour = GetColour();
    for (const tagCOLOROBJ& entry : m_colours)
        if (COLORREF(entry.m_crColor) == colour)
            return entry.m_strName;
    return QString();
}

bool CGridColorItem::TextToVar(const QString& text)
{
    const int index = GetOptionIndex(text);
    if (index < 0)
        return false;
    StoreValue(QVariant::fromValue<uint>(COLORREF(m_colours.at(index).m_crColor)));
    return true;
}

// ---- CCmdGridItem ----

CCmdGridItem::CCmdGridItem(WORD value, const std::vector<WORD>& allowed, const std::vector<WORD>& order,
                           const QStringList& names, const QString& extraText, const QString& zeroText)
    : CGridItem(QVariant::fromValue<ushort>(value)), m_strExtra(extraText)
{
    // Options follow the sequence of order, without the numbers that are not allowed, and
    // m_optionNumbers grows in step so that one index serves both lists. The running number counts
    // the entries shown: with order 4, 2, 7 and only 2 and 7 allowed, 2 is listed as " 1." and 7
    // as " 2.". Names are looked up by number less one, and a missing name is left empty.
    int running = 1;
    for (WORD number : order) {
        if (std::find(allowed.begin(), allowed.end(), number) == allowed.end())
            continue;
        AddOption(NumberedOption(running++, names.value(int(number) - 1)));
        m_optionNumbers.push_back(number);
    }
    // The entry for 0 closes the list whatever is allowed, so an item holding 0 has no fault.
    AddOption(zeroText.isEmpty() ? QStringLiteral(" 0") : NumberedOption(0, zeroText));
    m_optionNumbers.push_back(0);
}

QString CCmdGridItem::FormatItem() const
{
    const WORD number = GetNumber();
    const auto found = std::find(m_optionNumbers.begin(), m_optionNumbers.end(), number);
    if (found != m_optionNumbers.end())
        return m_lstOptions.at(found - m_optionNumbers.begin());
    // A number that is not offered stays visible, as the number, a colon and the extra text, while
    // GetFault marks it invalid.
    return QStringLiteral("%1:%2").arg(number).arg(m_strExtra);
}

int CCmdGridItem::GetFault() const
{
    const WORD number = GetNumber();
    return std::find(m_optionNumbers.begin(), m_optionNumbers.end(), number) == m_optionNumbers.end()
               ? kFaultInvalid
               : kFaultNone;
}

COLORREF CCmdGridItem::GetCellBackground() const
{
    return GetFault() == kFaultInvalid ? kInvalidCellColour : GetBackgroundColor();
}

bool CCmdGridItem::TextToVar(const QString& text)
{
    const int option = GetOptionIndex(text);
    if (option >= 0) {
        StoreValue(QVariant::fromValue<ushort>(m_optionNumbers.at(option)));
        return true;
    }
    // Typed digits are the stored number itself, not the running number in the list. A number that
    // is not offered is stored as well and then shows as a fault; only one above 65535 is refused.
    const std::int64_t n = std::llabs(ParseLeadingNumber(text));
    if (n > 0xFFFF)
        return false;
    StoreValue(QVariant::fromValue<ushort>(ushort(n)));
    return true;
}

// ---- CISGridItem ----

CISGridItem::CISGridItem(BYTE value, const std::vector<BYTE>& allowed, const QStringList& names,
                         const QString& extraText, const QString& zeroText)
    : CGridItem(QVariant::fromValue<uchar>(value)), m_strExtra(extraText)
{
    // m_optionValues must stay in step with the options, since FormatItem and TextToVar go from
    // one to the other by index. Value 3 takes the third name, and the 0 added last keeps a
    // cleared cell from counting as invalid.
    for (BYTE v : allowed) {
        AddOption(names.value(int(v) - 1));
        m_optionValues.push_back(v);
    }
    AddOption(zeroText);
    m_optionValues.push_back(0);
}

QString CISGridItem::FormatItem() const
{
    const unsigned v = m_varValue.toUInt();
    const auto found = std::find(m_optionValues.begin(), m_optionValues.end(), v);
    if (found != m_optionValues.end())
        return m_lstOptions.at(found - m_optionValues.begin());
    return QStringLiteral("%1:%2").arg(v).arg(m_strExtra);
}

int CISGridItem::GetFault() const
{
    const unsigned v = m_varValue.toUInt();
    return std::find(m_optionValues.begin(), m_optionValues.end(), v) == m_optionValues.end() ? kFaultInvalid
                                                                                               : kFaultNone;
}

COLORREF CISGridItem::GetCellBackground() const
{
    return GetFault() == kFaultInvalid ? kInvalidCellColour : GetBackgroundColor();
}

// Searches the item's own column from the top and returns the first other row with this value, or
// -1 when there is none or the item has no owner. Cells without an unsigned value are passed over,
// so text that happens to read as the same number is no match.
int CISGridItem::FindHolder(unsigned v) const
{
    const CGridModel* owner = GetOwner();
    if (!owner)
        return -1;
    for (int row = 0; row < owner->GetRowCount(); ++row) {
        if (row == GetRow())
            continue;
        const CGridItem* other = owner->GetItem(row, GetColumn());
        if (other && IsUnsignedGridType(other->GetValueType()) && other->GetValue().toUInt() == v)
            return row;
    }
    return -1;
}

bool CISGridItem::TextToVar(const QString& text)
{
    if (GetValueType() != GridValueType::Byte)
        return false;
    const int option = GetOptionIndex(text);
    if (option < 0) {
        const std::int64_t n = std::llabs(ParseLeadingNumber(text));
        if (n > 0xFF)
            return false;
        StoreValue(QVariant::fromValue<uchar>(uchar(n)));
        return true;
    }
    const BYTE v = m_optionValues.at(option);
    // 0 may stand in several rows, so the search for another holder is skipped for it.
    const int holder = v != 0 ? FindHolder(v) : -1;
    if (holder >= 0) {
        const QString rowName =
            QStringLiteral("%1-%2").arg(LoadResString(IDS_GRID_CY, QStringLiteral("CY"))).arg(GetRow() + 1);
        QString oneOnly = LoadResString(IDS_GRID_ONE_ONLY, QStringLiteral("%s is one and only in these settings!!!"));
        // The text carries a C-style placeholder that QString::arg does not know, so it is
        // replaced by hand; a text without it is used as it stands.
        const qsizetype at = oneOnly.indexOf(QLatin1String("%s"));
        if (at >= 0)
            oneOnly.replace(at, 2, rowName);
        const QString question =
            QStringLiteral("%1 %2!!!\n\n%3\n\n%4")
                .arg(rowName, LoadResString(IDS_GRID_OCCUPIED, QStringLiteral("occupied")), oneOnly,
                     LoadResString(IDS_GRID_CHANGE_ANYWAY, QStringLiteral("Are you sure you want to change it anyway ?")));
        // The question comes before any change, so declining leaves both cells as they were.
        if (HosMessageBox(question, LoadResString(IDS_GRID_PROMPT, QStringLiteral("Prompt")), MB_YESNO | MB_ICONWARNING) != IDYES)
            return false;
        // The other row is cleared before this item takes the value, so the two never hold it
        // together. The owner exists here, because FindHolder returns -1 without one.
        GetOwner()->SetValue(holder, GetColumn(), QVariant::fromValue<uchar>(0));
    }
    StoreValue(QVariant::fromValue<uchar>(v));
    return true;
}

// ---- CMainLoopItem ----

QString CMainLoopItem::FormatItem() const
{
    // Zero is shown as a blank cell, while the stored value stays 0.
    const unsigned v = m_varValue.toUInt();
    return v == 0 ? QString() : QString::number(v);
}
