#include "chain/widgets/CatPaneDlg.h"

#include "common/StringTable.h"
#include "common/widgets/GridCtrlExt.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr UINT IDS_EDIT_ACTIONS = 46380; // 编辑动作
constexpr UINT IDS_DENSITY_DATA = 735;   // 密度数据
constexpr UINT IDS_OK = 46320;           // 确定

QString S(UINT id, const char* fallback) { return LoadResString(id, QString::fromUtf8(fallback)); }

ChainEditorSetup PaneSetup(ChainEditorSetup setup)
{
    setup.partAreaOnly = true;
    setup.advanced = false;
    setup.publishPart = nullptr;
    return setup;
}

PatternMainBlock DefaultChain()
{
    return PaneChainFor(nullptr);
}

// The keys of the chain editor's routing: Enter, and Ctrl with A, C or V.
bool IsEditorKey(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V: return (key.modifiers() & Qt::ControlModifier) != 0;
    default: return false;
    }
}

} // namespace

CCATPaneDlg::CCATPaneDlg(ChainEditorSetup setup, QWidget* parent)
    : CControlData(DefaultChain(), PaneSetup(std::move(setup)), parent), m_link(Session())
{
    setObjectName(QStringLiteral("CCATPaneDlg"));
    setWindowFlags(Qt::Widget);
    Session().SetPlainRemoveBoxes(true);
    // The pattern views mark the parts of the pane's chain for the document it came from.
    SetPublishHandler([this](PatternMainBlock* block, int part) {
        if (m_publish)
            m_publish(block, part);
    });

    // The buttons below the tree, where a narrow pane has room for them.
    auto* buttons = new QVBoxLayout;
    auto* editActions = new QPushButton(S(IDS_EDIT_ACTIONS, "Edit actions"), this);
    editActions->setObjectName(QStringLiteral("paneButton32729"));
    connect(editActions, &QPushButton::clicked, this, [this] {
        if (m_editActions)
            m_editActions();
    });
    auto* density = new QPushButton(S(IDS_DENSITY_DATA, "Density Data"), this);
    density->setObjectName(QStringLiteral("paneButton1735"));
    connect(density, &QPushButton::clicked, this, &CCATPaneDlg::OnDensityTables);
    auto* ok = new QPushButton(S(IDS_OK, "OK"), this);
    ok->setObjectName(QStringLiteral("paneButton1"));
    connect(ok, &QPushButton::clicked, this, &CCATPaneDlg::OnOK);
    buttons->addWidget(editActions);
    buttons->addWidget(density);
    buttons->addWidget(ok);
    TreeArea()->addLayout(buttons);
    // A narrow pane: the tree keeps the width of its part names, the part area takes the rest.
    Tree()->setMinimumWidth(120);
    Tree()->setMaximumWidth(150);
    layout()->setContentsMargins(4, 4, 4, 4);
    // The circle-control rows take just their eight rows; the command sets get the rest.
    CircleGrid()->setMinimumHeight(8 * CircleGrid()->verticalHeader()->defaultSectionSize() + 30);
    ColourLabels();
}

void CCATPaneDlg::ColourLabels()
{
    const struct
    {
        const char* name;
        QColor colour;
    } labels[] = {{"static1048", QColor(188, 188, 188)}, {"static1059", QColor(188, 188, 188)}, {"static1058", QColor(210, 210, 210)}};
    for (const auto& label : labels)
        if (auto* widget = findChild<QLabel*>(QString::fromLatin1(label.name))) {
            widget->setAutoFillBackground(true);
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Window, label.colour);
            widget->setPalette(palette);
        }
}

bool CCATPaneDlg::OnInitDialog()
{
    // The focus stays where the main window has it.
    CDialogEx::OnInitDialog();
    // The editor's keys work while the focus is inside the pane, never in the pattern views.
    for (QShortcut* shortcut : findChildren<QShortcut*>())
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    return true;
}

bool CCATPaneDlg::event(QEvent* event)
{
    // Before a key press the main window's shortcuts (select all, copy and paste of the pattern)
    // would take Ctrl+A, Ctrl+C and Ctrl+V, and Enter, from any control of the pane that does not
    // claim them itself. The editor's own key routing sees them first, as in the modal editor: a
    // key it does not handle goes to the control with the focus and no further.
    if (event->type() == QEvent::ShortcutOverride && IsEditorKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return CControlData::event(event);
}

void CCATPaneDlg::LoadDocument(Document document)
{
    m_publish = std::move(document.publishPart);
    m_link.Load(std::move(document.chainBlock), std::move(document.markModified), document.patternHeight);
    ReloadAll();
}

void CCATPaneDlg::ReloadAll()
{
    // The link has already loaded the session from the pattern (or its merge); the pane only
    // refills what it shows.
    RefreshAll();
    ColourLabels();
}

bool CCATPaneDlg::LeavePart(int item)
{
    const int reloads = m_link.Reloads();
    if (!m_link.SelectItem(item))
        return false;
    if (m_link.Reloads() != reloads)
        QTimer::singleShot(0, this, [this] { ReloadAll(); });
    return true;
}

void CCATPaneDlg::OnPartEdited()
{
    if (m_link.OnFieldEdited())
        QTimer::singleShot(0, this, [this] { ReloadAll(); });
}

bool CCATPaneDlg::Flush(bool quiet, const QString& refusalNote)
{
    if (QWidget* focus = focusWidget(); focus && focus->hasFocus())
        focus->clearFocus();
    const int reloads = m_link.Reloads();
    const bool stored = m_link.Flush(quiet, refusalNote);
    if (m_link.Reloads() != reloads)
        ReloadAll();
    return stored;
}

void CCATPaneDlg::OnChangeActiveTab(CTabWndEx* tabWnd, int newTab)
{
    const int before = Session().CurrentCommandSet();
    CControlData::OnChangeActiveTab(tabWnd, newTab);
    // The part with the rows of the set just left goes into the document's part.
    if (Session().CurrentCommandSet() != before && m_link.OnCommandTabChanged())
        QTimer::singleShot(0, this, [this] { ReloadAll(); });
}

void CCATPaneDlg::OnOK()
{
    // An edit that still has the focus ends first; the pane stays.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    if (m_link.Confirm())
        ReloadAll();
}

void CCATPaneDlg::StoreDensityTables(const std::array<BYTE, 16>& cylinder, const std::array<BYTE, 16>& edge,
                                     const std::array<BYTE, 16>& sinker)
{
    m_link.SetDensityTables(cylinder.data(), edge.data(), sinker.data());
    ReloadAll();
}

// ---------------------------------------------------------------------------------------------

CCATPane::CCATPane(Factory factory, QWidget* parent) : QWidget(parent), m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("CCATPane"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    lay->addWidget(m_scroll);
    Reinitialize();
}

CCATPane::~CCATPane() = default;

void CCATPane::Reinitialize()
{
    std::unique_ptr<CCATPaneDlg> dialog = m_factory ? m_factory() : nullptr;
    if (!dialog)
        return;
    delete m_scroll->takeWidget();
    m_dialog = dialog.release();
    m_scroll->setWidget(m_dialog);
    m_dialog->show();
}
