/*
 * Draws the icons of commands and document types in code. CommandIcon gets a drawing function from
 * GlyphFor, and GlyphIcon passes it to Render once per size, where the painter is scaled so that
 * the function can work in one 16-unit grid. Each run starts with a fresh painter, so a drawing
 * function sets the pens and brushes it needs and may leave them changed. DocumentTypeIcon
 * multiplies its coordinates itself instead of scaling the painter, and falls back to
 * DefaultFrameIcon, which loads finished pictures from the program's resources.
 */
#include "shell/widgets/CommandIcons.h"

#include "common/ColorTable.h"
#include "shell/FrameCommands.h"

#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

// Glyphs are drawn on a 16 x 16 grid and scaled to the size asked for.
using Glyph = std::function<void(QPainter&)>;

// The glyphs share these colours, so a change shows in several pictures; kFolder, for one, also
// fills the body of the lock.
const QColor kInk(0x40, 0x40, 0x48);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kFolder(0xF2, 0xC2, 0x4B);
const QColor kBlue(0x2F, 0x6F, 0xC4);
const QColor kGreen(0x2E, 0x9B, 0x4E);
const QColor kRed(0xC8, 0x3A, 0x32);

// A COLORREF keeps red in its lowest byte, the reverse of Qt's QRgb: 0x0000FF gives QColor(255, 0,
// 0), pure red.
QColor FromColorRef(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// The width is in grid units and grows with the icon: 1.0 is one pixel at size 16 and two at size
// 32. The round cap also lets drawPoint make a round dot.
QPen Pen(const QColor& colour, double width = 1.0)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The outline cuts 3 units off the top right corner, and the two lines after it draw the folded
// flap there. Width and height must therefore be above 3. The page is filled, so a second one
// drawn later covers the first, as the copy glyph needs.
void Page(QPainter& p, double x, double y, double w, double h)
{
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + w - 3, y);
    path.lineTo(x + w, y + 3);
    path.lineTo(x + w, y + h);
    path.lineTo(x, y + h);
    path.closeSubpath();
    p.setPen(Pen(kInk));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(x + w - 3, y), QPointF(x + w - 3, y + 3));
    p.drawLine(QPointF(x + w - 3, y + 3), QPointF(x + w, y + 3));
}

void Folder(QPainter& p)
{
    p.setPen(Pen(kInk.darker(110)));
    p.setBrush(kFolder.darker(115));
    // The tab goes first: it reaches down to y 6.5, and the front drawn from y 5.5 covers its
    // lower edge.
    p.drawRect(QRectF(1.5, 3.5, 6, 3));
    p.setBrush(kFolder);
    p.drawRect(QRectF(1.5, 5.5, 13, 8));
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    p.setPen(Pen(colour, 1.6));
    p.drawLine(from, to);
    // The line runs backwards, from the tip to the tail. setLength and setAngle keep the first
    // point fixed, so both barbs start at the tip and lean 35 degrees to either side of the shaft.
    const QLineF line(to, from);
    QLineF a = line;
    a.setLength(3.5);
    a.setAngle(line.angle() + 35);
    QLineF b = line;
    b.setLength(3.5);
    b.setAngle(line.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

// The horizontal bar is drawn for both signs and alone reads as minus. For plus, a vertical bar
// crosses it at (6, 6), the centre of the lens.
void Magnifier(QPainter& p, bool plus)
{
    p.setPen(Pen(kInk, 1.4));
    p.setBrush(QColor(0xDD, 0xEE, 0xFF));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(Pen(kInk, 2.4));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    p.setPen(Pen(kBlue, 1.5));
    p.drawLine(QPointF(3.8, 6), QPointF(8.2, 6));
    if (plus)
        p.drawLine(QPointF(6, 3.8), QPointF(6, 8.2));
}

void Chain(QPainter& p)
{
    p.setPen(Pen(QColor(0x7A, 0x7F, 0x88), 1.6));
    // The links overlap between x 6.5 and 8.5; without a fill both outlines stay visible there.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 5, 7, 4.5), 2.2, 2.2);
    p.drawRoundedRect(QRectF(6.5, 5, 7, 4.5), 2.2, 2.2);
}

// Filled, with its tip at (8, 14). Callers draw it last so that it lies on top of the chain or the
// sheet.
void Pencil(QPainter& p)
{
    p.setPen(Pen(kInk));
    p.setBrush(QColor(0xF0, 0x9A, 0x3E));
    QPolygonF body;
    body << QPointF(8, 14) << QPointF(9, 11) << QPointF(14, 6) << QPointF(16, 8) << QPointF(11, 13);
    p.drawPolygon(body);
}

void Letters(QPainter& p, const QString& text, const QColor& background)
{
    p.setPen(Pen(background.darker(140)));
    p.setBrush(background);
    p.drawRoundedRect(QRectF(0.5, 1.5, 15, 13), 2.5, 2.5);
    QFont font = p.font();
    // The pixel size counts grid units, since the painter is scaled. Two characters such as "1F"
    // get the smaller font to fit the 15-unit badge.
    font.setPixelSize(text.size() > 1 ? 8 : 10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 1, 16, 14), Qt::AlignCenter, text);
}

void Swatch(QPainter& p, const QColor& colour)
{
    p.setPen(Pen(kInk));
    p.setBrush(colour);
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
}

// Picks the drawing for a command id; an id it does not know gives an empty function, which
// callers must test before calling. The functions capture what they need by value, so they stay
// valid after options is gone.
Glyph GlyphFor(UINT id, const CommandIconOptions& options)
{
    if (id >= ID_CONTEXT_COLOUR_FIRST && id <= ID_CONTEXT_COLOUR_LAST) {
        // The offset from the first id is the index into ColorTable, so the id range must not be
        // longer than the table.
        const QColor colour = FromColorRef(ColorTable[int(id - ID_CONTEXT_COLOUR_FIRST)]);
        return [colour](QPainter& p) { Swatch(p, colour); };
    }
    if (id >= ID_DRAW_TO_VIEW_FIRST && id <= ID_DRAW_TO_VIEW_6C) {
        // Labels and colours are parallel lists of ten, indexed by the offset from the first id.
        // The ids must stay consecutive and in this order, and a new one needs an entry in both
        // lists.
        static const char* const labels[] = {"P", "M", "R", "1F", "1C", "2C", "3C", "4C", "5C", "6C"};
        static const QColor colours[] = {QColor(0x8A, 0x6D, 0xB8), QColor(0x4A, 0x8C, 0x5C), QColor(0x9A, 0x6A, 0x3A),
                                         QColor(0x3A, 0x7C, 0xA8), QColor(0xC0, 0x50, 0x40), QColor(0xC0, 0x80, 0x30),
                                         QColor(0x50, 0x98, 0x48), QColor(0x38, 0x8E, 0x98), QColor(0x58, 0x60, 0xB0),
                                         QColor(0x98, 0x50, 0x98)};
        const int k = int(id - ID_DRAW_TO_VIEW_FIRST);
        // Only the text changes for terry7F; the badge keeps the colour of its own id.
        const QString text = (id == ID_DRAW_TO_VIEW_1C && options.terry7F) ? QStringLiteral("7F") : QString::fromLatin1(labels[k]);
        const QColor colour = colours[k];
        return [text, colour](QPainter& p) { Letters(p, text, colour); };
    }
    switch (id) {
    case ID_FILE_NEW:
        return [](QPainter& p) { Page(p, 3.5, 1.5, 9, 13); };
    case ID_FILE_OPEN:
        return [](QPainter& p) {
            Folder(p);
            Arrow(p, QPointF(8, 12), QPointF(12.5, 8), kGreen);
        };
    case ID_FILE_SAVE:
        return [](QPainter& p) {
            p.setPen(Pen(kBlue.darker(140)));
            p.setBrush(kBlue);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4, 1.5, 8, 5));
            p.setBrush(QColor(0xD8, 0xD8, 0xD8));
            p.drawRect(QRectF(4, 9.5, 8, 5));
        };
    case ID_FILE_SAVE_USB:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(QColor(0xB0, 0xB4, 0xBC));
            p.drawRect(QRectF(6.5, 1.5, 5, 4));
            p.setBrush(QColor(0x3A, 0x3F, 0x48));
            p.drawRoundedRect(QRectF(4.5, 5.5, 9, 9), 1.5, 1.5);
            Arrow(p, QPointF(3, 2), QPointF(3, 9), kGreen);
        };
    case ID_OPEN_BACKUP_FOLDER:
    case ID_RESET_BACKUP_FOLDER:
        return [](QPainter& p) {
            Folder(p);
            p.setPen(Pen(kBlue, 1.4));
            p.setBrush(kPaper);
            // The circle's centre is (11, 10.5), where the two hands meet.
            p.drawEllipse(QRectF(8, 7.5, 6, 6));
            p.drawLine(QPointF(11, 9), QPointF(11, 10.5));
            p.drawLine(QPointF(11, 10.5), QPointF(12.3, 10.5));
        };
    case ID_EDIT_CUT:
        return [](QPainter& p) {
            p.setPen(Pen(kInk, 1.3));
            p.drawLine(QPointF(4, 1.5), QPointF(10, 10));
            p.drawLine(QPointF(12, 1.5), QPointF(6, 10));
            p.setPen(Pen(kRed, 1.4));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(2, 10, 4, 4));
            p.drawEllipse(QRectF(10, 10, 4, 4));
        };
    case ID_EDIT_COPY:
        return [](QPainter& p) {
            Page(p, 1.5, 1.5, 8, 10);
            Page(p, 6.5, 4.5, 8, 10);
        };
    case ID_EDIT_PASTE:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(QColor(0xB8, 0x86, 0x4B));
            p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1.5, 1.5);
            p.setBrush(QColor(0xC8, 0xC8, 0xC8));
            p.drawRect(QRectF(4, 1.5, 5, 2.5));
            Page(p, 7.5, 6.5, 7, 8);
        };
    case ID_UNDO:
    case ID_REDO:
        return [id](QPainter& p) {
            // Redo is undo mirrored: x becomes 16 - x, so the arrowhead's tip at 1.5 lands at
            // 14.5.
            if (id == ID_REDO) {
                p.translate(16, 0);
                p.scale(-1, 1);
            }
            QPainterPath path;
            path.moveTo(4, 6);
            path.cubicTo(9, 2, 15, 5, 13, 11);
            p.setPen(Pen(kBlue, 1.8));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            p.setBrush(kBlue);
            QPolygonF head;
            head << QPointF(1.5, 6.5) << QPointF(6.5, 2.5) << QPointF(6.5, 9.5);
            p.setPen(Pen(kBlue, 0.8));
            p.drawPolygon(head);
        };
    case ID_ZOOM_IN:
        return [](QPainter& p) { Magnifier(p, true); };
    case ID_ZOOM_OUT:
        return [](QPainter& p) { Magnifier(p, false); };
    case ID_TOGGLE_GRID:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(kPaper);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            // The square is 13 units wide, so steps of 3.25 from 1.5 give 4.75, 8 and 11.25, which
            // makes four equal cells each way.
            for (double v : {4.75, 8.0, 11.25}) {
                p.drawLine(QPointF(v, 1.5), QPointF(v, 14.5));
                p.drawLine(QPointF(1.5, v), QPointF(14.5, v));
            }
        };
    case ID_APP_ABOUT:
        return [](QPainter& p) {
            p.setPen(Pen(kBlue.darker(130)));
            p.setBrush(kBlue);
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.setPen(Pen(Qt::white, 2));
            p.drawLine(QPointF(8, 7), QPointF(8, 11.5));
            p.drawPoint(QPointF(8, 4.5));
        };
    case ID_CONTEXT_HELP:
        return [](QPainter& p) {
            QPolygonF arrow;
            arrow << QPointF(1.5, 1.5) << QPointF(1.5, 12) << QPointF(4, 9.5) << QPointF(6, 13.5) << QPointF(7.5, 12.8)
                  << QPointF(5.6, 9) << QPointF(8.8, 9);
            p.setPen(Pen(kInk));
            p.setBrush(kPaper);
            p.drawPolygon(arrow);
            QFont font = p.font();
            font.setPixelSize(9);
            font.setBold(true);
            p.setFont(font);
            p.setPen(kBlue);
            p.drawText(QRectF(8, 0, 8, 10), Qt::AlignCenter, QStringLiteral("?"));
        };
    case ID_IMPORT_CHAIN_TEMPLATE:
        return [](QPainter& p) {
            Chain(p);
            Arrow(p, QPointF(8, 1), QPointF(8, 7), kGreen);
            p.setPen(Pen(kInk));
            p.drawLine(QPointF(2, 14), QPointF(14, 14));
        };
    case ID_CHAIN_COMMAND_EDIT:
    case ID_CHAIN_ACTION_EDIT:
        return [](QPainter& p) {
            // Moves only the chain up, to y 3 to 7.5, which leaves room below for the pencil. The
            // second translate restores the grid before the pencil is drawn.
            p.translate(0, -2);
            Chain(p);
            p.translate(0, 2);
            Pencil(p);
        };
    case ID_LOCK_MAPPING:
        return [unlocked = options.unlocked](QPainter& p) {
            p.setPen(Pen(kInk, 1.6));
            p.setBrush(Qt::NoBrush);
            // Open: the shackle lifted out of its right socket.
            const double lift = unlocked ? 2.5 : 0;
            // Angles count sixteenths of a degree, so this is the upper half of the ellipse. It
            // ends at y 5.5 - lift, exactly where the two legs begin.
            p.drawArc(QRectF(4.5, 1.5 - lift, 7, 8), 0, 180 * 16);
            p.drawLine(QPointF(4.5, 5.5 - lift), QPointF(4.5, 7.5));
            // Locked, the right leg runs from y 5.5 to 7.5, the top of the body. Unlocked, it runs
            // from 3 to 4.5 and hangs free, while the left leg still reaches the body.
            p.drawLine(QPointF(11.5, 5.5 - lift), QPointF(11.5, 7.5 - (unlocked ? 3 : 0)));
            p.setPen(Pen(kInk));
            p.setBrush(kFolder);
            p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7), 1, 1);
        };
    case ID_VIEW_CONTROL_STRIP:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(kPaper);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(QColor(0x6A, 0x9F, 0xD4));
            p.drawRect(QRectF(10.5, 1.5, 4, 13));
            p.setPen(Pen(kPaper));
            for (double y : {4.5, 7.5, 10.5})
                p.drawLine(QPointF(11, y), QPointF(14, y));
        };
    case ID_NEEDLE_INFO:
        return [](QPainter& p) {
            p.setPen(Pen(QColor(0xB0, 0x90, 0x30)));
            p.setBrush(QColor(0xFF, 0xEB, 0x8A));
            p.drawRect(QRectF(1.5, 2.5, 13, 11));
            p.setPen(Pen(kInk, 1.8));
            p.drawLine(QPointF(8, 7), QPointF(8, 11));
            p.drawPoint(QPointF(8, 4.8));
        };
    case ID_LINE_WIDTH:
        return [](QPainter& p) {
            double y = 3;
            for (double w : {1.0, 2.0, 3.0}) {
                // Flat caps keep the three bars equally long; the round caps of Pen() would
                // lengthen the thicker ones more.
                p.setPen(QPen(kInk, w, Qt::SolidLine, Qt::FlatCap));
                p.drawLine(QPointF(2, y), QPointF(14, y));
                y += 4.5;
            }
        };
    case ID_BITMAP_TRANSPARENT:
        return [](QPainter& p) {
            // Four cells of 3 units span 2 to 14, inside the frame. The parity of r + c alternates
            // the colours, starting with kPaper at the top left.
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    p.fillRect(QRectF(2 + 3 * c, 2 + 3 * r, 3, 3), (r + c) % 2 ? QColor(0xC8, 0xC8, 0xC8) : kPaper);
            p.setPen(Pen(kInk));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
        };
    case ID_TEMPLATE_FILL:
        return [](QPainter& p) {
            QPolygonF bucket;
            bucket << QPointF(2, 7) << QPointF(7, 2) << QPointF(12, 7) << QPointF(7, 12);
            p.setPen(Pen(kInk));
            p.setBrush(QColor(0xD0, 0xD4, 0xDC));
            p.drawPolygon(bucket);
            // fillRect-like drops need no outline, and the pen set for the bucket would still
            // apply to them.
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            for (QPointF c : {QPointF(13, 10), QPointF(11, 13), QPointF(14, 14)})
                p.drawEllipse(c, 1.2, 1.2);
        };
    case ID_EDIT_TEMPLATE:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(kPaper);
            p.drawRect(QRectF(1.5, 1.5, 10, 10));
            p.fillRect(QRectF(4, 4, 2.5, 2.5), kBlue);
            p.fillRect(QRectF(6.5, 6.5, 2.5, 2.5), kBlue);
            Pencil(p);
        };
    case ID_REPEAT_COLOUR:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(kRed);
            p.drawRect(QRectF(1.5, 4.5, 5, 7));
            p.drawRect(QRectF(9.5, 4.5, 5, 7));
            p.setPen(Pen(kInk, 1.2));
            p.drawLine(QPointF(7, 8), QPointF(9, 8));
        };
    case ID_REPLACE_COLOUR:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(kRed);
            p.drawRect(QRectF(1.5, 1.5, 6, 6));
            p.setBrush(kBlue);
            p.drawRect(QRectF(8.5, 8.5, 6, 6));
            Arrow(p, QPointF(5, 10), QPointF(7.5, 12.5), kInk);
        };
    case ID_SWAP_COLOURS:
        return [](QPainter& p) {
            p.setPen(Pen(kInk));
            p.setBrush(kRed);
            p.drawRect(QRectF(1.5, 1.5, 6, 6));
            p.setBrush(kBlue);
            p.drawRect(QRectF(8.5, 8.5, 6, 6));
            // The arrows run in opposite directions through the two corners that the squares leave
            // free.
            Arrow(p, QPointF(10, 2.5), QPointF(13.5, 6), kInk);
            Arrow(p, QPointF(6, 13.5), QPointF(2.5, 10), kInk);
        };
    default:
        // An empty function, which CommandIcon turns into a null icon.
        return {};
    }
}

// Draws one glyph into a transparent square pixmap. The glyph must not be empty, since calling an
// empty std::function throws; GlyphIcon checks this beforehand.
QPixmap Render(const Glyph& glyph, int size, bool hot)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Maps the 16-unit grid to the pixmap: a factor of 1 at size 16, 1.375 at 22 and 2 at 32.
    p.scale(size / 16.0, size / 16.0);
    glyph(p);
    if (hot) {
        // The hot picture is a little brighter than the cold one.
        p.resetTransform();
        // SourceAtop keeps the alpha already in the pixmap, so only drawn pixels brighten and the
        // background stays transparent. White at 48 of 255 lifts a channel of 64 to about 100.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(pixmap.rect(), QColor(255, 255, 255, 48));
    }
    return pixmap;
}

} // namespace

// Gives a null icon for an id without a picture, so a caller can tell with isNull().
QIcon CommandIcon(UINT id, const CommandIconOptions& options)
{
    const Glyph glyph = GlyphFor(id, options);
    return glyph ? GlyphIcon(glyph, options.hot) : QIcon();
}

QIcon GlyphIcon(const std::function<void(QPainter&)>& glyph, bool hot)
{
    QIcon icon;
    if (!glyph)
        return icon;
    // Each size is drawn afresh from the glyph, so lines stay sharper than in one scaled picture.
    for (int size : {16, 22, 32}) {
        icon.addPixmap(Render(glyph, size, false), QIcon::Normal);
        if (hot)
            icon.addPixmap(Render(glyph, size, true), QIcon::Active);
    }
    return icon;
}

QIcon DefaultFrameIcon()
{
    // The program's icon from the picture of every size it carries (each read when first needed).
    QIcon icon;
    const QDir root(QStringLiteral(":/hosmera/icons"));
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The folder name gives the size: "48x48" is cut at the x and yields 48. A name without a
        // leading number yields 0 and is skipped.
        const int size = folder.section(u'x', 0, 0).toInt();
        if (size > 0)
            icon.addFile(root.filePath(folder + QStringLiteral("/apps/hosmera.png")), QSize(size, size));
    }
    return icon;
}

// Draws a sheet with a coloured band for the known icon ids; any other id gets the program's own
// icon.
QIcon DocumentTypeIcon(int iconId)
{
    QColor band;
    switch (iconId) {
    case 131: band = QColor(40, 90, 200); break;  // PAT, COL
    case 132: band = QColor(30, 150, 70); break;  // DAQ
    case 133: band = QColor(230, 120, 20); break; // DAP
    default: return DefaultFrameIcon();
    }
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        // One sixteenth of the icon's side. Coordinates are multiplied by it and the painter is
        // not scaled, so the outline pen stays one pixel wide at each size.
        const qreal u = size / 16.0;
        // The sheet with a folded corner.
        QPainterPath sheet;
        sheet.moveTo(2 * u, 1 * u);
        sheet.lineTo(11 * u, 1 * u);
        sheet.lineTo(14 * u, 4 * u);
        sheet.lineTo(14 * u, 15 * u);
        sheet.lineTo(2 * u, 15 * u);
        sheet.closeSubpath();
        // At size 16 u is 1 and the corners fall on whole pixels, so the outline is crisper
        // without smoothing.
        p.setRenderHint(QPainter::Antialiasing, size > 16);
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(Qt::white);
        p.drawPath(sheet);
        // The band of the type, then a small motif of cells below it.
        p.setPen(Qt::NoPen);
        p.setBrush(band);
        // The band ends at 10.5 units, just short of the cut corner that starts at 11.
        p.drawRect(QRectF(3 * u, 2.5 * u, 7.5 * u, 3 * u));
        const QColor cells[3] = {QColor(220, 40, 40), QColor(40, 170, 60), band};
        // Even sums of r and c select five of the nine cells: the four corners and the centre.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if ((r + c) % 2 == 0) {
                    // The index gives red at top left and bottom right, green at top right and
                    // centre, and the band's colour at bottom left. For r = 2, c = 2 it is (2 + 1)
                    // % 3 = 0, red.
                    p.setBrush(cells[(r + c / 2) % 3]);
                    // Steps of 3 by 2.5 units with cells of 2.5 by 2 leave half a unit between
                    // neighbouring places. The last cell ends at (12.5, 14), still inside the
                    // sheet.
                    p.drawRect(QRectF((4 + 3 * c) * u, (7 + 2.5 * r) * u, 2.5 * u, 2 * u));
                }
        // Painting must be finished before the icon takes the pixmap.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
