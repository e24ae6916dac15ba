#include "heeleditor/HeelExpansion.h"

#include <cstring>

namespace kelvary {

// Placeholder until the expansion lands: copies the picture unchanged.
bool ExpandHeel(BYTE* dest, const BYTE* source, int width, int height, const HeelSettings&)
{
    if (!dest || !source || width <= 0 || height <= 0) return false;
    std::memcpy(dest, source, size_t(width) * size_t(height));
    return true;
}

bool CollapseHeel(const BYTE* source, BYTE* dest, int width, int height)
{
    if (!dest || !source || width <= 0 || height <= 0) return false;
    std::memcpy(dest, source, size_t(width) * size_t(height));
    return true;
}

} // namespace kelvary
