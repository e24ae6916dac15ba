/*
 * Holds the behaviour of the drawing options: text and font, the marked and unmarked colours, the
 * rubber ratio and the template shapes. Strings cross as QString but are stored in fixed UTF-16
 * arrays, with one pair of helpers converting both ways. Block colours are sorted into two sets,
 * where the transparent flag decides the place of white. A single object built inside
 * GetToolSettings serves as the global settings.
 */
#include "tools/ToolSettings.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Copies at most capacity - 1 UTF-16 units and the terminator; the rest of the buffer is cleared.
void CopyToBuffer(char16_t* buffer, int capacity, const QString& text)
{
    // The defaulted comparisons cover the whole array, so leftovers of a longer earlier text would
    // make two equal texts differ.
    std::fill(buffer, buffer + capacity, u'\0');
    const qsizetype n = std::min<qsizetype>(text.size(), capacity - 1);
    std::memcpy(buffer, text.utf16(), static_cast<std::size_t>(n) * sizeof(char16_t));
}

QString FromBuffer(const char16_t* buffer, int capacity)
{
    // Without a terminator the search ends at capacity, so the read never leaves the buffer.
    const char16_t* end = std::find(buffer, buffer + capacity, u'\0');
    return QString::fromUtf16(buffer, end - buffer);
}

} // namespace

QString LOGFONT::FaceName() const
{
    return FromBuffer(lfFaceName, LF_FACESIZE);
}

void LOGFONT::SetFaceName(const QString& name)
{
    CopyToBuffer(lfFaceName, LF_FACESIZE, name);
}

LONG FontHeightFromTwips(int twips, int dpiY)
{
    const qint64 points = twips / 20;
    // Rounded to the nearest integer, halves away from zero.
    const qint64 product = points * dpiY;
    // Division truncates toward zero, so a negative product is negated, rounded and negated back.
    // Example: 165 twips give 8 points, at 96 dpi the product is 768, (768 + 36) / 72 is 11, and
    // the result is -11.
    const qint64 pixels = product >= 0 ? (product + 36) / 72 : -((-product + 36) / 72);
    return static_cast<LONG>(-pixels);
}

ToolSettings::ToolSettings()
{
    InitTextSettings();
}

void ToolSettings::InitTextSettings()
{
    std::fill(std::begin(m_szText), std::end(m_szText), u'\0');
    m_lf = LOGFONT{};
    m_lf.lfHeight = -11;
    m_lf.lfWeight = FW_NORMAL;
    m_lf.lfQuality = PROOF_QUALITY;
    m_lf.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    m_lf.SetFaceName(QStringLiteral("Times New Roman"));
    m_crText = CLR_INVALID;
    m_crTextBack = CLR_INVALID;
}

QString ToolSettings::Text() const
{
    return FromBuffer(m_szText, kTextCapacity);
}

void ToolSettings::SetText(const QString& text)
{
    CopyToBuffer(m_szText, kTextCapacity, text);
}

void ToolSettings::SetBitmapTransparent(bool on)
{
    // White ends up in exactly one of the sets, even if it was in neither before.
    const COLORREF white = ColorTable[0];
    m_bBitmapTransparent = on ? 1 : 0;
    if (on) {
        m_setMarked.erase(white);
        m_setUnmarked.insert(white);
    } else {
        m_setUnmarked.erase(white);
        m_setMarked.insert(white);
    }
}

void ToolSettings::MarkColorsFromBlock(const std::set<COLORREF>& blockColors)
{
    m_setMarked.clear();
    m_setUnmarked.clear();
    for (int i = 0; i < kMarkableColorCount; ++i) {
        const COLORREF c = ColorTable[i];
        if (!blockColors.count(c)) continue;
        if (i == 0 && m_bBitmapTransparent) {
            m_setUnmarked.insert(c);
        } else {
            m_setMarked.insert(c);
            m_setUnmarked.erase(c);
        }
    }
}

void ToolSettings::SetRubberRatioPreset(int preset)
{
    if (preset < 0 || preset > kRubberRatioCustom) return;
    m_nRubberRatio = static_cast<BYTE>(preset);
    // Preset 8 has no entry in the table of eight pairs, so it must not be used as an index.
    if (preset < kRubberRatioCustom) {
        m_nRubberOn = kRubberRatioPresets[preset].first;
        m_nRubberOff = kRubberRatioPresets[preset].second;
    }
}

void ToolSettingsEx::SwapColorSets()
{
    m_setMarked.swap(m_setUnmarked);
}

int ToolSettingsEx::LoadShapes(const QString& folder, const ShapeSetLoader& load)
{
    if (m_bShapesLoaded) return 1;
    if (!load) return 0;
    // Loading goes into a local set first, so a failed load leaves the current shapes and the flag
    // as they were.
    ShapeSet shapes;
    if (!load(folder, shapes)) return 0;
    m_pShapes = std::move(shapes);
    m_bShapesLoaded = 1;
    return 1;
}

int ToolSettingsEx::LoadShapes(const QString& folder)
{
    return LoadShapes(folder, [](const QString& from, ShapeSet& shapes) {
        shapes = LoadShapeFiles(from);
        return true;
    });
}

int ToolSettingsEx::FreeShapes()
{
    for (auto& p : m_pShapes) p.reset();
    // With the flag cleared, the next LoadShapes reads a folder again instead of returning at
    // once.
    m_bShapesLoaded = 0;
    return 1;
}

int ToolSettingsEx::GetRotationAngleIndex(WORD angle) const
{
    const auto it = m_setRotationAngles.find(angle);
    if (it == m_setRotationAngles.end()) return -1;
    // The set is sorted, so the distance is the rank: with the default angles, 90 gives 3.
    return static_cast<int>(std::distance(m_setRotationAngles.begin(), it));
}

ToolSettingsEx* GetToolSettings()
{
    static ToolSettingsEx settings;
    return &settings;
}

ToolSettingsEx* const g_pToolSettings = GetToolSettings();
