#include "machines/widgets/MachineDlg.h"

#include "common/InstallPaths.h"
#include "common/ManufactoryIni.h"
#include "common/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QDir>
#include <QFontMetricsF>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <optional>
#include <vector>

namespace {

// The template's size in pixels: 238 x 213 dialog units of an 8-point dialog font.
constexpr int kDialogWidth = 357;
constexpr int kDialogHeight = 346;
constexpr QSize kButtonSize(75, 23);  // 50 x 14 dialog units
constexpr QSize kRadioSize(105, 16);  // 70 x 10 dialog units
// Smallest size a machine's name shrinks to on its button.
constexpr qreal kMinRadioPointSize = 6.0;
// Largest header icon file read.
constexpr qint64 kMaxIconFileBytes = 4 * 1024 * 1024;
// Largest header icon drawn; a bigger picture is scaled down to this height.
constexpr int kMaxIconHeight = 256;

QRectF ToRectF(const RECT& r)
{
    return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QFont ArialFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(qMax(1, pixelSize));
    font.setBold(bold);
    return font;
}

// The outline of text with its first line's top at (0, 0): one line per line feed, tabs
// advancing to the next stop of four average character widths.
// The text as a path, its lines cut at tabs into columns that line up: each column starts where
// the widest piece of the column before it ends, a gap after. So the names, the colons and the
// values of the contact lines stand under each other; a continuation line (its name blank) shows
// its value under the value above it, without a colon of its own.
QPainterPath TextPath(const QString& text, const QFont& font)
{
    QPainterPath path;
    const QFontMetricsF metrics(font);
    const qreal gap = qMax<qreal>(1.0, metrics.averageCharWidth() * 2);
    std::vector<QStringList> lines;
    for (const QString& line : text.split(u'\n')) {
        QStringList pieces = line.split(u'\t');
        if (pieces.size() > 2 && pieces[0].trimmed().isEmpty()) {
            pieces[0].clear();
            pieces[1].clear();
        }
        lines.push_back(pieces);
    }
    std::vector<qreal> widths;
    for (const QStringList& pieces : lines)
        for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
            if (widths.size() <= std::size_t(i)) widths.resize(std::size_t(i) + 1, 0);
            widths[std::size_t(i)] = qMax(widths[std::size_t(i)], metrics.horizontalAdvance(pieces[i]));
        }
    qreal y = metrics.ascent();
    for (const QStringList& pieces : lines) {
        qreal x = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (!pieces[i].isEmpty()) path.addText(x, y, font, pieces[i]);
            if (i + 1 < pieces.size()) x += widths[std::size_t(i)] + gap;
        }
        y += metrics.lineSpacing();
    }
    return path;
}

// A name longer than the button has room for is drawn smaller until it shows whole (a file name
// such as "corvane-terry.xml" would otherwise run under the next button and be cut off there).
void FitRadioLabel(QRadioButton* radio)
{
    radio->setFont(QFont());
    QFont font = radio->font();
    qreal size = font.pointSizeF();
    if (size <= 0) return; // a font given in pixels: left as it is
    while (radio->sizeHint().width() > radio->width() && size > kMinRadioPointSize) {
        size = qMax(kMinRadioPointSize, size - 0.5);
        font.setPointSizeF(size);
        radio->setFont(font);
    }
    // What still does not fit (a name of many words) is there in full as the button's tip.
    radio->setToolTip(radio->sizeHint().width() > radio->width() ? radio->text() : QString());
}

} // namespace

CMachineDlg::CMachineDlg(QWidget* parent) : CDialogEx(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kDialogWidth, kDialogHeight);
    setObjectName(QStringLiteral("MachineDlg"));
    // Moves with no button held reach the dialog too: one of them ends a move whose release was
    // lost.
    setMouseTracking(true);

    m_okButton = new QPushButton(LoadResString(IDS_MACHINE_DLG_OK, QStringLiteral("OK")), this);
    m_okButton->setObjectName(QStringLiteral("IDOK"));
    m_okButton->resize(kButtonSize);
    m_exitButton = new QPushButton(LoadResString(IDS_MACHINE_DLG_EXIT, QStringLiteral("Exit")), this);
    m_exitButton->setObjectName(QStringLiteral("IDCANCEL"));
    m_exitButton->resize(kButtonSize);
    connect(m_okButton, &QPushButton::clicked, this, &CMachineDlg::OnOK);
    connect(m_exitButton, &QPushButton::clicked, this, &CMachineDlg::OnExit);

    m_radioGroup = new QButtonGroup(this);
    m_radioGroup->setExclusive(true);
    for (int i = 0; i < kMachineDlgRadioCount; ++i) {
        auto* radio = new QRadioButton(QStringLiteral("机型%1").arg(i + 1), this);
        radio->setObjectName(QStringLiteral("radio%1").arg(IDC_RADIO_FIRST + i));
        radio->resize(kRadioSize);
        radio->hide();
        m_radioGroup->addButton(radio, i);
        m_radios[static_cast<std::size_t>(i)] = radio;
    }

    // Carries only the caption text.
    m_captionStatic = new QLabel(QStringLiteral("选择机器类型"), this);
    m_captionStatic->hide();
}

CMachineDlg::~CMachineDlg() = default;

QRadioButton* CMachineDlg::GetRadioButton(int i) const
{
    if (i < 0 || i >= kMachineDlgRadioCount) return nullptr;
    return m_radios[static_cast<std::size_t>(i)];
}

BOOL CMachineDlg::Create()
{
    m_profile.Reload(GetManufactoryIniPath(), m_nLanguage);
    m_profile.GetMachineLabels(m_machineNames, m_nLanguage == 2052 ? TRUE : FALSE);
    if (m_profile.GetMachineFiles().isEmpty()) {
        m_bCreated = false;
        return FALSE;
    }
    m_nSelectedMachine = PreselectMachine(m_bPreselect, m_profile.GetSelectedIndex(), static_cast<int>(m_machineNames.size()));
    LoadHeaderIcon();
    m_strContact = m_profile.GetContactText();
    m_bCreated = true;
    return TRUE;
}

void CMachineDlg::LoadHeaderIcon()
{
    m_headerIcon = QPixmap();
    const QString iconPath = ResolveInstallFile(m_profile.GetIcon());
    QByteArray bytes;
    if (!iconPath.isEmpty() && safefile::ReadFile(iconPath, &bytes, kMaxIconFileBytes)) {
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        const QImage image = reader.read();
        if (!image.isNull()) m_headerIcon = QPixmap::fromImage(image);
    }
    if (m_headerIcon.isNull()) {
        // The program's own icon.
        const QIcon own = QApplication::windowIcon();
        if (!own.isNull()) m_headerIcon = own.pixmap(QSize(32, 32));
    }
    if (!m_headerIcon.isNull() && m_headerIcon.height() > kMaxIconHeight)
        m_headerIcon = m_headerIcon.scaledToHeight(kMaxIconHeight, Qt::SmoothTransformation);
}

int CMachineDlg::DoModal()
{
    if (!m_bCreated && !Create()) {
        HosMessageBox(NoMachineListedText(m_profile.GetIniPath()),
                      windowTitle().isEmpty() ? QStringLiteral("Hosmera") : windowTitle(), MB_OK | MB_ICONERROR);
        return -1;
    }
    return exec();
}

QString CMachineDlg::GetSelectedMachineFile() const
{
    if (m_nSelectedMachine < 0) return {};
    return m_profile.GetMachineFile(m_nSelectedMachine);
}

bool CMachineDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();

    m_strCaption = LoadResString(IDS_SELECT_MACHINE_TYPE, QStringLiteral("Machines"));
    m_captionStatic->setText(m_strCaption);

    const int buttonHeight = qMax(m_okButton->height(), m_exitButton->height());
    m_layout = ComputeMachineDlgLayout(width(), height(), buttonHeight);
    m_backTop = 0xFF2A9DD4;
    m_backBottom = 0xFF1868A5;
    m_panelTop = 0xFFFBFBFB;
    m_panelBottom = 0xFFCFCFCF;
    m_upperLine = 0xFF666666;
    m_lowerLine = 0xFFFFFFFF;
    m_captionColour = 0xFF666666;

    const int count = qMin(static_cast<int>(m_machineNames.size()), kMachineDlgRadioCount);
    for (int i = 0; i < kMachineDlgRadioCount; ++i) m_radios[static_cast<std::size_t>(i)]->hide();
    for (int i = 0; i < count; ++i) {
        QRadioButton* radio = m_radios[static_cast<std::size_t>(i)];
        radio->setText(m_machineNames[i]);
        FitRadioLabel(radio);
        radio->show();
    }

    SIZE button;
    button.cx = m_okButton->width();
    button.cy = m_okButton->height();
    const MachineDlgButtons places = PlaceMachineDlgButtons(m_layout.box, button);
    m_okButton->move(places.ok.x, places.ok.y);
    m_exitButton->resize(m_okButton->size());
    m_exitButton->move(places.exit.x, places.exit.y);

    SIZE radio;
    radio.cx = kRadioSize.width();
    radio.cy = kRadioSize.height();
    const std::vector<POINT> spots = PlaceMachineDlgRadios(m_layout.box, places.ok.y, count, radio);
    for (std::size_t i = 0; i < spots.size(); ++i) m_radios[i]->move(spots[i].x, spots[i].y);

    // Dialog data exchange: check the preselected machine's button (none for a machine that has
    // no button).
    m_radioGroup->setExclusive(false);
    for (QRadioButton* r : m_radios) r->setChecked(false);
    m_radioGroup->setExclusive(true);
    const int checked = RadioForMachine(m_nSelectedMachine, static_cast<int>(m_machineNames.size()));
    if (checked >= 0) m_radios[static_cast<std::size_t>(checked)]->setChecked(true);

    setWindowTitle(m_profile.GetTitle());
    return true;
}

int CMachineDlg::FitFontSize(const QString& text, const QString& family, bool bold, int start, double width,
                             double height)
{
    int size = qMax(start, kMachineDlgMinFontSize);
    for (; size > kMachineDlgMinFontSize; --size) {
        QFont font(family);
        font.setPixelSize(size);
        font.setBold(bold);
        const QRectF bounds = TextPath(text, font).boundingRect();
        if (bounds.width() <= width && bounds.height() <= height) break;
    }
    return size;
}

void CMachineDlg::PaintBackground(QPainter& painter)
{
    QLinearGradient back(0, 0, 0, height());
    back.setColorAt(0, QColor::fromRgba(m_backTop));
    back.setColorAt(1, QColor::fromRgba(m_backBottom));
    painter.fillRect(rect(), back);

    // The panel behind the contact text and the selection box.
    const QRectF contact = ToRectF(m_layout.contact);
    const QRectF box = ToRectF(m_layout.box);
    const QRectF panel(contact.left(), contact.top(), contact.width(), contact.height() + box.height() + 2);
    QLinearGradient panelFill(panel.topLeft(), panel.bottomLeft());
    panelFill.setColorAt(0, QColor::fromRgba(m_panelTop));
    panelFill.setColorAt(1, QColor::fromRgba(m_panelBottom));
    QPainterPath rounded;
    rounded.addRoundedRect(panel, 2, 2);
    painter.fillPath(rounded, panelFill);

    // The caption in an etched line.
    const QRectF strip = ToRectF(m_layout.caption);
    const qreal textLeft = strip.left() + 15;
    m_nCaptionFontSize = FitFontSize(m_strCaption, QStringLiteral("Arial"), false, m_nCaptionFontSize,
                                     strip.right() - textLeft, strip.height());
    QPainterPath caption = TextPath(m_strCaption, ArialFont(m_nCaptionFontSize, false));
    QRectF bounds = caption.boundingRect();
    caption.translate(textLeft - bounds.left(), strip.center().y() - bounds.center().y());
    bounds = caption.boundingRect();
    const QColor captionColour = QColor::fromRgba(m_captionColour);
    painter.setPen(QPen(captionColour, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(captionColour);
    painter.drawPath(caption);

    painter.setBrush(Qt::NoBrush);
    const qreal upper = m_layout.upperLineY + 0.5;
    const qreal lower = m_layout.lowerLineY + 0.5;
    const qreal beforeText = m_strCaption.isEmpty() ? strip.right() : bounds.left() - 1;
    const qreal afterText = m_strCaption.isEmpty() ? strip.right() : bounds.right() + 2;
    painter.setPen(QPen(QColor::fromRgba(m_upperLine), 1));
    painter.drawLine(QPointF(strip.left(), upper), QPointF(beforeText, upper));
    painter.drawLine(QPointF(afterText, upper), QPointF(strip.right(), upper));
    painter.setPen(QPen(QColor::fromRgba(m_lowerLine), 1));
    painter.drawLine(QPointF(strip.left(), lower), QPointF(beforeText, lower));
    painter.drawLine(QPointF(afterText, lower), QPointF(strip.right(), lower));
}

void CMachineDlg::PaintHeaderAndContact(QPainter& painter)
{
    const QRectF area = ToRectF(m_layout.header).adjusted(10, 10, -10, -10);
    qreal textLeft = area.left();
    QRectF iconRect;
    if (!m_headerIcon.isNull()) {
        const QSizeF iconSize = m_headerIcon.deviceIndependentSize();
        iconRect = QRectF(QPointF(area.left(), area.center().y() - iconSize.height() / 2), iconSize);
        textLeft = iconRect.right() + 5;
    }
    const QString title = m_profile.GetTitle();
    const qreal textWidth = area.right() - textLeft;
    m_nHeaderFontSize = FitFontSize(title, QStringLiteral("Arial"), true, m_nHeaderFontSize, textWidth, area.height());
    QPainterPath titlePath = TextPath(title, ArialFont(m_nHeaderFontSize, true));
    QRectF bounds = titlePath.boundingRect();
    titlePath.translate(textLeft - bounds.left(), area.center().y() - bounds.center().y());
    // Icon and title centred together.
    const qreal shift = qMax<qreal>(0, (area.right() - titlePath.boundingRect().right()) / 2);
    titlePath.translate(shift, 0);
    if (!m_headerIcon.isNull()) painter.drawPixmap(iconRect.topLeft() + QPointF(shift, 0), m_headerIcon);
    painter.setPen(QPen(QColor::fromRgba(0xFFA1CDE8), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(titlePath);

    // The contact lines keep a margin above and below, so that the last one stays clear of the
    // box's caption strip under the panel.
    const QRectF contact = ToRectF(m_layout.contact).adjusted(0, 6, 0, -6);
    const qreal contactLeft = contact.left() + 15;
    m_nContactFontSize = FitFontSize(m_strContact, QStringLiteral("Arial"), true, m_nContactFontSize,
                                     contact.right() - contactLeft, contact.height());
    QPainterPath contactPath = TextPath(m_strContact, ArialFont(m_nContactFontSize, true));
    bounds = contactPath.boundingRect();
    contactPath.translate(contactLeft - bounds.left(), contact.center().y() - bounds.center().y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFF323232));
    painter.drawPath(contactPath);
}

void CMachineDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    PaintBackground(painter);
    PaintHeaderAndContact(painter);
}

namespace {

POINT ToPoint(QPoint p)
{
    POINT out;
    out.x = p.x();
    out.y = p.y();
    return out;
}

} // namespace

void CMachineDlg::mousePressEvent(QMouseEvent* event)
{
    const QPoint local = event->position().toPoint();
    // The dialog moves itself rather than handing the move to the window manager: a short click
    // whose release the manager missed would leave it following the pointer.
    if (m_move.Press(event->button() == Qt::LeftButton, IsMachineDlgDragPoint(m_layout, ToPoint(local)) != FALSE,
                     ToPoint(event->globalPosition().toPoint()), ToPoint(frameGeometry().topLeft()))) {
        event->accept();
        return;
    }
    CDialogEx::mousePressEvent(event);
}

void CMachineDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (m_move.Active()) {
        if (const std::optional<POINT> to =
                m_move.Move(ToPoint(event->globalPosition().toPoint()), (event->buttons() & Qt::LeftButton) != 0))
            move(to->x, to->y);
        event->accept();
        return;
    }
    CDialogEx::mouseMoveEvent(event);
}

void CMachineDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_move.Release(event->button() == Qt::LeftButton)) {
        event->accept();
        return;
    }
    CDialogEx::mouseReleaseEvent(event);
}

void CMachineDlg::hideEvent(QHideEvent* event)
{
    m_move.Cancel();
    CDialogEx::hideEvent(event);
}

void CMachineDlg::changeEvent(QEvent* event)
{
    // A box or another window that takes over also takes the pointer: no move goes on behind it.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) m_move.Cancel();
    CDialogEx::changeEvent(event);
}

void CMachineDlg::OnOK()
{
    const int checked = m_radioGroup->checkedId();
    if (checked < 0) {
        // Said over the dialog under its own caption: what is missing, not the caption again.
        HosMessageBox(LoadResString(IDS_CHOOSE_MACHINE_FIRST, QStringLiteral("Choose a machine type from the list first.")),
                      m_strCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A machine whose file cannot be worked for is not taken: the designer hears why and chooses
    // again, or leaves by Exit.
    if (const QString problem = m_profile.GetMachineProblem(checked); !problem.isEmpty()) {
        HosMessageBox(problem, m_strCaption, MB_OK | MB_ICONERROR);
        return;
    }
    m_nSelectedMachine = checked;
    // The choice is kept for the next start's preselection; a file that does not take it is
    // named, and the run goes on with the machine.
    if (!WriteSelectedMachine(m_profile.GetIniPath(), m_nSelectedMachine))
        HosMessageBox(LoadResString(IDS_CHOSEN_MACHINE_NOT_KEPT,
                                    QStringLiteral("The chosen machine cannot be written into %1.\nThe program works "
                                                   "with it, but the next start does not offer it first."))
                          .arg(QDir::toNativeSeparators(m_profile.GetIniPath())),
                      m_strCaption, MB_OK | MB_ICONWARNING);
    done(IDOK);
}

void CMachineDlg::OnExit()
{
    done(IDCANCEL);
}

void CMachineDlg::reject()
{
    done(IDCANCEL);
}
