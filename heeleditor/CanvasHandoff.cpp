#include "heeleditor/CanvasHandoff.h"

#include "platform/NamedMapping.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <new>

namespace kelvary {

namespace {

// The byte count of a size, 0 when it is not positive; 64-bit, so no product can overflow.
qint64 ByteCount(qint64 width, qint64 height)
{
    return width > 0 && height > 0 ? width * height : 0;
}

bool Matches(const std::vector<BYTE>& bytes, int width, int height)
{
    const qint64 count = ByteCount(width, height);
    return count > 0 && qint64(bytes.size()) == count;
}

std::vector<BYTE> RotateRows(const std::vector<BYTE>& picture, int width, int height, int offset)
{
    if (!Matches(picture, width, height)) return {};
    std::vector<BYTE> out(picture.size());
    const std::size_t w = std::size_t(width);
    const std::size_t shift = std::size_t(offset) % w;
    for (std::size_t y = 0; y < std::size_t(height); ++y) {
        const BYTE* in = picture.data() + y * w;
        BYTE* row = out.data() + y * w;
        std::copy(in + shift, in + w, row);
        std::copy(in, in + shift, row + (w - shift));
    }
    return out;
}

} // namespace

std::optional<quint64> ParentWindowFromArguments(const QStringList& arguments)
{
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] != QLatin1String(kParentWindowOption)) continue;
        bool ok = false;
        const quint64 id = arguments[i + 1].toULongLong(&ok);
        return ok && id > 0 ? std::optional<quint64>(id) : std::nullopt;
    }
    return std::nullopt;
}

bool IsCanvasSizeAccepted(qint64 width, qint64 height) { return IsCanvasSizeInLimits(width, height); }

CanvasSizeBlock StartupCanvasSize(const CanvasSizeBlock* read)
{
    CanvasSizeBlock size;
    if (read) size = *read;
    if (size.width <= 0) size.width = kDefaultCanvasWidth;
    if (size.height <= 0) size.height = kDefaultCanvasHeight;
    if (!IsCanvasSizeAccepted(size.width, size.height)) size = CanvasSizeBlock{kDefaultCanvasWidth, kDefaultCanvasHeight};
    return size;
}

CanvasState ReadCanvasAtStartup(const CanvasBlockNames& given)
{
    CanvasState state;
    state.originalShown = true;
    // Only the blocks Hosmera named: never a block some earlier run left under any name.
    state.handOver = !given.IsEmpty();
    SetCanvasBlockNames(given);
    if (!state.handOver) {
        state.size = StartupCanvasSize(nullptr);
        state.pixels.assign(std::size_t(ByteCount(state.size.width, state.size.height)), 0);
        return state;
    }
    // What Hosmera hands over is a heel layer of a pattern: a size block of its 8 bytes with a
    // size within the limits, a cell block holding every cell of that size, and every cell a heel
    // colour. Anything else was put there by someone else and is never shown or applied. The
    // blocks' sizes are the system's, not what they claim, and are checked before anything is
    // allocated.
    const auto refuse = [&state](StartupRefusal why) {
        state.refusal = why;
        state.pixels.clear();
        state.pixels.shrink_to_fit();
        return state;
    };
    CanvasSizeBlock read;
    if (CNamedMapping::ExistingSize(CanvasMappingName(kCanvasSizeMapping)) < kCanvasSizeBytes
        || !ReadCanvasSizeFromSharedMemory(&read)) {
        state.size = StartupCanvasSize(nullptr);
        return refuse(StartupRefusal::Incomplete);
    }
    state.size = StartupCanvasSize(&read);
    if (!IsCanvasSizeAccepted(read.width, read.height)) return refuse(StartupRefusal::Size);
    const qint64 count = ByteCount(state.size.width, state.size.height);
    if (CanvasDibMappingSize() < count) return refuse(StartupRefusal::Incomplete);
    state.pixels.assign(std::size_t(count), 0);
    // All or nothing: a block shrunk since its size was seen copies nothing.
    if (!ReadCanvasDibFromSharedMemory(count, state.pixels.data())) return refuse(StartupRefusal::Incomplete);
    if (!AreHeelLayerCells(state.pixels.data(), count)) return refuse(StartupRefusal::Cells);
    return state;
}

std::vector<BYTE> HalfRowShiftForDisplay(const std::vector<BYTE>& layer, int width, int height)
{
    if (!Matches(layer, width, height)) return {};
    // The picture takes the bytes from half a row on; its last half-row stays 0.
    const std::size_t shift = std::min(std::size_t(width / 2), layer.size());
    std::vector<BYTE> out(layer.size(), 0);
    std::copy(layer.begin() + std::ptrdiff_t(shift), layer.end(), out.begin());
    return out;
}

std::vector<BYTE> HalfRowShiftForStore(const std::vector<BYTE>& picture, int width, int height)
{
    if (!Matches(picture, width, height)) return {};
    // Put back half a row on: the layer's first half-row is 0, and the picture's last half-row
    // (what an expansion would run past the layer's last row) is cut, never wrapped to the top.
    const std::size_t shift = std::min(std::size_t(width / 2), picture.size());
    std::vector<BYTE> out(picture.size(), 0);
    std::copy(picture.begin(), picture.end() - std::ptrdiff_t(shift), out.begin() + std::ptrdiff_t(shift));
    return out;
}

std::vector<BYTE> HalfSwapForDisplay(const std::vector<BYTE>& picture, int width, int height)
{
    return RotateRows(picture, width, height, width / 2);
}

std::vector<BYTE> HalfSwapForStore(const std::vector<BYTE>& picture, int width, int height)
{
    return RotateRows(picture, width, height, width - width / 2);
}

std::optional<std::vector<BYTE>> DisplayFromCanvas(const std::vector<BYTE>& layer, int width, int height,
                                                    const CollapseRoutine& collapse)
{
    if (!Matches(layer, width, height) || !collapse) return std::nullopt;
    const std::vector<BYTE> shifted = HalfRowShiftForDisplay(layer, width, height);
    std::vector<BYTE> collapsed(shifted.size(), 0);
    if (!collapse(shifted.data(), collapsed.data(), width, height)) return std::nullopt;
    return HalfSwapForDisplay(collapsed, width, height);
}

std::optional<std::vector<BYTE>> CanvasFromDisplay(const std::vector<BYTE>& picture, int width, int height,
                                                    const HeelSettings& settings, const ExpandRoutine& expand)
{
    if (!Matches(picture, width, height) || !expand) return std::nullopt;
    const std::vector<BYTE> swapped = HalfSwapForStore(picture, width, height);
    std::vector<BYTE> expanded(swapped.size(), 0);
    if (!expand(expanded.data(), swapped.data(), width, height, settings)) return std::nullopt;
    return HalfRowShiftForStore(expanded, width, height);
}

void KeepUncoveredCells(std::vector<BYTE>& layer, const std::vector<BYTE>& sent, int width)
{
    if (width <= 0) return;
    const std::size_t uncovered = std::size_t(width / 2);
    if (layer.size() < uncovered || sent.size() < uncovered) return;
    std::copy(sent.begin(), sent.begin() + std::ptrdiff_t(uncovered), layer.begin());
}

std::optional<std::vector<BYTE>> LayerForApply(const std::vector<BYTE>& picture, int width, int height,
                                                const HeelSettings& settings, const std::vector<BYTE>& sent,
                                                const ExpandRoutine& expand)
{
    std::optional<std::vector<BYTE>> layer = CanvasFromDisplay(picture, width, height, settings, expand);
    if (layer) KeepUncoveredCells(*layer, sent, width);
    return layer;
}

bool StoreHeelResult(const CanvasSizeBlock& size, CanvasState& app, const BYTE* result, qint64 resultBytes,
                     StoreFailure* reason)
{
    auto fail = [&](StoreFailure why) {
        if (reason) *reason = why;
        app.originalShown = false;
        return false;
    };
    if (!IsCanvasSizeAccepted(size.width, size.height)) return fail(StoreFailure::InvalidSize);
    const qint64 count = ByteCount(size.width, size.height);
    // The pattern editor takes back a heel layer only: the canvas stays as it was.
    if (app.handOver && result && !AreHeelLayerCells(result, std::min(count, std::max<qint64>(resultBytes, 0))))
        return fail(StoreFailure::NotHeelColours);
    // The new canvas is made aside and takes the old one's place only once it is written.
    std::vector<BYTE> pixels;
    try {
        pixels.assign(std::size_t(count), 0);
    } catch (const std::bad_alloc&) {
        return fail(StoreFailure::OutOfMemory);
    }
    if (result && resultBytes > 0)
        std::memcpy(pixels.data(), result, std::size_t(std::min(count, resultBytes)));
    // Started on its own: the result becomes the canvas, and there is nobody to write it for.
    // The cells first, the size last: a reader that sees the new size sees the new cells.
    if (app.handOver) {
        if (!WriteCanvasDibToSharedMemory(pixels.data(), count)) return fail(StoreFailure::CellBlockWrite);
        if (!WriteCanvasSizeToSharedMemory(&size)) return fail(StoreFailure::SizeBlockWrite);
    }
    app.size = size;
    app.pixels = std::move(pixels);
    if (reason) *reason = StoreFailure::None;
    app.originalShown = false;
    return true;
}

bool ApplyHeel(CanvasState& app, const std::vector<BYTE>& picture, int width, int height,
               const HeelSettings& settings, StoreFailure* reason, const ExpandRoutine& expand)
{
    const std::optional<std::vector<BYTE>> layer = LayerForApply(picture, width, height, settings, app.pixels, expand);
    if (!layer) {
        if (reason) *reason = StoreFailure::InvalidSize;
        return false;
    }
    return StoreHeelResult(app.size, app, layer->data(), qint64(layer->size()), reason);
}

CSockDirs::CSockDirs(int kind, QString executableFolder) : m_nKind(kind), m_exeFolder(std::move(executableFolder))
{
    if (m_exeFolder.isEmpty() && QCoreApplication::instance())
        m_exeFolder = QCoreApplication::applicationDirPath();
    while (m_exeFolder.size() > 1 && m_exeFolder.endsWith(u'/')) m_exeFolder.chop(1);
}

QString CSockDirs::KindFolder() const
{
    if (m_exeFolder.isEmpty()) return {};
    static const char* const kNames[] = {"cotton", "movecircle", "silk"};
    const QString base = m_exeFolder.endsWith(u'/') ? m_exeFolder : m_exeFolder + u'/';
    if (m_nKind < 0 || m_nKind > 2) return base;
    return base + QString::fromLatin1(kNames[m_nKind]) + u'/';
}

QString CSockDirs::LanguageFolder() const
{
    const QString kind = KindFolder();
    return kind.isEmpty() ? kind : kind + QStringLiteral("Language/");
}

QString CSockDirs::ProfileFolder() const
{
    const QString kind = KindFolder();
    return kind.isEmpty() ? kind : kind + QStringLiteral("Kelvary/");
}

void InferGapsFromCanvas(const std::vector<BYTE>& layer, int width, int height, HeelSettings& settings)
{
    if (width <= 0 || height <= 0 || layer.size() != size_t(width) * size_t(height)) return;
    // The marks sit in the expanded picture, which the stored layer holds half a row further on.
    const std::vector<BYTE> expanded = HalfRowShiftForDisplay(layer, width, height);
    InferHeelGaps(expanded.data(), width, height, settings);
}

} // namespace kelvary
