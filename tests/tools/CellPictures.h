// Cell layers written as pictures in tests: one character per cell, one line per row.
// '.' is index 0, "RGBYKW" are 1 to 6, digits '7'..'9' are 7 to 9.
#pragma once

#include "tools/CellLayer.h"

#include <string>
#include <string_view>

namespace cellpictures {

inline int IndexOf(char c)
{
    static constexpr std::string_view kLetters = ".RGBYKW789";
    const size_t i = kLetters.find(c);
    return i == std::string_view::npos ? -1 : static_cast<int>(i);
}

// A layer from a picture such as "R.R\n.R.\n"; every line must be as long as the first.
inline CCellLayer FromPicture(std::string_view picture)
{
    int width = -1, height = 0;
    for (size_t start = 0; start < picture.size();) {
        size_t end = picture.find('\n', start);
        if (end == std::string_view::npos) end = picture.size();
        const int w = static_cast<int>(end - start);
        if (width < 0) width = w;
        if (w != width) return CCellLayer();
        ++height;
        start = end + 1;
    }
    CCellLayer layer(width < 0 ? 0 : width, height);
    int y = 0, x = 0;
    for (char c : picture) {
        if (c == '\n') { ++y; x = 0; continue; }
        layer.Set(x++, y, static_cast<BYTE>(IndexOf(c) < 0 ? 0 : IndexOf(c)));
    }
    return layer;
}

// The picture of a layer; indices without a letter show as '?'.
inline std::string ToPicture(const CCellLayer& layer)
{
    static constexpr std::string_view kLetters = ".RGBYKW789";
    std::string out;
    for (int y = 0; y < layer.Height(); ++y) {
        for (int x = 0; x < layer.Width(); ++x) {
            const int v = layer.Get(x, y);
            out += v < static_cast<int>(kLetters.size()) ? kLetters[static_cast<size_t>(v)] : '?';
        }
        out += '\n';
    }
    return out;
}

} // namespace cellpictures
