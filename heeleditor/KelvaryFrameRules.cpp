/*
 * Answers the frame's questions as functions over plain values, keeping no state between calls.
 * Look ids are normalised on the way into one colour table, which also supplies the style, so both
 * agree for a bad stored id. Message texts are looked up by id, with an English text passed along.
 * Before an apply, CheckHeelApply expands the picture into a layer, collapses it again and
 * compares; its findings then feed HeelApplyQuestion. The script parser stands apart: it gives
 * back either every step of the text or an error and no steps.
 */
#include "heeleditor/KelvaryFrameRules.h"

#include "common/StringTable.h"
#include "heeleditor/HeelColours.h"
#include "heeleditor/HeelExpansion.h"

#include <QStringList>

#include <algorithm>

namespace kelvary {

int NormaliseLook(int id)
{
    // Both ends are inclusive: 32826 and 32835 pass, while 32825, 32836 and 0 become 32829. The
    // unsigned bounds are cast to int so that a negative id compares as signed and also falls to
    // the default.
    return id >= int(kIdLookFirst) && id <= int(kIdLookLast) ? id : int(kIdLookDefault);
}

LookColours ColoursOfLook(int id)
{
    using S = LookStyle;
    const QRgb white = qRgb(255, 255, 255);
    const QRgb black = qRgb(0, 0, 0);
    // Each row below fills LookColours by position: style, window, windowText, button, buttonText,
    // base, text, highlight, highlightedText. Reordering the struct's fields would silently swap
    // colours here.
    switch (NormaliseLook(id)) {
    case 32826: // Office 2000: the classic grey
        return {S::Classic, qRgb(212, 208, 200), black, qRgb(212, 208, 200), black, white, black, qRgb(10, 36, 106), white};
    case 32827: // Office XP: light grey bars, a pale blue selection
        return {S::Flat, qRgb(219, 216, 209), black, qRgb(239, 237, 232), black, white, black, qRgb(182, 189, 210), black};
    case 32828: // Office 2003: blue bars
        return {S::Flat, qRgb(196, 218, 250), black, qRgb(221, 236, 254), black, white, black, qRgb(49, 106, 197), white};
    case 32830: // VS 2005: beige bars
        return {S::Flat, qRgb(236, 233, 216), black, qRgb(245, 244, 235), black, white, black, qRgb(193, 210, 238), black};
    case 32831: // Office 2007, blue
        return {S::Flat, qRgb(191, 219, 255), qRgb(21, 66, 139), qRgb(218, 233, 255), qRgb(21, 66, 139), white, black,
                qRgb(255, 213, 140), black};
    case 32832: // Office 2007, black
        return {S::Flat, qRgb(83, 83, 83), white, qRgb(115, 115, 115), white, qRgb(240, 240, 240), black,
                qRgb(255, 189, 105), black};
    case 32833: // Office 2007, silver
        return {S::Flat, qRgb(208, 212, 221), qRgb(76, 83, 92), qRgb(229, 232, 238), qRgb(76, 83, 92), white, black,
                qRgb(112, 128, 160), white};
    case 32834: // Office 2007, aqua
        return {S::Flat, qRgb(200, 226, 232), qRgb(0, 70, 86), qRgb(224, 240, 244), qRgb(0, 70, 86), white, black,
                qRgb(0, 120, 140), white};
    case 32835: // VS 2008: blue-grey
        return {S::Flat, qRgb(214, 222, 232), black, qRgb(232, 238, 246), black, qRgb(250, 252, 255), black,
                qRgb(64, 110, 170), white};
    // Only 32829 arrives here: ids out of range were already replaced, and the other nine ids of
    // the range have cases of their own.
    default: // 32829, Windows XP: the program's standard look
        return {S::Standard, qRgb(204, 204, 204), black, qRgb(204, 204, 204), black, white, black, qRgb(49, 106, 197), white};
    }
}

LookStyle StyleOfLook(int id) { return ColoursOfLook(id).style; }

QPalette LookPalette(const LookColours& c)
{
    // This constructor derives the light, mid and dark shades from the button and window colours;
    // the calls after it replace only the roles they name.
    QPalette p(QColor::fromRgb(c.button), QColor::fromRgb(c.window));
    p.setColor(QPalette::WindowText, QColor::fromRgb(c.windowText));
    p.setColor(QPalette::ButtonText, QColor::fromRgb(c.buttonText));
    p.setColor(QPalette::Base, QColor::fromRgb(c.base));
    // A factor of 110 raises the brightness by a tenth, so the default window grey of 204 gives
    // about 224 for alternate rows.
    p.setColor(QPalette::AlternateBase, QColor::fromRgb(c.window).lighter(110));
    p.setColor(QPalette::Text, QColor::fromRgb(c.text));
    p.setColor(QPalette::ToolTipBase, QColor::fromRgb(c.base));
    p.setColor(QPalette::ToolTipText, QColor::fromRgb(c.text));
    p.setColor(QPalette::Highlight, QColor::fromRgb(c.highlight));
    p.setColor(QPalette::HighlightedText, QColor::fromRgb(c.highlightedText));
    // Disabled texts stay readable but grey against the look's own ground.
    const QColor disabled = QColor::fromRgb(c.windowText).value() > 128 ? QColor(170, 170, 170) : QColor(128, 128, 128);
    // The calls above name no colour group and so write the disabled group too; this loop has to
    // come after them or its grey would be overwritten. White window text has value 255 and takes
    // 170, black has 0 and takes 128.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

QString LockPaneText(UINT indicatorId, bool on)
{
    if (!on)
        return {};
    switch (indicatorId) {
    case kIdIndicatorCaps: return LoadResString(indicatorId, QStringLiteral("CAP"));
    case kIdIndicatorNum: return LoadResString(indicatorId, QStringLiteral("NUM"));
    case kIdIndicatorScroll: return LoadResString(indicatorId, QStringLiteral("SCRL"));
    // An id that is no lock pane gives the same empty text as a lock that is off.
    default: return {};
    }
}

QString CanvasSizeText(const QString& format, int width, int height)
{
    QString out;
    out.reserve(format.size() + 16);
    int replaced = 0;
    // The scan is done by hand because the format is a replaceable text, which a printf call would
    // trust for its directives. "%d x %d" with 500 and 1500 gives "500 x 1500"; a third "%d" is
    // copied as it stands, and "%%d" gives "%500" because the first sign is plain text here.
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (replaced < 2 && format[i] == QLatin1Char('%') && i + 1 < format.size() && format[i + 1] == QLatin1Char('d')) {
            out += QString::number(replaced == 0 ? width : height);
            ++replaced;
            // Steps over the 'd'; the loop's own increment then moves past the pair.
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
    case StoreFailure::NotHeelColours:
        why = LoadResString(IDS_STORE_NOT_HEEL_COLOURS,
                            QStringLiteral("The picture holds colours the pattern's heel layer cannot take (only colours 0 to 9 can be handed back)."));
        break;
    // None does not mean success here: it selects the text for a picture that could not be read.
    case StoreFailure::None:
        why = LoadResString(IDS_APPLY_NO_PICTURE, QStringLiteral("The picture could not be read."));
        break;
    }
    QString text = LoadResString(IDS_APPLY_FAILED, QStringLiteral("The heel picture was not applied: %1\nThe editor stays open."));
    // A translated message may lack the %1 place; the reason is then added on a line of its own
    // instead of being lost.
    return text.contains(QLatin1String("%1")) ? text.replace(QLatin1String("%1"), why) : text + QLatin1Char('\n') + why;
}

QString StartupRefusalText(StartupRefusal refusal)
{
    QString why;
    switch (refusal) {
    case StartupRefusal::None:
        // Returns before the outer message is built, so an empty result means that nothing was
        // refused.
        return {};
    case StartupRefusal::Size:
        why = LoadResString(IDS_STARTUP_BAD_SIZE, QStringLiteral("Its size lies outside the pattern limits."));
        break;
    case StartupRefusal::Cells:
        why = LoadResString(IDS_STARTUP_BAD_CELLS, QStringLiteral("Its cells hold values that no heel layer holds (only 0 to 9)."));
        break;
    case StartupRefusal::Incomplete:
        why = LoadResString(IDS_STARTUP_INCOMPLETE,
                            QStringLiteral("Its size or its cells are missing, or it holds fewer cells than its size needs."));
        break;
    }
    QString text = LoadResString(IDS_STARTUP_REFUSED,
                                 QStringLiteral("The pattern editor handed over data that is not a heel layer of a pattern: %1\n"
                                                "Nothing will be applied, and the heel editor closes."));
    return text.contains(QLatin1String("%1")) ? text.replace(QLatin1String("%1"), why) : text + QLatin1Char('\n') + why;
}

namespace {

bool IsMark(BYTE v) { return v == kLeftOverlapMark || v == kRightOverlapMark; }

// The marks of a sent layer that no apply gives back: those (in the part of the layer the
// picture covers) that the layer's unedited picture, expanded with the gaps read from the
// layer's own marks, does not hold in the same cell.
std::int64_t MarksAnApplyDrops(const CanvasState& sent, const HeelSettings& settings)
{
    const int w = sent.size.width, h = sent.size.height;
    if (w <= 0 || h <= 0 || sent.pixels.size() != std::size_t(w) * std::size_t(h)) return 0;
    // The first w / 2 cells of the layer lie outside what the picture covers, so marks there are
    // not counted: at width 500 the count starts at index 250.
    const std::size_t uncovered = std::size_t(w / 2);
    // With no mark in the covered part nothing can be dropped, and the costlier round trip is
    // skipped.
    if (std::none_of(sent.pixels.begin() + std::ptrdiff_t(std::min(uncovered, sent.pixels.size())), sent.pixels.end(), IsMark))
        return 0;
    // The gaps are read into a copy, because the caller's settings are still needed unchanged to
    // expand the edited picture.
    HeelSettings gaps = settings;
    InferGapsFromCanvas(sent.pixels, w, h, gaps);
    const std::optional<std::vector<BYTE>> shown = DisplayFromCanvas(sent.pixels, w, h);
    const std::optional<std::vector<BYTE>> back = shown ? CanvasFromDisplay(*shown, w, h, gaps) : std::nullopt;
    if (!back) return 0;
    std::int64_t dropped = 0;
    // A mark counts as kept only when the same value returns in the same cell; a left mark that
    // comes back as a right one is dropped.
    for (std::size_t i = uncovered; i < sent.pixels.size(); ++i)
        if (IsMark(sent.pixels[i]) && (*back)[i] != sent.pixels[i]) ++dropped;
    return dropped;
}

} // namespace

HeelApplyFindings CheckHeelApply(const std::vector<BYTE>& picture, int width, int height, const HeelSettings& settings,
                                 const CanvasState* sent)
{
    HeelApplyFindings findings;
    // A picture that does not match its size gets the default findings, for which Any() is false.
    if (width <= 0 || height <= 0 || picture.size() != std::size_t(width) * std::size_t(height)) return findings;
    // The cut cells are counted on the half-swapped arrangement of the picture, not on the picture
    // as drawn.
    const std::vector<BYTE> swapped = HalfSwapForStore(picture, width, height);
    findings.cutCells = HeelCellsPastLastRow(swapped.data(), width, height);
    // The expansion copies colour cells only: every mark drawn in the picture goes.
    findings.removedMarks = std::count_if(picture.begin(), picture.end(), IsMark);
    // Only the widths must agree. The heights may differ after an edit, since the sent layer is
    // expanded and compared at its own size.
    if (sent && sent->size.width == width) findings.removedMarks += MarksAnApplyDrops(*sent, settings);
    // What the next hand-over would show of the layer written now, against what is drawn; the
    // overlap marks are not the designer's cells.
    const std::optional<std::vector<BYTE>> layer = CanvasFromDisplay(picture, width, height, settings);
    const std::optional<std::vector<BYTE>> back = layer ? DisplayFromCanvas(*layer, width, height) : std::nullopt;
    // Without a round trip there is nothing to compare: the counts found so far stand and
    // reopensAsDrawn keeps its true.
    if (!back) return findings;
    // Marks on either side compare as 0, so a mark against 0 is no difference, while a 3 against 0
    // is one.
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
    if (findings.removedMarks > 0)
        lines << LoadResString(IDS_APPLY_MARKS_REMOVED,
                               QStringLiteral("%1 cells of colours 8 and 9 will be removed by the expansion, which "
                                              "places these overlap marks by the gaps alone."))
                     .arg(findings.removedMarks);
    if (!findings.reopensAsDrawn)
        lines << LoadResString(IDS_APPLY_NOT_REOPENED,
                               QStringLiteral("The heel will not open again as drawn: areas side by side, or pairs "
                                              "of areas closer than their height, come back differently."));
    // Added whatever the findings are, so empty findings give this line alone; Any() tells whether
    // there is something to ask.
    lines << LoadResString(IDS_APPLY_ASK, QStringLiteral("Apply anyway? Choose No to go on editing."));
    return lines.join(QLatin1Char('\n'));
}

namespace {

bool ReadInt(const QString& word, int min, int max, int* value)
{
    bool ok = false;
    // toInt refuses the whole word for trailing letters or a value beyond int, so "3x" and
    // "99999999999" both fail. On failure the caller's value stays untouched.
    const int v = word.toInt(&ok);
    if (!ok || v < min || v > max) return false;
    *value = v;
    return true;
}

} // namespace

ScriptParse ParseKelvaryScript(const QString& text)
{
    ScriptParse result;
    // size() counts UTF-16 units, so the limit applies to those here; a text of exactly 65536
    // still passes.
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
    // One range serves both numbers of a verb, so columns as well as rows are held to
    // kMaxCanvasHeight.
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
        // Trimming also removes the carriage return left by CRLF line ends. A line that is not
        // empty afterwards has at least one word, which makes words.first() valid below.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Titles are read apart from the table because their text may hold spaces. A bare "title"
        // falls through, matches no verb and is reported as an error.
        if (words.first() == QLatin1String("title") && words.size() > 1 && int(result.steps.size()) < kMaxScriptSteps) {
            ScriptStep step;
            step.kind = ScriptStep::Title;
            step.line = int(n + 1);
            // Taken from the line, not from the split words, so that spacing inside the title is
            // kept; 5 is the length of "title".
            step.text = line.mid(5).trimmed();
            result.steps.push_back(step);
            continue;
        }
        const Verb* verb = nullptr;
        for (const Verb& v : kVerbs)
            if (words.first() == QLatin1String(v.word)) verb = &v;
        ScriptStep step;
        step.line = int(n + 1);
        // An unknown word leaves verb null and stops here before it is used. The word count must
        // match exactly: "tool 3 4" fails, and words[2] exists whenever two numbers are read.
        bool ok = verb && words.size() == verb->args + 1;
        if (ok) {
            step.kind = verb->kind;
            ok = ReadInt(words[1], verb->min, verb->max, &step.a) && (verb->args < 2 || ReadInt(words[2], verb->min, verb->max, &step.b));
        }
        // The 4096th step is accepted and the next one fails. Steps already read are dropped, so a
        // caller never gets the first half of a script.
        if (!ok || int(result.steps.size()) >= kMaxScriptSteps) {
            result.steps.clear();
            // Skipped lines count too, so the number matches the text as seen in an editor; at
            // most 80 characters of the line are quoted.
            result.error = QStringLiteral("line %1: %2").arg(n + 1).arg(ok ? QStringLiteral("too many steps") : line.left(80));
            return result;
        }
        result.steps.push_back(step);
    }
    return result;
}

} // namespace kelvary
