/*
 * Lays out a grid of checkable picture buttons and turns a click on one into a tool number. The
 * button group uses each button's position as its id, so one number serves as vector index, group
 * id and tool id. A click travels from the group's idClicked through the page's ButtonClicked to
 * OnButtonClicked, which records it and then emits ToolClicked. Selection from code goes the other
 * way, from the bar to the page to setChecked, and raises no click. Height and button placement
 * both rest on Columns, so the height the page asks for matches the rows it fills.
 */
#include "shell/widgets/ToolBox.h"

#include <QButtonGroup>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kButtonSize = kToolBoxImageSize + 6; // the picture and 3 pixels around it
constexpr int kPageMargin = 4;

} // namespace

// --- CBCGPToolBoxButtonEx -------------------------------------------------------------------------

CBCGPToolBoxButtonEx::CBCGPToolBoxButtonEx(int imageIndex, CNewToolBoxPage* page)
    : QAbstractButton(page), m_nImageIndex(imageIndex)
{
    setCheckable(true);
    // Without a focus policy a click on a tool leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    // The pictures are made once per state and stored at the enumerator's value, so these three
    // values must stay within 0..2.
    for (ToolBoxImage state : {ToolBoxImage::Normal, ToolBoxImage::Selected, ToolBoxImage::Highlighted})
        m_images[std::size_t(state)] = QPixmap::fromImage(ToolBoxPicture(imageIndex, state));
}

void CBCGPToolBoxButtonEx::SetLabel(const QString& label)
{
    m_strLabel = label;
    // Pictures only: the label is the tooltip and the name for assistive tools.
    setToolTip(label);
    setAccessibleName(label);
}

ToolBoxImage CBCGPToolBoxButtonEx::CurrentImage() const
{
    // The highlight goes before the checked state: a selected button under the pointer shows the
    // highlighted picture until the pointer leaves.
    if (m_bHighlighted)
        return ToolBoxImage::Highlighted;
    return isChecked() ? ToolBoxImage::Selected : ToolBoxImage::Normal;
}

QSize CBCGPToolBoxButtonEx::sizeHint() const
{
    return QSize(kButtonSize, kButtonSize);
}

void CBCGPToolBoxButtonEx::paintEvent(QPaintEvent*)
{
    if (rect().isEmpty())
        return;
    QPainter painter(this);
    const QPixmap& image = m_images[std::size_t(CurrentImage())];
    // The logical size is used, not the pixel count, so a high-density pixmap is still centred and
    // keeps its intended size.
    const QSize size = image.deviceIndependentSize().toSize();
    painter.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), image);
}

void CBCGPToolBoxButtonEx::enterEvent(QEnterEvent* event)
{
    m_bHighlighted = true;
    update();
    // One button is lit at a time: a leave the window system did not report (a fast move, a
    // press that took the pointer elsewhere) does not leave another one lit.
    if (QWidget* page = parentWidget())
        for (auto* other : page->findChildren<CBCGPToolBoxButtonEx*>(QString(), Qt::FindDirectChildrenOnly))
            if (other != this && other->m_bHighlighted) {
                other->m_bHighlighted = false;
                other->update();
            }
    QAbstractButton::enterEvent(event);
}

void CBCGPToolBoxButtonEx::leaveEvent(QEvent* event)
{
    m_bHighlighted = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// --- CNewToolBoxPage ------------------------------------------------------------------------------

CNewToolBoxPage::CNewToolBoxPage(QWidget* parent) : QWidget(parent), m_pGroup(new QButtonGroup(this))
{
    m_pGroup->setExclusive(true);
    for (int i = 0; i < kToolBoxButtonCount; ++i) {
        auto* button = new CBCGPToolBoxButtonEx(i, this);
        m_buttons.push_back(button);
        // Id i equals the index in m_buttons, which lets checkedId and idClicked be used as button
        // indices directly.
        m_pGroup->addButton(button, i);
    }
    connect(m_pGroup, &QButtonGroup::idClicked, this, &CNewToolBoxPage::ButtonClicked);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    Arrange();
}

CBCGPToolBoxButtonEx* CNewToolBoxPage::GetButton(int index) const
{
    return index >= 0 && index < GetButtonCount() ? m_buttons[std::size_t(index)] : nullptr;
}

int CNewToolBoxPage::GetSelected() const
{
    return m_pGroup->checkedId();
}

bool CNewToolBoxPage::SetSelected(int index)
{
    CBCGPToolBoxButtonEx* button = GetButton(index);
    if (!button)
        return false;
    // setChecked makes the exclusive group release the previous button but emits no clicked
    // signal, so ButtonClicked stays silent.
    button->setChecked(true);
    return true;
}

void CNewToolBoxPage::SetLabels(const QString& title, const QString& labels)
{
    setWindowTitle(title);
    QStringList current;
    for (const CBCGPToolBoxButtonEx* button : m_buttons)
        current << button->GetLabel();
    // The present labels go in and the merged ones come out; the loop below reads one entry per
    // button, so the list must not get shorter.
    ApplyToolBoxLabels(current, labels);
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->SetLabel(current[qsizetype(i)]);
    update();
}

int CNewToolBoxPage::Columns(int width) const
{
    // At least one column, even in a very narrow pane: heightForWidth divides by this number and
    // Arrange takes a remainder by it.
    return std::max(1, (width - 2 * kPageMargin) / kButtonSize);
}

int CNewToolBoxPage::heightForWidth(int width) const
{
    const int columns = Columns(width);
    // Rounds up so that a partly filled last row counts: 11 buttons in 5 columns give (11 + 4) / 5
    // = 3 rows.
    const int rows = (GetButtonCount() + columns - 1) / columns;
    return 2 * kPageMargin + rows * kButtonSize;
}

QSize CNewToolBoxPage::sizeHint() const
{
    // Five buttons a row, as in a pane 200 pixels wide.
    const int width = 2 * kPageMargin + 5 * kButtonSize;
    return QSize(width, heightForWidth(width));
}

void CNewToolBoxPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void CNewToolBoxPage::Arrange()
{
    // Buttons fill row by row: with 5 columns, button 7 lands in column 2 of row 1, both counted
    // from 0.
    const int columns = Columns(width());
    for (int i = 0; i < GetButtonCount(); ++i)
        m_buttons[std::size_t(i)]->setGeometry(kPageMargin + (i % columns) * kButtonSize,
                                               kPageMargin + (i / columns) * kButtonSize, kButtonSize, kButtonSize);
}

// --- CToolBoxBarEx --------------------------------------------------------------------------------

CToolBoxBarEx::CToolBoxBarEx(QWidget* parent) : QWidget(parent), m_pPage(new CNewToolBoxPage(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pPage);
    // The stretch takes the spare height, which keeps the page at the top of a tall pane.
    layout->addStretch(1);
    UpdateTexts();
    m_pPage->SetSelected(0);
    connect(m_pPage, &CNewToolBoxPage::ButtonClicked, this, &CToolBoxBarEx::OnButtonClicked);
}

bool CToolBoxBarEx::SetSelected(int toolId)
{
    return m_pPage->SetSelected(toolId);
}

void CToolBoxBarEx::SetToolBoxPageLabels(const QString& title, const QString& labels, int page)
{
    // GetPage gives null for a page number other than 0, and the labels are then dropped.
    if (CNewToolBoxPage* target = GetPage(page))
        target->SetLabels(title, labels);
}

void CToolBoxBarEx::UpdateTexts()
{
    SetToolBoxPageLabels(ToolBoxTitle(), ToolBoxLabelsText(), 0);
    updateGeometry();
    update();
}

void CToolBoxBarEx::OnButtonClicked(int index)
{
    m_nLastPage = 0;
    m_nLastButton = index;
    emit ToolClicked(index);
}
