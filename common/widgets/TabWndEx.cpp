/*
 * Tab changes and finished renames are passed on to an owner object found by a cast at the moment
 * of each call. A rename opens a line edit over the tab, and Enter or loss of focus commits it
 * while Escape drops it. On commit the text goes first through the virtual OnRenameTab, which may
 * rewrite it, then to the owner, and only then onto the tab. m_pInPlaceEdit and m_nRenamedTab
 * describe the one open editor and are cleared before any of those calls.
 */
#include "common/widgets/TabWndEx.h"

#include "common/StringTable.h"
#include "common/widgets/CmdTabLabel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>

CTabWndEx::CTabWndEx(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // The index is -1 when the last tab goes; nobody is told of that.
        if (index >= 0) AnnounceActiveTab(index);
    });
    connect(this, &QTabWidget::tabBarDoubleClicked, this, [this](int index) {
        if (m_bInPlaceEdit && index >= 0) StartRenameTab(index);
    });
}

CTabWndEx::~CTabWndEx()
{
    // The editor is a child of the tab bar; it goes with it.
    m_pInPlaceEdit = nullptr;
}

CTabWndOwner* CTabWndEx::Owner() const
{
    // The QPointer turns null when the owner is destroyed, and the cast gives null for an object
    // that does not implement CTabWndOwner.
    return m_pOwner ? dynamic_cast<CTabWndOwner*>(m_pOwner.data()) : nullptr;
}

void CTabWndEx::AnnounceActiveTab(int newTab)
{
    CTabWndOwner* owner = Owner();
    if (owner) owner->OnChangeActiveTab(this, newTab);
    QWidget* top = window();
    // Leaving out the owner here keeps a top-level window that is also the owner from being told
    // twice.
    if (top && top != this && top != m_pOwner.data())
        if (auto* frame = dynamic_cast<CTabWndOwner*>(top)) frame->OnChangeActiveTab(this, newTab);
}

bool CTabWndEx::StartRenameTab(int tab)
{
    if (tab < 0 || tab >= count()) return false;
    CancelRenameTab();
    auto* edit = new QLineEdit(tabBar());
    edit->setText(tabText(tab));
    edit->setGeometry(tabBar()->tabRect(tab));
    edit->selectAll();
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::returnPressed, this, [this] { EndRenameTab(); });
    m_pInPlaceEdit = edit;
    m_nRenamedTab = tab;
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    return true;
}

QLineEdit* CTabWndEx::TakeInPlaceEdit()
{
    QLineEdit* edit = m_pInPlaceEdit;
    // The pointer and the filter go before hide(), because hiding a focused editor sends FocusOut,
    // which would otherwise start EndRenameTab again. Deletion is deferred since the call may come
    // from the editor's own signal or event.
    m_pInPlaceEdit = nullptr;
    if (edit) {
        edit->removeEventFilter(this);
        edit->hide();
        edit->deleteLater();
    }
    return edit;
}

void CTabWndEx::CancelRenameTab()
{
    TakeInPlaceEdit();
    m_nRenamedTab = -1;
}

BOOL CTabWndEx::EndRenameTab()
{
    if (!m_pInPlaceEdit) return FALSE;
    QString text = m_pInPlaceEdit->text();
    const int tab = m_nRenamedTab;
    TakeInPlaceEdit();
    m_nRenamedTab = -1;
    // The count is checked again because tabs may have been removed while the editor was open.
    if (text.isEmpty() || tab < 0 || tab >= count()) return FALSE;
    if (!OnRenameTab(tab, text)) return FALSE;
    CTabWndOwner* owner = Owner();
    if (!owner) return FALSE;
    if (owner->OnRenameTab(this, tab, text) != 0) return FALSE;
    setTabText(tab, text);
    return TRUE;
}

BOOL CTabWndEx::OnRenameTab(int, QString&) { return TRUE; }

bool CTabWndEx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pInPlaceEdit) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            CancelRenameTab();
            return true;
        }
        if (event->type() == QEvent::FocusOut) EndRenameTab();
    }
    return QTabWidget::eventFilter(watched, event);
}

CCmdTabWnd::CCmdTabWnd(QWidget* parent) : CTabWndEx(parent) {}

BOOL CCmdTabWnd::OnRenameTab(int tab, QString& text)
{
    const QString cyLabel =
        m_nCYLabelId >= 0 ? LoadResString(static_cast<UINT>(m_nCYLabelId), QStringLiteral("CY")) : QStringLiteral("CY");
    text = MakeCommandSetLabel(tab, text, cyLabel, m_nCYCount);
    return TRUE;
}
