#include "heeleditor/KelvaryFrameRules.h"

#include "common/StringTable.h"
#include "heeleditor/HeelColours.h"
#include "heeleditor/HeelExpansion.h"

#include <QStringList>

namespace kelvary {

int NormaliseLook(int id)
{
    return id >= int(kIdLookFirst) && id <= int(kIdLookLast) ? id : int(kIdLookDefault);
}

LookStyle StyleOfLook(int id)
{
    switch (NormaliseLook(id)) {
    case 32826: return LookStyle::Classic;
    case 32827:
    case 32828:
    case 32829: return LookStyle::Standard;
    case 32830:
    case 32835: return LookStyle::Blue;
    default: return LookStyle::Keep; // 32831..32834
    }
}

QString CanvasSizeText(const QString& format, int width, int height)
{
    QString out;
    out.reserve(format.size() + 16);
    int replaced = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (replaced < 2 && format[i] == QLatin1Char('%') && i + 1 < format.size() && format[i + 1] == QLatin1Char('d')) {
            out += QString::number(replaced == 0 ? width : height);
            ++replaced;
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

QString StoreFailureText(StoreFailure reason)
{
    QString why;
    switch (reason) {
    case StoreFailure::InvalidSize:
        why = LoadResString(IDS_STORE_BAD_SIZE, QStringLiteral("The size of the picture lies outside the pattern limits."));
        break;
    case StoreFailure::OutOfMemory:
        why = LoadResString(IDS_STORE_NO_MEMORY, QStringLiteral("There is not enough memory for the picture."));
        break;
    case StoreFailure::SizeBlockWrite:
        why = LoadResString(IDS_STORE_SIZE_BLOCK, QStringLiteral("The size could not be handed back to the pattern editor."));
        break;
    case StoreFailure::CellBlockWrite:
        why = LoadResString(IDS_STORE_CELL_BLOCK, QStringLiteral("The cells could not be handed back to the pattern editor."));
        break;
    case StoreFailure::None:
        why = LoadResString(IDS_APPLY_NO_PICTURE, QStringLiteral("The picture could not be read."));
        break;
    }
    QString text = LoadResString(IDS_APPLY_FAILED, QStringLiteral("The heel picture was not applied: %1\nThe editor stays open."));
    return text.contains(QLatin1String("%1")) ? text.replace(QLatin1String("%1"), why) : text + QLatin1Char('\n') + why;
}

HeelApplyFindings CheckHeelApply(const std::vector<BYTE>& picture, int width, int height, const HeelSettings& settings)
{
    HeelApplyFindings findings;
    if (width <= 0 || height <= 0 || picture.size() != std::size_t(width) * std::size_t(height)) return findings;
    const std::vector<BYTE> swapped = HalfSwapForStore(picture, width, height);
    findings.cutCells = HeelCellsPastLastRow(swapped.data(), width, height);
    // What the next hand-over would show of the layer written now, against what is drawn; the
    // overlap marks are not the designer's cells.
    const std::optional<std::vector<BYTE>> layer = CanvasFromDisplay(picture, width, height, settings);
    const std::optional<std::vector<BYTE>> back = layer ? DisplayFromCanvas(*layer, width, height) : std::nullopt;
    if (!back) return findings;
    const auto cell = [](BYTE v) { return v == kLeftOverlapMark || v == kRightOverlapMark ? BYTE(0) : v; };
    for (std::size_t i = 0; i < picture.size(); ++i)
        if (cell(picture[i]) != cell((*back)[i])) {
            findings.reopensAsDrawn = false;
            break;
        }
    return findings;
}

QString HeelApplyQuestion(const HeelApplyFindings& findings)
{
    QStringList lines;
    if (findings.cutCells > 0)
        lines << LoadResString(IDS_APPLY_CELLS_CUT,
                               QStringLiteral("%1 cells of the heel areas run past the last row of the canvas when "
                                              "expanded; they will be cut off."))
                     .arg(findings.cutCells);
    if (!findings.reopensAsDrawn)
        lines << LoadResString(IDS_APPLY_NOT_REOPENED,
                               QStringLiteral("The heel will not open again as drawn: areas side by side, or pairs "
                                              "of areas closer than their height, come back differently."));
    lines << LoadResString(IDS_APPLY_ASK, QStringLiteral("Apply anyway? Choose No to go on editing."));
    return lines.join(QLatin1Char('\n'));
}

namespace {

bool ReadInt(const QString& word, int min, int max, int* value)
{
    bool ok = false;
    const int v = word.toInt(&ok);
    if (!ok || v < min || v > max) return false;
    *value = v;
    return true;
}

} // namespace

ScriptParse ParseKelvaryScript(const QString& text)
{
    ScriptParse result;
    if (text.size() > kMaxScriptBytes) {
        result.error = QStringLiteral("the script is too long");
        return result;
    }
    struct Verb
    {
        const char* word;
        ScriptStep::Kind kind;
        int args;
        int min;
        int max;
    };
    static const Verb kVerbs[] = {
        {"tool", ScriptStep::Tool, 1, 0, 8},
        {"fore", ScriptStep::Fore, 1, 0, 9},
        {"back", ScriptStep::Back, 1, 0, 9},
        {"press", ScriptStep::Press, 2, 0, kMaxCanvasHeight},
        {"move", ScriptStep::Move, 2, 0, kMaxCanvasHeight},
        {"release", ScriptStep::Release, 2, 0, kMaxCanvasHeight},
        {"command", ScriptStep::Command, 1, 1, 65535},
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.first() == QLatin1String("title") && words.size() > 1 && int(result.steps.size()) < kMaxScriptSteps) {
            ScriptStep step;
            step.kind = ScriptStep::Title;
            step.line = int(n + 1);
            step.text = line.mid(5).trimmed();
            result.steps.push_back(step);
            continue;
        }
        const Verb* verb = nullptr;
        for (const Verb& v : kVerbs)
            if (words.first() == QLatin1String(v.word)) verb = &v;
        ScriptStep step;
        step.line = int(n + 1);
        bool ok = verb && words.size() == verb->args + 1;
        if (ok) {
            step.kind = verb->kind;
            ok = ReadInt(words[1], verb->min, verb->max, &step.a) && (verb->args < 2 || ReadInt(words[2], verb->min, verb->max, &step.b));
        }
        if (!ok || int(result.steps.size()) >= kMaxScriptSteps) {
            result.steps.clear();
            result.error = QStringLiteral("line %1: %2").arg(n + 1).arg(ok ? QStringLiteral("too many steps") : line.left(80));
            return result;
        }
        result.steps.push_back(step);
    }
    return result;
}

} // namespace kelvary
