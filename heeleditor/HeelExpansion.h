// Heel expansion and collapse. A heel jacquard is drawn compactly, several colour areas side by
// side in the same courses; for knitting every colour area becomes its own band of courses, the
// bands stacked one below the other, each course with overlap marks at a set distance left and
// right of its coloured cells. The collapse rebuilds the compact picture from an expanded one.
// Pictures are W x H bytes, row-major, top-down, no padding; 0 is an empty cell, 8 and 9 are marks.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>

namespace kelvary {

// The heel settings the editor's settings pane edits: sixteen 32-bit integers and a flag.
struct HeelSettings
{
    std::int32_t startRow = 0;
    std::int32_t leftGap = 0;  // distance of the right-hand mark 8
    std::int32_t rightGap = 0; // distance of the left-hand mark 9
    std::int32_t heelType = -1;
    std::int32_t leftOverlap = 0;
    std::int32_t rightOverlap = 0;
    std::int32_t patternWidth = 0;
    std::int32_t patternHeight = 0;
    std::int32_t leftDownStep = 0;
    std::int32_t rightDownStep = 0;
    std::int32_t leftDownMode = 0;
    std::int32_t rightDownMode = 0;
    std::int32_t leftUpStep = 0;
    std::int32_t rightUpStep = 0;
    std::int32_t leftUpMode = 0;
    std::int32_t rightUpMode = 0;
    bool shapingEnabled = false;
};

// Writes the expanded picture of source into dest (both width x height bytes; dest is first
// cleared). False, writing nothing, when a buffer is missing or the size is not positive. The
// buffers must not overlap.
bool ExpandHeel(BYTE* dest, const BYTE* source, int width, int height, const HeelSettings& settings);
// The colour cells of source that ExpandHeel cuts off: those of the areas whose stacked rows run
// past the picture's last row. 0 when nothing is cut or a buffer is missing.
std::int64_t HeelCellsPastLastRow(const BYTE* source, int width, int height);
// Writes the collapsed picture of source into dest (dest is first cleared). False when a buffer is
// missing, the size is not positive or no working copy can be made.
bool CollapseHeel(const BYTE* source, BYTE* dest, int width, int height);

// The settings pane's Expand preview: a new width x height picture holding the expansion of the
// given canvas buffer (second) with the settings. Null when the size is not positive or too large,
// a buffer is missing, or the allocation fails.
std::unique_ptr<BYTE[]> ExpandHeelFromBuffer(int height, const BYTE* second, int width, const HeelSettings& settings);
// The Original preview: a new width x height picture holding the collapse of the canvas pixels.
// Null under the same conditions.
std::unique_ptr<BYTE[]> CollapseHeelFromCanvas(int height, const BYTE* pixels, int width);

} // namespace kelvary

namespace kelvary {

// The gaps an expanded picture's overlap marks were made with: on the first row that holds colour
// cells and a mark 9 left of them, the right gap is the distance between the mark and the row's
// first colour cell (less one); on the first such row with a mark 8 right of them, the left gap
// likewise. Gaps not found are left as they are. So a picture handed over for editing comes back
// with the marks it came with.
void InferHeelGaps(const BYTE* picture, int width, int height, HeelSettings& settings);

} // namespace kelvary
