/*
 * Turns a chain block into column-aligned text held as code page 936 bytes. BuildChainPrintout
 * drives one Printer that appends to a single buffer, so the order of its calls is the order of
 * the output: parts, then actions, then needle rows. Labels and name lists come from a
 * ChainPrintTexts filled beforehand, and an index outside a list yields a substitute text instead
 * of a bad read. The valve and needle counts stored in the chain are capped before they drive a
 * loop.
 */
#include "chain/ChainPrintout.h"

#include "chain/ChainEditSession.h"
#include "chain/ChainText.h"
#include "common/StringTable.h"
#include "machines/MachineTables.h"
#include "platform/Cp936.h"
#include "platform/SafeFile.h"

#include <algorithm>

namespace {

// 128 bytes of 8 bits give 1,024 needles; a larger count would read past the end of a selection
// row.
constexpr int kMaxPrintedNeedles = kSelectionRowBytes * 8;
constexpr int kNeedlesOnFirstLine = 72;

QString Num(long long n) { return QString::number(n); }

// The signed index lets a caller pass code - 1 or a raw type unchecked: -1 and anything past the
// end give the missing text.
QString Entry(const QStringList& list, long long index, const QString& missing)
{
    return index >= 0 && index < list.size() ? list[int(index)] : missing;
}

class Printer
{
public:
    // The texts are held by reference and must outlive the printer.
    explicit Printer(const ChainPrintTexts& t) : m_t(t) {}

    void Text(const QString& text) { m_out += cp936::Encode(text); }
    void Col(const QString& text, int width) { m_out += PrintColumn(text, width); }
    void Eol() { m_out += "\r\n"; }
    void Line(const QString& text)
    {
        Text(text);
        Eol();
    }
    void Separator()
    {
        // 72 dashes span two columns of 36 or three of 24, the widths used by the blocks below.
        m_out += QByteArray(72, '-');
        Eol();
    }

    // "[start-end][gradual:mode name]" of a value pair whose start byte carries the mode in bit 7.
    QString Pair(BYTE start, BYTE end) const
    {
        // Only the start byte is masked: start 0x85 with end 10 prints as [5-10][1:...] with the
        // gradual name.
        const bool gradual = (start & 0x80) != 0;
        return QStringLiteral("[%1-%2][%3:%4]")
            .arg(start & 0x7F)
            .arg(end)
            .arg(gradual ? 1 : 0)
            .arg(gradual ? m_t.gradual : m_t.plain);
    }

    void PartBlock(const ChainPart& p)
    {
        Col(m_t.partType + QStringLiteral("[%1:%2]").arg(p.partType).arg(Entry(m_t.partTypes, p.partType, {})), 36);
        Line(m_t.size + Num(p.size));
        Col(m_t.speed + Num(p.speed), 36);
        Line(m_t.rubber + Pair(p.rubberStart, p.rubberEnd));
        Col(m_t.cylinderDensity + Pair(p.cylinderDensityStart, p.cylinderDensityEnd), 36);
        Line(m_t.edgeDensity + Pair(p.edgeDensityStart, p.edgeDensityEnd));
        // Any non-zero value counts as 1, so it picks the second setting name instead of running
        // off the list.
        const int uses = p.usesPattern == 0 ? 0 : 1;
        Col(m_t.pattern + QStringLiteral("[%1-%2]").arg(uses).arg(Entry(m_t.patternSettings, uses, {})), 36);
        Line(m_t.heelCentre + Num(p.heelCentre));
        Col(m_t.heelOffset + Num(p.heelOffset), 36);
        Line(m_t.heelExtra + Num(p.heelExtra));
        Separator();
    }

    void CircleRows(const ChainPart& p)
    {
        // The count is the position of the last used row, so an unused row before it is printed
        // too and the numbering matches the slots.
        const int rows = CircleControlCount(p);
        for (int i = 1; i <= rows; ++i) {
            const CircleControlWord w = p.circleControl[i - 1];
            Col(QStringLiteral("%1#:%2-%3").arg(m_t.cy, m_t.cy).arg(i), 18);
            Col(QStringLiteral("%1:%2").arg(m_t.action).arg(w.action()), 18);
            Col(QStringLiteral("%1:%2").arg(m_t.loops).arg(w.loops()), 18);
            Line(QStringLiteral("%1:[%2]").arg(m_t.feature, Entry(m_t.features, w.feature(), {})));
        }
        // Six used rows still print four sets, two rows print sets 1 and 2; the cap keeps n - 1
        // inside commandSets.
        const int sets = std::min(kCommandSets, rows);
        for (int n = 1; n <= sets; ++n) {
            Separator();
            Line(QStringLiteral("%1-%2").arg(m_t.cy).arg(n));
            Col(m_t.cy, 24);
            Col(m_t.setting, 24);
            Line(m_t.state);
            for (int i = 0; i < kCommandSetRows; ++i) {
                const BIT_CMD_UNION w = p.commandSets[n - 1][i];
                if (w.code() == 0)
                    continue;
                // A list without the code's name falls back to entry 14, then to the code itself.
                const QString name = Entry(m_t.commandNames, w.code() - 1, Entry(m_t.commandNames, 14, Num(w.code())));
                // Texts filled by hand may leave the function empty, and calling an empty
                // std::function throws.
                const QStringList states = m_t.commandStates ? m_t.commandStates(w.code()) : m_t.states;
                Col(name, 24);
                Col(Num(w.value()), 24);
                Line(Entry(states, w.state(), Num(w.state())));
            }
        }
    }

    void ActionBlock(const PatternMainBlock& chain, int k, int machineType)
    {
        const tagChainAction& a = chain.actions[k - 1];
        Separator();
        Col(m_t.valve, 24);
        Col(m_t.position, 24);
        Line(m_t.state);
        const bool heel = IsHeelAction(chain, k, machineType);
        // The minimum is taken on the unsigned value before the cast, so a huge stored count
        // becomes 32 and not a negative int.
        const int rows = int(std::min<DWORD>(a.valveCount, kValveRows));
        for (int i = 1; i <= rows; ++i) {
            // The upper nine bits of the word belong to the position. A number of 0 or one beyond
            // the name list prints as the number with the invalid label.
            const int number = a.valves[i - 1] & 0x7F;
            const QString name = number != 0 && number <= m_t.valveNames.size()
                                     ? m_t.valveNames[number - 1]
                                     : QStringLiteral("%1:(%2)").arg(number).arg(m_t.invalid);
            const WORD p = GetValvePosition(i, a);
            QString position;
            if (heel) {
                // Heel positions carry a sign in bit 9: stored 517 prints as -5, while 400 prints
                // as immediate. An ordinary action uses all ten bits as magnitude, so 719 is
                // printed and 720 is immediate.
                const int t = SignedValvePosition(p);
                position = t < 360 ? Num(t) : m_t.immediate;
            } else {
                position = p < 720 ? Num(p) : m_t.immediate;
            }
            Col(name, 24);
            Col(position, 24);
            Line(Entry(m_t.states, (a.valveStates >> (i - 1)) & 1, QStringLiteral(" ")));
        }
        Text(m_t.selection + QStringLiteral(":"));
        // Selectors 1 to 5 are labelled 1C to 5C and the sixth 1F; entries 7 and 8 are not
        // printed.
        for (int i = 1; i <= 5; ++i)
            Col(QStringLiteral("%1C:%2").arg(i).arg(a.selectors[i - 1].dataIndex), 6);
        Line(QStringLiteral("1F:%1").arg(a.selectors[5].dataIndex));
    }

    void SelectionRows(const PatternMainBlock& chain)
    {
        const int needles = int(std::min<DWORD>(chain.totalNeedles, kMaxPrintedNeedles));
        for (int r = 1; r <= kSelectionRows; ++r) {
            Line(QStringLiteral("%1:%2").arg(m_t.selection).arg(r));
            const BYTE* row = chain.needleSelection[r - 1];
            for (int i = 0; i < needles; ++i) {
                // Bit i mod 32 of the little-endian word i / 32 is bit i mod 8 of byte i / 8.
                m_out += (row[i / 8] >> (i % 8)) & 1 ? '1' : '0';
                // A row of 168 needles breaks into 72 and 96. With exactly 72 both conditions meet
                // on the same needle and give one line end; with none, only the heading is left.
                if (i + 1 == kNeedlesOnFirstLine || i + 1 == needles)
                    Eol();
            }
        }
    }

    QByteArray m_out;

private:
    const ChainPrintTexts& m_t;
};

} // namespace

// Width counts encoded bytes, not characters: a two-character Chinese label takes four bytes, so a
// column of 24 gets 20 spaces.
QByteArray PrintColumn(const QString& text, int width)
{
    QByteArray bytes = cp936::Encode(text);
    if (bytes.size() < width)
        bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

ChainPrintTexts ChainPrintTexts::Load(int machineType, const QStringList& valveNames)
{
    const CStringTable& s = CurrentStringTable();
    auto text = [](UINT id, const char* fallback) { return LoadResString(id, QString::fromUtf8(fallback)); };
    ChainPrintTexts t;
    t.partType = text(25, "部    位:");
    t.size = text(26, "尺    寸:");
    t.speed = text(27, "速    度:");
    t.rubber = text(28, "橡    筋:");
    t.cylinderDensity = text(29, "针筒密度:");
    t.edgeDensity = text(30, "棱角密度:");
    t.pattern = text(31, "花型设置:");
    t.heelCentre = text(32, "打跟中心:");
    t.heelOffset = text(33, "打跟偏移:");
    t.heelExtra = text(34, "附    加:");
    t.cy = text(502, "CY");
    t.action = text(529, "动作");
    t.loops = text(506, "圈数");
    t.feature = text(530, "特征");
    t.setting = text(749, "设置");
    t.valve = text(503, "气阀");
    t.position = text(504, "位置");
    t.state = text(505, "状态");
    t.invalid = text(590, "无效");
    t.immediate = text(592, "立即");
    t.selection = text(510, "选针资料");
    t.gradual = text(32757, "渐近");
    t.plain = text(32758, "常规");
    t.patternSettings = ChainStringList(s, 673);
    t.partTypes = ChainStringList(s, 564);
    t.features = ChainStringList(s, 182);
    t.states = ChainStringList(s, 747);
    t.valveNames = valveNames;
    // A negative machine type leaves the command names empty, and the printout then shows the
    // codes as numbers.
    if (machineType >= 0)
        GetCmdNames(machineType, t.commandNames);
    const CommandStateLists lists = CommandStateLists::Load();
    // The lists are captured by value because the function is called after Load has returned.
    t.commandStates = [lists, machineType](int code) { return lists.ForCode(code, machineType); };
    return t;
}

QByteArray BuildChainPrintout(const PatternMainBlock& chain, const ChainPrintTexts& texts, int machineType)
{
    Printer out(texts);
    const int parts = ChainPartCount(chain);
    for (int slot = 0; slot < parts; ++slot) {
        const ChainPart& part = chain.parts[slot];
        // Skips empty slots (type 15) and any higher type with their blank line, so the later
        // parts still print.
        if (part.partType >= kPartTypeCount)
            continue;
        out.PartBlock(part);
        out.CircleRows(part);
        out.Eol();
    }
    for (int k = 1; k <= kChainActions; ++k) {
        // The blank line stands between actions; the last part has already ended with its own.
        if (k > 1)
            out.Eol();
        out.Line(QStringLiteral("%1%2").arg(texts.action).arg(k));
        out.ActionBlock(chain, k, machineType);
    }
    out.Eol();
    out.SelectionRows(chain);
    return out.m_out;
}

bool WriteChainPrintout(const QString& path, const PatternMainBlock& chain, const ChainPrintTexts& texts,
                        int machineType, QString* error)
{
    // The whole text is built in memory before the write begins.
    return safefile::WriteFile(path, BuildChainPrintout(chain, texts, machineType), error);
}
