/*
 * Shows the drawing tools as a grid of checkable image buttons in a dock, where an exclusive
 * button group allows one checked tool. SetTools builds the buttons and gives each its list index
 * as group id, and that index is also the tool type announced. User clicks and SelectTool both end
 * in OnToolClicked, which records the choice before it emits toolChosen.
 */
#include "heeleditor/widgets/ToolBoxBarEx.h"

#include "heeleditor/widgets/HeelIcons.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QToolButton>

namespace kelvary {

namespace {
constexpr int kColumns = 3;
}

CToolBoxBarEx::CToolBoxBarEx(int controlId, const QString& caption, QWidget* parent)
    : QDockWidget(caption, parent), m_nControlId(controlId)
{
    setObjectName(QStringLiteral("ToolBox"));
    m_pPage = new QWidget(this);
    auto* layout = new QGridLayout(m_pPage);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_pGroup = new QButtonGroup(this);
    m_pGroup->setExclusive(true);
    connect(m_pGroup, &QButtonGroup::idClicked, this, &CToolBoxBarEx::OnToolClicked);
    setWidget(m_pPage);
}

void CToolBoxBarEx::SetTools(const QStringList& names)
{
    auto* layout = static_cast<QGridLayout*>(m_pPage->layout());
    // The loop runs over a copy of the group's list, so buttons can be removed and deleted on the
    // way. Deleting a button also takes it out of the grid.
    for (QAbstractButton* b : m_pGroup->buttons()) {
        m_pGroup->removeButton(b);
        delete b;
    }
    for (int i = 0; i < names.size(); ++i) {
        auto* button = new QToolButton(m_pPage);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIcon(ToolBoxIcon(i));
        button->setIconSize(QSize(kToolIconSize, kToolIconSize));
        button->setToolTip(names[i]);
        button->setAccessibleName(names[i]);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_pGroup->addButton(button, i);
        // Fills row by row: with 3 columns, index 7 lands in row 2, column 1.
        layout->addWidget(button, i / kColumns, i % kColumns);
    }
    m_nPage = names.isEmpty() ? -1 : 0;
    m_nTool = -1;
}

QToolButton* CToolBoxBarEx::ToolButton(int index) const
{
    return static_cast<QToolButton*>(m_pGroup->button(index));
}

int CToolBoxBarEx::ToolCount() const { return static_cast<int>(m_pGroup->buttons().size()); }

void CToolBoxBarEx::SelectTool(int index)
{
    QAbstractButton* button = m_pGroup->button(index);
    if (!button) return;
    button->setChecked(true);
    // Checking a button from code does not raise idClicked, so the choice is announced by hand.
    OnToolClicked(index);
}

void CToolBoxBarEx::OnToolClicked(int index)
{
    m_nPage = 0;
    m_nTool = index;
    emit toolChosen(m_nControlId, index);
}

} // namespace kelvary
