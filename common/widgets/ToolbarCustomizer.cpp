#include "common/widgets/ToolbarCustomizer.h"

#include "common/StringTable.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QCursor>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QWindow>

#include <memory>
#include <set>

namespace {

QString Text(UINT id, const char* fallback)
{
    return LoadResString(id, QString::fromUtf8(fallback));
}

// The printf-style "%s" or "%d" of a table text replaced (the text is never read as directives).
QString Filled(QString format, const QString& value)
{
    const qsizetype at = std::max(format.indexOf(QLatin1String("%s")), format.indexOf(QLatin1String("%d")));
    if (at >= 0)
        format.replace(at, 2, value);
    return format;
}

QByteArray EncodeButton(UINT barId, int index)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << quint32(barId) << qint32(index);
    return data;
}

bool DecodeButton(const QByteArray& data, UINT* barId, int* index)
{
    if (data.size() != 8)
        return false;
    QDataStream in(data);
    quint32 bar = 0;
    qint32 pos = 0;
    in >> bar >> pos;
    *barId = bar;
    *index = pos;
    return in.status() == QDataStream::Ok;
}

// A label without its mnemonic marks ("&File", "文件(&F)") and without the key after a tab.
QString StripAccel(const QString& text)
{
    QString label = text.section(QLatin1Char('\t'), 0, 0);
    static const QRegularExpression bracketed(QStringLiteral("\\(&.\\)"));
    label.remove(bracketed);
    label.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    label.remove(QLatin1Char('&'));
    label.replace(QChar(0xE000), QLatin1Char('&'));
    return label.trimmed();
}

std::optional<UINT> DecodeCommand(const QByteArray& data)
{
    bool ok = false;
    const uint id = QString::fromLatin1(data).toUInt(&ok);
    return ok ? std::optional<UINT>(id) : std::nullopt;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The customisation of the window's toolbars

CToolbarCustomizer::CToolbarCustomizer(QMainWindow* window, CToolbarLayout layout, FillFunction fill, SaveFunction save)
    : QObject(window), m_window(window), m_layout(std::move(layout)), m_fill(std::move(fill)), m_save(std::move(save))
{
    qApp->installEventFilter(this);
}

CToolbarCustomizer::~CToolbarCustomizer()
{
    qApp->removeEventFilter(this);
}

void CToolbarCustomizer::AddShippedToolbar(UINT barId, QToolBar* bar, std::function<QString()> title)
{
    m_bars[barId] = bar;
    m_titles[barId] = std::move(title);
    Watch(bar);
}

void CToolbarCustomizer::Watch(QToolBar* bar)
{
    bar->setAcceptDrops(true);
}

CToolbarLayout::LoadResult CToolbarCustomizer::Load(const QByteArray& saved)
{
    const CToolbarLayout::LoadResult result = m_layout.Load(saved);
    m_filled.clear();
    Apply();
    return result;
}

void CToolbarCustomizer::SetCatalogue(std::vector<ToolbarCommandCategory> categories, std::function<QAction*(UINT)> action)
{
    m_categories = std::move(categories);
    m_action = std::move(action);
}

QToolBar* CToolbarCustomizer::Toolbar(UINT barId) const
{
    const auto it = m_bars.find(barId);
    return it == m_bars.end() ? nullptr : it->second.data();
}

UINT CToolbarCustomizer::BarId(const QToolBar* bar) const
{
    for (const auto& [id, known] : m_bars)
        if (known && known == bar)
            return id;
    return 0;
}

QString CToolbarCustomizer::Title(UINT barId) const
{
    if (CToolbarLayout::IsUserToolbarId(barId)) {
        const ToolbarLayoutBar* bar = m_layout.Find(barId);
        return bar ? bar->name : QString();
    }
    const auto it = m_titles.find(barId);
    return it != m_titles.end() && it->second ? it->second() : QString();
}

void CToolbarCustomizer::Apply()
{
    std::set<UINT> inLayout;
    for (const ToolbarLayoutBar& bar : m_layout.Bars())
        inLayout.insert(bar.id);
    // Toolbars of the designer's own that are gone: their widgets' buttons stay the window's.
    for (auto it = m_bars.begin(); it != m_bars.end();) {
        if (!CToolbarLayout::IsUserToolbarId(it->first) || inLayout.count(it->first)) {
            ++it;
            continue;
        }
        if (QToolBar* bar = it->second) {
            const QList<QAction*> actions = bar->actions();
            bar->clear();
            for (QAction* action : actions)
                if (auto* widgetAction = qobject_cast<QWidgetAction*>(action))
                    if (QWidget* widget = widgetAction->defaultWidget(); widget && widget->parent() == bar)
                        widget->setParent(m_window);
            m_window->removeToolBar(bar);
            bar->deleteLater();
        }
        m_filled.erase(it->first);
        it = m_bars.erase(it);
    }
    // First every toolbar lets go of the buttons that leave it, so that a button with a widget of
    // its own is free before another toolbar takes it.
    std::vector<std::pair<QToolBar*, const ToolbarLayoutBar*>> refill;
    for (const ToolbarLayoutBar& layoutBar : m_layout.Bars()) {
        QToolBar* bar = Toolbar(layoutBar.id);
        if (!bar && CToolbarLayout::IsUserToolbarId(layoutBar.id)) {
            bar = new QToolBar(layoutBar.name, m_window);
            bar->setObjectName(QStringLiteral("ToolBar%1").arg(layoutBar.id));
            bar->setIconSize(QSize(16, 16));
            m_window->addToolBar(Qt::TopToolBarArea, bar);
            // A toolbar made while the window is up shows at once (and its list row is ticked).
            if (m_window->isVisible())
                bar->show();
            m_bars[layoutBar.id] = bar;
            Watch(bar);
        }
        if (!bar)
            continue;
        if (CToolbarLayout::IsUserToolbarId(layoutBar.id))
            bar->setWindowTitle(layoutBar.name);
        const auto filled = m_filled.find(layoutBar.id);
        if (filled != m_filled.end() && filled->second == layoutBar.buttons)
            continue;
        bar->clear();
        refill.emplace_back(bar, &layoutBar);
    }
    for (const auto& [bar, layoutBar] : refill) {
        if (m_fill)
            m_fill(bar, layoutBar->id, layoutBar->buttons);
        m_filled[layoutBar->id] = layoutBar->buttons;
    }
    if (m_save)
        m_save(m_layout.Serialise());
    if (m_dialog)
        m_dialog->RefreshToolbars(m_dialog->SelectedToolbar());
    emit LayoutChanged();
}

bool CToolbarCustomizer::InsertButton(UINT barId, int pos, UINT command)
{
    if (!m_layout.InsertButton(barId, pos, command))
        return false;
    Apply();
    return true;
}

bool CToolbarCustomizer::RemoveButton(UINT barId, int pos)
{
    if (!m_layout.RemoveButton(barId, pos))
        return false;
    Apply();
    return true;
}

bool CToolbarCustomizer::MoveButton(UINT fromBar, int fromPos, UINT toBar, int toPos)
{
    if (!m_layout.MoveButton(fromBar, fromPos, toBar, toPos))
        return false;
    Apply();
    return true;
}

std::optional<UINT> CToolbarCustomizer::CreateToolbar(const QString& name)
{
    const std::optional<UINT> id = m_layout.CreateUserToolbar(name);
    if (id)
        Apply();
    return id;
}

bool CToolbarCustomizer::RenameToolbar(UINT barId, const QString& name)
{
    if (!m_layout.RenameUserToolbar(barId, name))
        return false;
    Apply();
    return true;
}

bool CToolbarCustomizer::DeleteToolbar(UINT barId)
{
    if (!m_layout.DeleteUserToolbar(barId))
        return false;
    Apply();
    return true;
}

bool CToolbarCustomizer::ResetToolbar(UINT barId)
{
    if (!m_layout.ResetToolbar(barId))
        return false;
    Apply();
    return true;
}

void CToolbarCustomizer::ResetAll()
{
    m_layout.ResetAll();
    Apply();
}

void CToolbarCustomizer::Retranslate()
{
    for (const auto& [id, bar] : m_bars)
        if (bar)
            bar->setWindowTitle(Title(id));
}

void CToolbarCustomizer::FillToolbarList(QMenu* menu) const
{
    for (const ToolbarLayoutBar& layoutBar : m_layout.Bars())
        if (QToolBar* bar = Toolbar(layoutBar.id))
            menu->addAction(bar->toggleViewAction());
}

CToolbarCustomizeDlg* CToolbarCustomizer::ShowDialog()
{
    if (!m_dialog) {
        m_dialog = new CToolbarCustomizeDlg(*this, m_window);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
    return m_dialog;
}

int CToolbarCustomizer::DropIndex(const QToolBar* bar, QPoint pos)
{
    const QList<QAction*> actions = bar->actions();
    const bool vertical = bar->orientation() == Qt::Vertical;
    for (int i = 0; i < actions.size(); ++i) {
        const QRect rect = bar->actionGeometry(actions[i]);
        if (rect.isEmpty())
            continue;
        if (vertical ? pos.y() < rect.center().y() : pos.x() < rect.center().x())
            return i;
    }
    return int(actions.size());
}

void CToolbarCustomizer::Later(std::function<void()> change)
{
    QTimer::singleShot(0, this, std::move(change));
}

QToolBar* CToolbarCustomizer::WatchedBar(QObject* object) const
{
    for (auto* widget = qobject_cast<QWidget*>(object); widget; widget = widget->parentWidget()) {
        if (auto* bar = qobject_cast<QToolBar*>(widget))
            return BarId(bar) ? bar : nullptr;
        if (widget->isWindow())
            return nullptr;
    }
    return nullptr;
}

bool CToolbarCustomizer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return OnMousePress(watched, static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return m_course.UnderWay() ? OnMouseMove(static_cast<QMouseEvent*>(event)) : false;
    case QEvent::MouseButtonRelease:
        return m_course.UnderWay() ? OnMouseRelease(static_cast<QMouseEvent*>(event)) : false;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        return m_course.UnderWay() ? OnEscape(static_cast<QKeyEvent*>(event)) : false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (auto* bar = qobject_cast<QToolBar*>(watched); bar && BarId(bar))
            return OnDrag(bar, event);
        return false;
    default:
        return false;
    }
}

bool CToolbarCustomizer::OnMousePress(QObject* watched, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_dragging)
        return false;
    // A new press ends one whose release never came here.
    m_course.Reset();
    m_press = {};
    if (!IsCustomizing() && !(event->modifiers() & Qt::AltModifier))
        return false;
    // The press is taken up where it reaches the window, before the window hands it to the
    // button: right after a dialog run from a toolbar button has closed, the window may not hand
    // the press on at all, and the move would be lost.
    QToolBar* bar = nullptr;
    if (auto* window = qobject_cast<QWindow*>(watched)) {
        bar = WatchedBar(QApplication::widgetAt(event->globalPosition().toPoint()));
        if (bar && bar->window()->windowHandle() != window)
            bar = nullptr;
        const QWidget* modal = QApplication::activeModalWidget();
        if (bar && modal && modal != bar->window())
            bar = nullptr;
    } else {
        bar = WatchedBar(watched);
    }
    if (!bar)
        return false;
    const QPoint pos = bar->mapFromGlobal(event->globalPosition().toPoint());
    QAction* action = bar->actionAt(pos);
    const int index = action ? int(bar->actions().indexOf(action)) : -1;
    // Only the layout's buttons move (a toolbar may end in a button of its own, such as the
    // customise button).
    const ToolbarLayoutBar* layoutBar = m_layout.Find(BarId(bar));
    if (index < 0 || !layoutBar || index >= int(layoutBar->buttons.size()))
        return false;
    // The button is taken to be moved: it does not run its command.
    m_press.bar = bar;
    m_press.index = index;
    m_press.widget = bar->widgetForAction(action);
    m_course.Press(event->globalPosition().toPoint());
    return true;
}

bool CToolbarCustomizer::OnMouseMove(QMouseEvent* event)
{
    switch (m_course.MoveTo(event->globalPosition().toPoint(), event->buttons() & Qt::LeftButton, QApplication::startDragDistance())) {
    case CToolbarButtonPress::Move::Ignored:
        return false;
    case CToolbarButtonPress::Move::Lost:
        m_press = {};
        return false;
    case CToolbarButtonPress::Move::DragDue:
        // Input queued with this move is read first: the platform makes a move up just before a
        // release whose moves it dropped, and an Escape may have come before it.
        QTimer::singleShot(0, this, [this] { StartButtonDrag(); });
        return true;
    case CToolbarButtonPress::Move::Taken:
        return true;
    }
    return true;
}

bool CToolbarCustomizer::OnMouseRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const Press press = m_press;
    m_press = {};
    const QPoint at = event->globalPosition().toPoint();
    if (m_course.ReleaseAt(at, QApplication::startDragDistance()) == CToolbarButtonPress::Release::Drop)
        DropPressedButton(press, at);
    return true;
}

bool CToolbarCustomizer::OnEscape(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape || !m_course.Escape())
        return false;
    // The press is cancelled before its drag has started; no shortcut takes the key.
    event->accept();
    return true;
}

void CToolbarCustomizer::DropPressedButton(const Press& press, QPoint at)
{
    if (!press.bar)
        return;
    const UINT fromBar = BarId(press.bar);
    const int fromIndex = press.index;
    QToolBar* target = WatchedBar(QApplication::widgetAt(at));
    if (!target) {
        Later([this, fromBar, fromIndex] { RemoveButton(fromBar, fromIndex); });
        return;
    }
    const UINT toBar = BarId(target);
    const int index = LayoutDropIndex(target, target->mapFromGlobal(at));
    Later([this, fromBar, fromIndex, toBar, index] { MoveButton(fromBar, fromIndex, toBar, index); });
}

int CToolbarCustomizer::LayoutDropIndex(const QToolBar* bar, QPoint pos) const
{
    const ToolbarLayoutBar* target = m_layout.Find(BarId(bar));
    return std::min(DropIndex(bar, pos), target ? int(target->buttons.size()) : 0);
}

namespace {

// Watches a button drag while it runs.
//
// Notes an Escape pressed while a button is dragged; the key goes on to the drag, which ends.
// The drag eats every key while it runs, and stops doing so once an Escape has ended it: an
// Escape press it read before this watch stood in front of it shows by its release, which then
// comes through (on a busy machine often before the drag has returned).
//
// Keeps the clicks that come after the drag has ended but before it has returned (a busy machine
// hands them over in one go with the Escape or the drop): the platform still gives them to the
// drag's hidden picture window, where they would be lost. They go to the window under the pointer
// once the drag has returned, in the order they came.
class DragWatch : public QObject
{
public:
    bool escape = false;

    void HandOnLateClicks()
    {
        for (const std::unique_ptr<QMouseEvent>& e : m_late) {
            const QPointF global = e->globalPosition();
            QWindow* window = QGuiApplication::topLevelAt(global.toPoint());
            if (!window || IsDragPicture(window))
                continue;
            const QPointF local = window->mapFromGlobal(global);
            QCoreApplication::postEvent(window, new QMouseEvent(e->type(), local, local, global, e->button(), e->buttons(),
                                                                e->modifiers(), e->pointingDevice()));
        }
        m_late.clear();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            escape = true;
        const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
        auto* window = qobject_cast<QWindow*>(object);
        if (!mouse || !window)
            return false;
        // A press on the hidden picture: the drag has ended. It and every mouse report after it
        // wait for the drag to return.
        if (!m_late.empty() || (type == QEvent::MouseButtonPress && IsDragPicture(window) && !window->isVisible())) {
            m_late.emplace_back(static_cast<QMouseEvent*>(event->clone()));
            return true;
        }
        return false;
    }

private:
    static bool IsDragPicture(const QWindow* window) { return window->inherits("QShapedPixmapWindow"); }

    std::vector<std::unique_ptr<QMouseEvent>> m_late;
};

} // namespace

void CToolbarCustomizer::StartButtonDrag()
{
    // Released or cancelled before the drag could start: the release or the Escape has ended it.
    if (!m_course.TakeDrag())
        return;
    const Press press = m_press;
    m_press = {};
    if (!press.bar)
        return;
    const UINT barId = BarId(press.bar);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kToolbarButtonMimeType), EncodeButton(barId, press.index));
    auto* drag = new QDrag(press.bar);
    drag->setMimeData(data);
    if (press.widget)
        drag->setPixmap(press.widget->grab());
    // Escape ends the drag as a drop on no toolbar does; only the drop takes the button off. The
    // drag's own key filter eats every key, so ours goes in front of it once the drag runs.
    DragWatch watch;
    qApp->installEventFilter(&watch);
    QTimer::singleShot(0, &watch, [&watch] { qApp->installEventFilter(&watch); });
    m_dragging = true;
    // The drag deletes itself later, once the program is back in its event loop: what it found is
    // read at once.
    const QPointer<QDrag> running(drag);
    const Qt::DropAction result = drag->exec(Qt::MoveAction);
    const bool onTarget = running && running->target();
    m_dragging = false;
    qApp->removeEventFilter(&watch);
    watch.HandOnLateClicks();
    // An Escape the drag read before our watch stood in front of it, whose key release has not
    // come yet either, ends the drag with the button still held: only a release ends it as a drop.
    const bool cancelled = watch.escape || (QGuiApplication::mouseButtons() & Qt::LeftButton);
    // The drag took the pointer's enter and leave reports: a button the pointer has left while
    // it ran is not left lit as if it were still under it.
    if (QWidget* source = press.widget; source && source->testAttribute(Qt::WA_UnderMouse)
                                        && !source->rect().contains(source->mapFromGlobal(QCursor::pos()))) {
        source->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(source, &leave);
        source->update();
    }
    // Dropped on no toolbar: the button leaves its toolbar.
    if (result == Qt::IgnoreAction && !onTarget && !cancelled)
        Later([this, barId, index = press.index] { RemoveButton(barId, index); });
}

bool CToolbarCustomizer::OnDrag(QToolBar* bar, QEvent* event)
{
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* data = drop->mimeData();
    const QString buttonType = QString::fromLatin1(kToolbarButtonMimeType);
    const QString commandType = QString::fromLatin1(kCommandMimeType);
    const UINT barId = BarId(bar);
    UINT fromBar = 0;
    int fromIndex = -1;
    std::optional<UINT> command;
    if (data->hasFormat(buttonType) && DecodeButton(data->data(buttonType), &fromBar, &fromIndex)) {
        // A move the layout refuses leaves the button where it was (it is not dropped off).
        const ToolbarLayoutBar* source = m_layout.Find(fromBar);
        if (!source || fromIndex < 0 || fromIndex >= int(source->buttons.size()))
            return false;
    } else if (data->hasFormat(commandType) && (command = DecodeCommand(data->data(commandType)))) {
        if (!m_layout.CanInsert(barId, *command))
            return false;
    } else {
        return false;
    }
    // A command is copied out of the dialog's list; a button moves.
    drop->setDropAction(command ? Qt::CopyAction : Qt::MoveAction);
    drop->accept();
    if (event->type() != QEvent::Drop)
        return true;
    const int index = LayoutDropIndex(bar, drop->position().toPoint());
    if (command)
        Later([this, barId, index, id = *command] { InsertButton(barId, index, id); });
    else
        Later([this, fromBar, fromIndex, barId, index] { MoveButton(fromBar, fromIndex, barId, index); });
    return true;
}

// ---------------------------------------------------------------------------------------------
// The command list of the dialog

CCommandDragList::CCommandDragList(QWidget* parent) : QListWidget(parent)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QStringList CCommandDragList::mimeTypes() const
{
    return {QString::fromLatin1(kCommandMimeType)};
}

QMimeData* CCommandDragList::mimeData(const QList<QListWidgetItem*>& items) const
{
    if (items.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kCommandMimeType), QByteArray::number(items.first()->data(Qt::UserRole).toUInt()));
    return data;
}

// ---------------------------------------------------------------------------------------------
// The dialog

CToolbarCustomizeDlg::CToolbarCustomizeDlg(CToolbarCustomizer& customizer, QWidget* parent)
    : QDialog(parent), m_customizer(customizer)
{
    setObjectName(QStringLiteral("CustomizeDialog"));
    setModal(false);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("CustomizeTabs"));

    auto* commandsPage = new QWidget(tabs);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* categoriesLabel = new QLabel(Text(IDS_CUSTOMIZE_CATEGORIES, "Categories:"), commandsPage);
    m_categories = new QListWidget(commandsPage);
    m_categories->setObjectName(QStringLiteral("CustomizeCategories"));
    left->addWidget(categoriesLabel);
    left->addWidget(m_categories);
    auto* right = new QVBoxLayout;
    auto* commandsLabel = new QLabel(Text(IDS_CUSTOMIZE_COMMANDS, "Commands:"), commandsPage);
    m_commands = new CCommandDragList(commandsPage);
    m_commands->setObjectName(QStringLiteral("CustomizeCommands"));
    m_commands->setIconSize(QSize(16, 16));
    right->addWidget(commandsLabel);
    right->addWidget(m_commands);
    lists->addLayout(left, 2);
    lists->addLayout(right, 3);
    auto* commandsLayout = new QVBoxLayout(commandsPage);
    commandsLayout->addLayout(lists, 1);
    m_description = new QLabel(commandsPage);
    m_description->setObjectName(QStringLiteral("CustomizeDescription"));
    m_description->setWordWrap(true);
    m_description->setMinimumHeight(32);
    commandsLayout->addWidget(m_description);
    auto* hint = new QLabel(Text(IDS_CUSTOMIZE_HINT, "Drag a command onto a toolbar to add it."), commandsPage);
    hint->setWordWrap(true);
    commandsLayout->addWidget(hint);
    tabs->addTab(commandsPage, Text(IDS_CUSTOMIZE_COMMANDS_TAB, "Commands"));

    auto* toolbarsPage = new QWidget(tabs);
    auto* toolbarsLayout = new QHBoxLayout(toolbarsPage);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(new QLabel(Text(IDS_CUSTOMIZE_TOOLBARS, "Toolbars:"), toolbarsPage));
    m_toolbars = new QListWidget(toolbarsPage);
    m_toolbars->setObjectName(QStringLiteral("CustomizeToolbars"));
    listColumn->addWidget(m_toolbars);
    toolbarsLayout->addLayout(listColumn, 1);
    auto* buttons = new QVBoxLayout;
    const auto addButton = [&](QPushButton*& button, UINT id, const char* fallback, const char* name, void (CToolbarCustomizeDlg::*slot)()) {
        button = new QPushButton(Text(id, fallback), toolbarsPage);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    };
    addButton(m_new, IDS_CUSTOMIZE_NEW, "&New...", "NewToolbar", &CToolbarCustomizeDlg::OnNew);
    addButton(m_rename, IDS_CUSTOMIZE_RENAME, "&Rename...", "RenameToolbar", &CToolbarCustomizeDlg::OnRename);
    addButton(m_delete, IDS_CUSTOMIZE_DELETE, "&Delete", "DeleteToolbar", &CToolbarCustomizeDlg::OnDelete);
    addButton(m_reset, IDS_CUSTOMIZE_RESET, "Re&set", "ResetToolbar", &CToolbarCustomizeDlg::OnReset);
    addButton(m_resetAll, IDS_CUSTOMIZE_RESET_ALL, "Reset &All", "ResetAllToolbars", &CToolbarCustomizeDlg::OnResetAll);
    buttons->addStretch(1);
    toolbarsLayout->addLayout(buttons);
    tabs->addTab(toolbarsPage, Text(IDS_CUSTOMIZE_TOOLBARS_TAB, "Toolbars"));

    auto* close = new QPushButton(Text(IDS_CUSTOMIZE_CLOSE, "Close"), this);
    close->setObjectName(QStringLiteral("CloseCustomize"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(bottom);
    setWindowTitle(StripAccel(Text(IDS_CUSTOMIZE_TITLE, "Customize")));
    resize(520, 400);

    // The names in the language the program shows now.
    for (const ToolbarCommandCategory& category : m_customizer.m_categories)
        m_categories->addItem(category.nameOf ? category.nameOf() : category.name);
    connect(m_categories, &QListWidget::currentRowChanged, this, &CToolbarCustomizeDlg::ShowCategory);
    connect(m_commands, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        m_description->setText(item ? item->data(Qt::ToolTipRole).toString() : QString());
    });
    connect(m_toolbars, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_toolbars, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (QToolBar* bar = m_customizer.Toolbar(item->data(Qt::UserRole).toUInt()))
            bar->setVisible(item->checkState() == Qt::Checked);
    });
    if (m_categories->count() > 0)
        m_categories->setCurrentRow(0);
    RefreshToolbars();
}

void CToolbarCustomizeDlg::ShowCategory(int index)
{
    m_commands->clear();
    if (index < 0 || index >= int(m_customizer.m_categories.size()))
        return;
    for (UINT id : m_customizer.m_categories[std::size_t(index)].commands) {
        QAction* action = m_customizer.m_action ? m_customizer.m_action(id) : nullptr;
        if (!action)
            continue;
        auto* item = new QListWidgetItem(action->icon(), StripAccel(action->text()), m_commands);
        item->setData(Qt::UserRole, id);
        item->setData(Qt::ToolTipRole, action->statusTip());
    }
    // The separator comes last in every list.
    auto* separator = new QListWidgetItem(Text(IDS_CUSTOMIZE_SEPARATOR, "Separator"), m_commands);
    separator->setData(Qt::UserRole, 0u);
}

void CToolbarCustomizeDlg::RefreshToolbars(UINT select)
{
    const QSignalBlocker block(m_toolbars);
    m_toolbars->clear();
    int row = 0;
    for (const ToolbarLayoutBar& layoutBar : m_customizer.Layout().Bars()) {
        QToolBar* bar = m_customizer.Toolbar(layoutBar.id);
        if (!bar)
            continue;
        auto* item = new QListWidgetItem(m_customizer.Title(layoutBar.id), m_toolbars);
        item->setData(Qt::UserRole, layoutBar.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(bar->isHidden() ? Qt::Unchecked : Qt::Checked);
        if (layoutBar.id == select)
            row = m_toolbars->count() - 1;
    }
    if (m_toolbars->count() > 0)
        m_toolbars->setCurrentRow(row);
    UpdateButtons();
}

UINT CToolbarCustomizeDlg::SelectedToolbar() const
{
    const QListWidgetItem* item = m_toolbars->currentItem();
    return item ? item->data(Qt::UserRole).toUInt() : 0;
}

void CToolbarCustomizeDlg::UpdateButtons()
{
    const UINT id = SelectedToolbar();
    const bool user = CToolbarLayout::IsUserToolbarId(id);
    m_new->setEnabled(m_customizer.Layout().UserToolbarCount() < kMaxUserToolbars);
    m_rename->setEnabled(user);
    m_delete->setEnabled(user);
    m_reset->setEnabled(m_customizer.Layout().IsShipped(id));
}

void CToolbarCustomizeDlg::OnNew()
{
    if (m_customizer.Layout().UserToolbarCount() >= kMaxUserToolbars) {
        HosMessageBox(Text(IDS_CUSTOMIZE_TOO_MANY, "At most ten toolbars of your own can be made."), windowTitle(),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    const QString start = Filled(Text(IDS_CUSTOMIZE_DEFAULT_NAME, "Custom %d"), QString::number(m_customizer.Layout().UserToolbarCount() + 1));
    bool ok = false;
    const QString name = QInputDialog::getText(this, Text(IDS_CUSTOMIZE_NAME_TITLE, "Toolbar Name"), Text(IDS_CUSTOMIZE_NAME_LABEL, "Toolbar name:"),
                                               QLineEdit::Normal, start, &ok);
    if (!ok)
        return;
    if (const std::optional<UINT> id = m_customizer.CreateToolbar(name))
        RefreshToolbars(*id);
}

void CToolbarCustomizeDlg::OnRename()
{
    const UINT id = SelectedToolbar();
    if (!CToolbarLayout::IsUserToolbarId(id))
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, Text(IDS_CUSTOMIZE_NAME_TITLE, "Toolbar Name"), Text(IDS_CUSTOMIZE_NAME_LABEL, "Toolbar name:"),
                                               QLineEdit::Normal, m_customizer.Title(id), &ok);
    if (ok && m_customizer.RenameToolbar(id, name))
        RefreshToolbars(id);
}

void CToolbarCustomizeDlg::OnDelete()
{
    const UINT id = SelectedToolbar();
    if (!CToolbarLayout::IsUserToolbarId(id))
        return;
    if (HosMessageBox(Filled(Text(IDS_CUSTOMIZE_ASK_DELETE, "Delete the toolbar \"%s\"?"), m_customizer.Title(id)), windowTitle(),
                      MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    m_customizer.DeleteToolbar(id);
    RefreshToolbars();
}

void CToolbarCustomizeDlg::OnReset()
{
    const UINT id = SelectedToolbar();
    if (!m_customizer.Layout().IsShipped(id))
        return;
    if (HosMessageBox(Filled(Text(IDS_CUSTOMIZE_ASK_RESET, "Reset the toolbar \"%s\" to its original buttons?"), m_customizer.Title(id)),
                      windowTitle(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    m_customizer.ResetToolbar(id);
    RefreshToolbars(id);
}

void CToolbarCustomizeDlg::OnResetAll()
{
    if (HosMessageBox(Text(IDS_CUSTOMIZE_ASK_RESET_ALL, "Reset every toolbar to its original buttons and remove the toolbars of your own?"),
                      windowTitle(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    m_customizer.ResetAll();
    RefreshToolbars();
}
