/*
 * Draws the settings' text into a cell layer as a one-colour stamp, turned about the anchor cell.
 * Mouse and key handlers move the anchor, count clicks and set m_bReady; the preview and Apply
 * then pass through the same drawing code, differing only in the shift. That code takes its cells
 * from TextMask, which caches the rendered glyphs, and its angle from TurnAngle. In rotate mode
 * that angle is m_fAngle, which OnMouseMove refreshes from DragAngle, so mouse moves must reach
 * the tool between the two clicks.
 */
#include "tools/Text.h"
#include "tools/Coordinates.h"

#include "common/ColorTable.h"
#include "tools/Rotate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using toolcoords::kStripViewKind;
// Limit in pixels for the frame's position and size; DrawFrame draws nothing beyond it.
constexpr qint64 kPixelLimit = qint64(1) << 28;

} // namespace

// Click count, ready flag and angle are not copied, so the clone starts its own placement. Taking
// the mask cache along spares it a new rendering.
std::unique_ptr<CMoveTool> CText::Clone() const
{
    auto copy = std::make_unique<CText>();
    copy->m_nToolType = m_nToolType;
    copy->m_ptStart = m_ptStart;
    copy->m_ptCur = m_ptCur;
    copy->m_ptAnchor = m_ptAnchor;
    copy->m_nLayerWidth = m_nLayerWidth;
    copy->m_nLayerHeight = m_nLayerHeight;
    copy->m_settings = m_settings;
    copy->m_mask = m_mask;
    return copy;
}

int CText::Reset()
{
    m_ptStart = m_ptCur = POINT{-1, -1};
    m_ptSel1 = m_ptSel2 = POINT{-1, -1};
    m_bReady = 0;
    m_bShowBlock = 0;
    m_nClicks = 0;
    m_hBlock = CFloatingBlock();
    m_bCaptured = 0;
    return 1;
}

// --- Geometry --------------------------------------------------------------------------------------

float CText::DragAngle() const
{
    // Until a click has fixed the anchor there is no direction to measure.
    if (!m_settings.m_bTextRotate || m_nClicks < 1) return 0.0f;
    const int ax = m_ptAnchor.x, ay = m_ptAnchor.y, cx = m_ptCur.x, cy = m_ptCur.y;
    // The two axis cases come first, so the division below never has a zero divisor.
    if (cy == ay) return cx < ax ? 180.0f : 0.0f;
    if (cx == ax) return ay < cy ? 90.0f : 270.0f;
    constexpr float kPi = 3.1415927f;
    // Gives the acute angle to the horizontal, which the quadrant then places; rows grow
    // downwards, so angles run clockwise. Anchor (10, 10) and mouse (13, 7) give t = 45, right and
    // above, hence 315.
    const float t = std::atan(float(std::abs(qint64(cy) - ay)) / float(std::abs(qint64(cx) - ax))) * 180.0f / kPi;
    const bool rightOf = cx > ax, below = cy > ay;
    if (rightOf && below) return t;
    if (!rightOf && below) return 180.0f - t;
    if (rightOf) return 360.0f - t;
    return 180.0f + t;
}

bool CText::IsTurned() const
{
    return m_settings.m_bTextRotate || std::fmod(double(m_settings.m_fTextAngle), 360.0) != 0.0;
}

double CText::TurnAngle() const
{
    if (m_settings.m_bTextRotate) return double(m_fAngle);
    const double a = std::fmod(double(m_settings.m_fTextAngle), 360.0);
    // The remainder of an infinite or NaN angle is NaN, which IsTurned counts as turned; such text
    // is drawn upright.
    return std::isfinite(a) ? a : 0.0;
}

QFont CText::FontFromLogFont(const LOGFONT& lf)
{
    QFont font(lf.FaceName());
    if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) font.setStyleHint(QFont::Serif);
    const qint64 height = std::abs(qint64(lf.lfHeight));
    // The sign of lfHeight is ignored and 0 becomes 11 pixels. Widening to 64 bits first keeps the
    // absolute value of the smallest integer from overflowing.
    font.setPixelSize(int(std::clamp<qint64>(height == 0 ? 11 : height, 1, 4096)));
    if (lf.lfWeight > 0) font.setWeight(QFont::Weight(std::clamp<int>(int(lf.lfWeight), 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

// Works in two stages, so changing only the flip reuses the rendered glyphs. The returned
// reference is to the cache, and a later call after a settings change overwrites what it shows.
const CCellLayer& CText::TextMask() const
{
    const QString text = m_settings.Text();
    const int flip = m_settings.m_nTextFlip & 3;
    if (!m_mask.valid || m_mask.text != text || !(m_mask.lf == m_settings.m_lf)) {
        m_mask.unflipped = raster::RenderTextMask(text, FontFromLogFont(m_settings.m_lf));
        m_mask.text = text;
        m_mask.lf = m_settings.m_lf;
        // No flip value in 0..3 equals -1, so the flipped mask is rebuilt from the new glyphs.
        m_mask.flip = -1;
        m_mask.valid = true;
    }
    if (m_mask.flip != flip) {
        m_mask.mask = raster::Flipped(m_mask.unflipped, flip);
        m_mask.flip = flip;
    }
    return m_mask.mask;
}

// --- Drawing ---------------------------------------------------------------------------------------

void CText::RenderText(CCellLayer& layer, POINT shift)
{
    m_settings.m_crText = m_settings.m_crFore;
    m_settings.m_crTextBack = m_settings.m_crBack;
    DrawText(layer, shift);
}

void CText::DrawText(CCellLayer& layer, POINT shift) const
{
    if (layer.IsEmpty() || m_settings.m_crFore == m_settings.m_crBack) return;
    const CCellLayer& mask = TextMask();
    if (mask.IsEmpty()) return;
    // A solid block of the text colour; the filter's mask picks the glyph cells out of it.
    const CCellLayer ink(mask.Width(), mask.Height(), GetNearestPaletteIndex(m_settings.m_crFore));
    raster::CopyFilter filter;
    filter.mask = &mask;
    // Summed in 64 bits and clamped, so that an extreme anchor or scroll position cannot overflow
    // int.
    const POINT at{int(std::clamp<qint64>(qint64(m_ptAnchor.x) + shift.x, -(qint64(1) << 30), qint64(1) << 30)),
                   int(std::clamp<qint64>(qint64(m_ptAnchor.y) + shift.y, -(qint64(1) << 30), qint64(1) << 30))};
    raster::DrawRotatedBlock(layer, ink, at, QPointF(at.x, at.y), IsTurned() ? TurnAngle() : 0.0, filter);
}

// Tests run from cheap to costly, the trial drawing last. Without a target there is nothing to
// compare with, so visible text counts as a change.
bool CText::ChangesNothing(const CCellLayer* target) const
{
    if (m_settings.Text().isEmpty() || m_settings.m_crFore == m_settings.m_crBack) return true;
    const CCellLayer& mask = TextMask();
    bool glyphs = false;
    for (int y = 0; y < mask.Height() && !glyphs; ++y) {
        const BYTE* row = mask.Row(y);
        glyphs = std::any_of(row, row + mask.Width(), [](BYTE cell) { return cell != 0; });
    }
    if (!glyphs) return true;
    if (!target || target->IsEmpty()) return false;
    // Drawn into a copy of the layer: a click or Enter that places the same text again where it
    // already stands leaves every cell as it was.
    CCellLayer drawn;
    drawn.ShareFrom(*target);
    DrawText(drawn, POINT{0, 0});
    return drawn == *target;
}

void CText::DrawPreview(CCellLayer& overlay)
{
    // Subtracting the scroll turns layer cells into visible ones: anchor column 120 at scroll 100
    // lands in overlay column 20.
    if (m_bShowBlock) RenderText(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y});
}

void CText::Apply(CCellLayer& layer)
{
    RenderText(layer, POINT{0, 0});
}

void CText::DrawFrame(QPainter& painter, int cellSize)
{
    const CCellLayer& mask = TextMask();
    if (mask.IsEmpty()) return;
    const qint64 z = std::max(1, cellSize);
    qint64 left = z * m_ptAnchor.x, top = z * m_ptAnchor.y;
    // Above 2 pixels a cell the frame starts at the cell's middle: cell 4 at size 10 gives 45.
    if (z > 2) {
        left += z / 2;
        top += z / 2;
    }
    const qint64 width = z * mask.Width(), height = z * mask.Height();
    if (std::abs(left) > kPixelLimit || std::abs(top) > kPixelLimit || width > kPixelLimit || height > kPixelLimit)
        return;
    const QPointF corner{double(left), double(top)};
    const QColor colour = QColor::fromRgba(CRotate::kFrameColor);

    painter.save();
    painter.setBrush(Qt::NoBrush);
    QPen dotted(colour, 1);
    dotted.setStyle(Qt::DotLine);
    painter.setPen(dotted);
    // The inner save confines the turn to the outline; the sector and label below need the
    // unturned painter.
    painter.save();
    if (IsTurned()) {
        painter.translate(corner);
        painter.rotate(TurnAngle());
        painter.translate(-corner);
    }
    // Inset: the one-pixel outline lies on the rectangle's outer pixels.
    painter.drawRect(QRectF(corner.x() + 0.5, corner.y() + 0.5, double(width - 1), double(height - 1)));
    painter.restore();

    if (m_settings.m_bTextRotate) {
        const float q = m_fAngle;
        painter.setPen(QPen(colour, 1));
        // Sector angles clockwise from the right; QPainter's run counter-clockwise in 1/16 degree.
        const double start = q <= 180.0f ? 0.0 : double(q);
        // The sector covers the smaller side of the horizontal: 90 gives start 0 and sweep 90,
        // while 300 gives start 300 and sweep 60. Negating both makes QPainter run clockwise.
        const double sweep = q <= 180.0f ? double(q) : 360.0 - double(q);
        painter.drawPie(QRectF(corner.x() - 100, corner.y() - 100, 200, 200), qRound(-start * 16), qRound(-sweep * 16));

        const QString label = CRotate::AngleLabel(q);
        const QFont font = CRotate::AngleLabelFont();
        const QSizeF size = QFontMetricsF(font, painter.device()).size(Qt::TextSingleLine, label);
        painter.setFont(font);
        // Keeps the label off the sector: above the anchor when the sector lies below, under it
        // for 180 to 270, and beyond 270 turned along with the text.
        const bool raised = q <= 180.0f || (q > 270.0f && q <= 360.0f);
        if (q > 270.0f && q <= 360.0f) {
            painter.translate(corner);
            painter.rotate(double(q));
            painter.translate(-corner);
        }
        const QPointF at(corner.x(), raised ? corner.y() - size.height() : corner.y());
        painter.drawText(QRectF(at, size), Qt::AlignLeft | Qt::AlignTop, label);
    }
    painter.restore();
}

// --- Mouse and keys --------------------------------------------------------------------------------

void CText::OnMouseMove(IToolView*, UINT, int col, int row)
{
    m_ptCur = POINT{col, row};
    if (!m_settings.m_bTextRotate) {
        m_bShowBlock = m_nViewKind == kStripViewKind ? 0 : 1;
        m_ptAnchor = POINT{col, row};
        m_fAngle = 0;
        return;
    }
    // In rotate mode the anchor stays put once a click is counted, and later moves change only the
    // angle.
    m_bShowBlock = m_nClicks < 3 ? 1 : 0;
    if (m_nClicks == 0) m_ptAnchor = POINT{col, row};
    m_fAngle = DragAngle();
}

void CText::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (m_settings.Text().isEmpty()) return;
    if (view) view->SetMouseCapture();
    // A press outside the layer is not counted, though the capture is already taken; OnLButtonUp
    // releases it in either case.
    if (!IsDragInLayer(view, col, row)) return;
    ++m_nClicks;
    m_ptStart = m_ptCur = POINT{col, row};
    if (m_settings.m_bTextRotate && m_nClicks == 1) m_ptAnchor = POINT{col, row};
}

void CText::OnLButtonUp(IToolView* view, UINT, int, int)
{
    if (!m_settings.Text().isEmpty() && (m_settings.m_bTextRotate ? m_nClicks == 2 : m_nClicks > 0)) m_bReady = 1;
    if (view) view->ReleaseMouseCapture();
}

void CText::OnRButtonDown(IToolView*, UINT, int, int)
{
    Reset();
}

bool CText::WantsKey(const ToolKeyMessage& msg)
{
    if (msg.message != WM_KEYDOWN) return false;
    // The range test relies on the four arrow codes being consecutive, 0x25 to 0x28.
    return msg.key == VK_CANCEL || msg.key == VK_RETURN || msg.key == VK_ESCAPE ||
           (msg.key >= VK_LEFT && msg.key <= VK_DOWN);
}

int CText::OnKey(const ToolKeyMessage& msg, IToolView*)
{
    if (msg.message != WM_KEYDOWN) return 0;
    if (msg.key == VK_RETURN) {
        // Enter needs no click: the text is placed at the present anchor and angle.
        m_bReady = m_settings.Text().isEmpty() ? 0 : 1;
        return m_bReady;
    }
    if (msg.key == VK_ESCAPE || msg.key == VK_CANCEL) return Reset();
    return 0;
}
