/*
 * Sends the work layer of a view to an external program through two shared memory blocks and takes
 * the answer back as a floating block. HandOverLayer drives it all: it checks that the view
 * qualifies, creates and fills the blocks, runs the program, lets ReadBackResult check what the
 * blocks hold, and passes the cells to exchange::PlaceFloatingBlock. The layer is not overwritten
 * with the result here. A flag for the whole process admits one hand-over at a time, and scope
 * guards clear the flag and the blocks on every way out.
 */
#include "document/HeelHandover.h"

#include "common/StringTable.h"
#include "document/DocumentStrings.h"
#include "document/LayerExchange.h"
#include "document/SockDoc.h"
#include "document/ToolSelection.h"
#include "document/ViewInput.h"
#include "patterndata/PatternData.h"
#include "platform/MessageBox.h"
#include "tools/FloatingBlock.h"

#include <QCoreApplication>
#include <QDir>

#include <cstring>
#include <vector>

namespace heelhandover {

namespace {

void Message(UINT id, const QString& fallback, const QStringList& args = {})
{
    QString text = LoadResString(id, fallback);
    // Each pass fills the lowest numbered marker left, so the first argument goes to %1 and the
    // second to %2.
    for (const QString& arg : args) text = text.arg(arg);
    HosMessageBox(text, LoadResString(kIdsPrompt, QStringLiteral("Prompt")), MB_OK | MB_ICONWARNING);
}

static_assert(kMaxCanvasWidth == int(kMaxPatternWidth) && kMaxCanvasHeight == int(kMaxPatternHeight),
              "the heel editor takes the sizes a pattern can have");

bool IsPatternSize(qint64 width, qint64 height) { return IsCanvasSizeInLimits(width, height); }

// The blocks of one hand-over go when it ends, whatever the way.
struct BlocksOfOneHandOver
{
    ~BlocksOfOneHandOver() { RemoveCanvasSharedMemory(); }
};

bool g_running = false;

} // namespace

QString KelvaryProgramPath()
{
    // A variable that is set but empty counts as not set.
    const QString overridden = qEnvironmentVariable(kKelvaryProgramEnv);
    if (!overridden.isEmpty()) return overridden;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kelvary"));
}

bool CanHandOver(int machineType, const IInputView* view)
{
    // The null test stands before the calls on view, so a null view gives false.
    return (machineType == 48 || machineType == 52) && view && view->Kind() == kHeelJacquardKind && view->Document();
}

std::optional<CCellLayer> ReadBackResult(const CanvasSizeBlock& sent, const std::vector<BYTE>& sentCells)
{
    CanvasSizeBlock size;
    // Both sides must match, not just the product: a 200 x 300 layer that comes back as 300 x 200
    // has 60000 cells as well, but is refused.
    if (!ReadCanvasSizeFromSharedMemory(&size) || size.width != sent.width || size.height != sent.height
        || !IsPatternSize(size.width, size.height))
        return std::nullopt;
    const qint64 count = qint64(size.width) * qint64(size.height);
    // The block has to hold width times height bytes, one for each cell, before that many are
    // read.
    if (count > CanvasDibMappingSize()) return std::nullopt;
    std::vector<BYTE> cells(std::size_t(count), 0);
    if (!ReadCanvasDibFromSharedMemory(count, cells.data())) return std::nullopt;
    // Unchanged cells skip the value check, so a layer that already held other values still comes
    // back when the editor applied nothing.
    if (cells != sentCells && !AreHeelLayerCells(cells.data(), count)) return std::nullopt;
    CCellLayer layer;
    if (!layer.Assign(size.width, size.height, cells.data(), size.width, count)) return std::nullopt;
    return layer;
}

Outcome HandOverLayer(IInputView& view, int machineType, const ProcessRunner& run, const QStringList& extraArguments)
{
    if (!CanHandOver(machineType, &view)) return Outcome::NotApplicable;
    CSockDoc* doc = view.Document();
    if (!doc->m_pData) return Outcome::NotApplicable;
    // A block still floating in the pattern is placed first: the heel editor gets the layer as
    // the designer sees it; one that cannot be placed keeps the layer from going out.
    if (!PlaceFloatingBlockBefore(*doc))
        return Outcome::NotApplicable;
    const qint64 width = doc->m_pData->m_nWidth, height = doc->m_pData->m_nHeight;
    const CCellLayer& layer = view.Layers().m_bmpWork;
    if (!IsPatternSize(width, height) || layer.Width() != width || layer.Height() != height)
        return Outcome::NotApplicable;
    if (g_running) {
        Message(IDS_HANDOVER_BUSY, QStringLiteral("The heel editor is already running."));
        return Outcome::Busy;
    }
    g_running = true;
    // Declared before the blocks guard and so destroyed after it: the blocks are gone by the time
    // the flag lets another hand-over start.
    struct Running
    {
        ~Running() { g_running = false; }
    } running;

    // Fresh blocks of this layer's size under names of this hand-over alone.
    BlocksOfOneHandOver blocks;
    const CanvasSizeBlock sent{std::int32_t(width), std::int32_t(height)};
    // A packed copy without row padding. It is what goes out, and it is kept to tell afterwards
    // whether anything was applied.
    const std::vector<BYTE> cells = layer.PackedCells();
    const std::optional<CanvasBlockNames> names = CreateHandOverBlocks(qint64(cells.size()));
    if (!names || !WriteCanvasDibToSharedMemory(cells.data(), qint64(cells.size()))
        || !WriteCanvasSizeToSharedMemory(&sent)) {
        Message(IDS_HANDOVER_BLOCKS_FAILED,
                QStringLiteral("The shared memory for the exchange with the heel editor could not be created."));
        return Outcome::BlocksFailed;
    }

    const QString program = KelvaryProgramPath();
    const ProcessRunResult result = run ? run(program, CanvasBlockArguments(*names) + extraArguments) : ProcessRunResult{};
    if (!result.started) {
        Message(IDS_HANDOVER_START_FAILED, QStringLiteral("The heel editor could not be started:\n%1\n%2"),
                {QDir::toNativeSeparators(program), result.error});
        return Outcome::StartFailed;
    }
    // The blocks are not read after a crash or a nonzero exit code, since the program may have
    // stopped halfway through writing them.
    if (result.crashed || result.exitCode != 0) {
        Message(IDS_HANDOVER_ABNORMAL_END,
                QStringLiteral("The heel editor ended abnormally. The pattern was not changed."));
        return Outcome::AbnormalEnd;
    }

    const std::optional<CCellLayer> back = ReadBackResult(sent, cells);
    if (!back) {
        Message(IDS_HANDOVER_BAD_RESULT,
                QStringLiteral("The heel editor returned data that does not fit a pattern. The pattern was not changed."));
        return Outcome::BadResult;
    }
    // Kelvary closed without applying: the blocks hold what went out, and the layer's own cells
    // float like an applied result, for the designer to drop or discard.
    const bool applied =
        !(back->Width() == layer.Width() && back->Height() == layer.Height() && back->PackedCells() == cells);
    // Placing a block marks the document as modified, so the state before it is noted here and put
    // back when nothing was applied.
    const BOOL wasModified = doc->CDocument::IsModified();
    if (!exchange::PlaceFloatingBlock(view, CFloatingBlock(*back))) {
        Message(IDS_HANDOVER_BAD_RESULT,
                QStringLiteral("The heel editor returned data that does not fit a pattern. The pattern was not changed."));
        return Outcome::BadResult;
    }
    // The layer's own cells floating where they were change nothing yet.
    if (!applied)
        doc->SetModifiedFlag(wasModified);
    return applied ? Outcome::Placed : Outcome::NotApplied;
}

} // namespace heelhandover
