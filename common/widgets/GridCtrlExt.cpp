#include "common/widgets/GridCtrlExt.h"

#include "common/widgets/ColorCmb.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QValidator>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <qdrawutil.h>

#include <utility>

namespace {

QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Padding between a cell's edge and its text.
constexpr int kTextMargin = 3;

// Properties of an in-place list: its window names its combo; the combo is marked while its list
// closes and once its edit was taken.
constexpr const char* kListOfEditor = "hosListOfEditor";
constexpr const char* kListClosing = "hosListClosing";
constexpr const char* kCommitted = "hosCommitted";
// Property of the text field of an in-place list that takes typing: its combo.
constexpr const char* kComboOfField = "hosComboOfField";

} // namespace

// ---- CGridItemDelegate ----

CGridItemDelegate::CGridItemDelegate(CGridCtrlExt* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void CGridItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    CGridItem* item = m_grid->GetGridModel()->GetItem(index.row(), index.column());
    if (!item)
        return;
    painter->save();
    const QRect rect = option.rect;
    const QVariant own = index.data(Qt::BackgroundRole);
    const bool selected = option.state & QStyle::State_Selected;
    QColor background = own.isValid() ? own.value<QColor>() : option.palette.color(QPalette::Base);
    QColor text = option.palette.color(item->IsEditable() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    // A selected cell keeps a colour of its own and is framed; others take the selection colour.
    if (selected && !own.isValid()) {
        background = option.palette.color(QPalette::Highlight);
        if (item->IsEditable())
            text = option.palette.color(QPalette::HighlightedText);
    }
    // On a cell's own colour the text is made readable (a grey number on a green heading is not);
    // the grey of the read-only headings keeps its look.
    if (own.isValid() && item->GetCellBackground() != kHeadingCellColour)
        text = QColor::fromRgb(ReadableTextColour(text.rgb(), background.rgb()));
    painter->fillRect(rect, background);
    if (selected && own.isValid()) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        painter->drawRect(rect.adjusted(1, 1, -1, -1));
    }

    if (!item->PaintValue(*painter, rect, option.palette)) {
        QRect textRect = rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
        if (const std::optional<COLORREF> swatch = item->GetSwatchColour()) {
            const ColourCellLayout layout =
                LayoutColourCell(RECT{rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()});
            const QRect square = ToQRect(layout.swatch);
            if (square.isValid()) {
                painter->fillRect(square, *swatch == CLR_INVALID ? background : QColor::fromRgb(ColorRefToRgb(*swatch)));
                qDrawShadePanel(painter, square, option.palette, true, 1);
            }
            textRect.setLeft(int(layout.textLeft));
        }
        const QString label = index.data(Qt::DisplayRole).toString();
        const bool truncated = option.fontMetrics.horizontalAdvance(label) > textRect.width();
        const QString shown = !truncated           ? label
                              : textRect.width() > 0 ? option.fontMetrics.elidedText(label, Qt::ElideRight, textRect.width())
                                                     : QString();
        item->SetTruncated(truncated);
        const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>());
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(textRect, int(alignment | Qt::TextSingleLine), shown);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize CGridItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString label = index.data(Qt::DisplayRole).toString();
    int width = option.fontMetrics.horizontalAdvance(label) + 2 * kTextMargin;
    const int height = option.fontMetrics.height() + 6;
    if (index.data(CGridModel::SwatchRole).isValid())
        width += height + 4;
    return QSize(width, height);
}

QWidget* CGridItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    CGridItem* item = m_grid->GetGridModel()->GetItem(index.row(), index.column());
    if (!item)
        return nullptr;
    QWidget* editor = nullptr;
    switch (GridEditor(index.data(CGridModel::EditorRole).toInt())) {
    case GridEditor::None: return nullptr;
    case GridEditor::Text: {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        editor = line;
        break;
    }
    case GridEditor::Spin: {
        auto* spin = new QSpinBox(parent);
        spin->setFrame(false);
        const auto [low, high] = item->GetSpinRange();
        spin->setRange(low, high);
        editor = spin;
        break;
    }
    case GridEditor::Options:
    case GridEditor::Colour: {
        QComboBox* combo = nullptr;
        if (const QList<tagCOLOROBJ>* colours = item->GetColourList()) {
            auto* colourCombo = new CColorCmb(parent);
            colourCombo->SetColours(*colours);
            combo = colourCombo;
        } else {
            combo = new QComboBox(parent);
            combo->setEditable(item->IsAllowEdit());
            combo->setInsertPolicy(QComboBox::NoInsert);
            // A click on the current cell opens the editor at once, so the second press of a
            // double click lands in its text field: the double click drops the list there too.
            if (QLineEdit* field = combo->lineEdit()) {
                field->setProperty(kComboOfField, QVariant::fromValue<QObject*>(combo));
                field->installEventFilter(const_cast<CGridItemDelegate*>(this));
            }
            QStringList options = item->GetOptions();
            if (options.isEmpty() && item->GetValueType() == GridValueType::Bool)
                options = {QStringLiteral("True"), QStringLiteral("False")};
            combo->addItems(options);
        }
        combo->setFrame(false);
        // A choice from the dropped list ends the edit: the cell takes it at once. The list's
        // window tells when it closes; the choice (activated) follows at once.
        auto* self = const_cast<CGridItemDelegate*>(this);
        QWidget* list = combo->view()->window();
        list->setProperty(kListOfEditor, QVariant::fromValue<QObject*>(combo));
        list->installEventFilter(self);
        connect(combo, &QComboBox::activated, self, [self, combo] {
            if (!combo->property(kListClosing).toBool() || combo->property(kCommitted).toBool())
                return;
            emit self->commitData(combo);
            combo->setProperty(kCommitted, true);
            emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
            self->m_grid->OnInPlaceListClosed();
        });
        editor = combo;
        break;
    }
    }
    editor->setFont(m_grid->font());
    m_lastEditor = editor;
    return editor;
}

void CGridItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* colours = qobject_cast<CColorCmb*>(editor)) {
        colours->SetSelectedColour(index.data(CGridModel::ValueRole).toUInt());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
            combo->lineEdit()->selectAll();
        } else {
            combo->setCurrentIndex(combo->findText(text));
        }
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        spin->setValue(text.toInt());
        spin->selectAll();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(text);
        line->selectAll();
    }
}

void CGridItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // One commit per edit: a question a cell asks may take the focus from the editor, which must
    // not commit the same text again.
    if (m_bInCommit || editor->property(kCommitted).toBool())
        return;
    m_bInCommit = true;
    if (auto* colours = qobject_cast<CColorCmb*>(editor)) {
        if (colours->currentIndex() >= 0 || colours->count() == 0)
            model->setData(index, QVariant::fromValue<uint>(colours->GetSelectedColour()), CGridModel::ValueRole);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, combo->currentText(), Qt::EditRole);
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        spin->interpretText();
        model->setData(index, QString::number(spin->value()), Qt::EditRole);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, line->text(), Qt::EditRole);
    }
    m_bInCommit = false;
}

bool CGridItemDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (auto* combo = qobject_cast<QComboBox*>(object->property(kListOfEditor).value<QObject*>())) {
        // The window of an in-place list: while it hides, a choice from it ends the edit.
        if (event->type() == QEvent::Hide) {
            combo->setProperty(kListClosing, true);
            QTimer::singleShot(0, combo, [combo] { combo->setProperty(kListClosing, false); });
        }
        return false;
    }
    if (auto* combo = qobject_cast<QComboBox*>(object->property(kComboOfField).value<QObject*>())) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            QTimer::singleShot(0, combo, &QComboBox::showPopup);
            return true;
        }
        return false;
    }
    // Return in a text or number editor ends the edit at once. The item view's own handling ends
    // it only once the event loop comes round again: on a busy machine the keys typed right after
    // the Return (the next cell's value) are often waiting already, and went into this editor.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* editor = qobject_cast<QWidget*>(object);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && editor
            && (qobject_cast<QLineEdit*>(editor) || qobject_cast<QAbstractSpinBox*>(editor))) {
            if (auto* line = qobject_cast<QLineEdit*>(editor); line && !line->hasAcceptableInput()) {
                if (const QValidator* validator = line->validator()) {
                    QString text = line->text();
                    validator->fixup(text);
                    line->setText(text);
                }
                if (!line->hasAcceptableInput())
                    return true; // the text stays to be mended
            }
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void CGridItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

// ---- CGridCtrlExt ----

CGridCtrlExt::CGridCtrlExt(int gridId, QWidget* parent)
    : QTableView(parent), m_pModel(new CGridModel(gridId, this)), m_pDelegate(new CGridItemDelegate(this))
{
    setModel(m_pModel);
    setItemDelegate(m_pDelegate);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    connect(m_pModel, &CGridModel::columnLayoutChanged, this, &CGridCtrlExt::ApplyColumnLayout);
}

CGridCtrlExt::~CGridCtrlExt() = default;

void CGridCtrlExt::ApplyColumnLayout()
{
    for (int c = 0; c < m_pModel->GetColumnCount(); ++c)
        setColumnWidth(c, m_pModel->GetColumnWidth(c));
}

GridCellPos CGridCtrlExt::GetNextCell(int row, int column, GridKey key) const
{
    return GetNextGridCell(
        m_pModel->GetRowCount(), m_pModel->GetColumnCount(),
        [this](int r, int c) { return bool(m_pModel->flags(m_pModel->index(r, c)) & Qt::ItemIsEditable); }, row,
        column, key);
}

void CGridCtrlExt::SetBackgroundBrush(const QBrush& brush)
{
    m_brBackground = brush;
    viewport()->update();
}

void CGridCtrlExt::ClearBackgroundBrush()
{
    m_brBackground.reset();
    viewport()->update();
}

void CGridCtrlExt::SetCurrentCell(int row, int column) { setCurrentIndex(m_pModel->index(row, column)); }

GridCellPos CGridCtrlExt::GetCurrentCell() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? GridCellPos{current.row(), current.column()} : GridCellPos{-1, -1};
}

void CGridCtrlExt::GetSelectedRowSet(const CGridCtrlExt& grid, std::set<int>& rows)
{
    for (const QModelIndex& index : grid.selectionModel()->selectedIndexes())
        rows.insert(index.row());
}

void CGridCtrlExt::RemoveRows(CGridCtrlExt& grid, const std::set<int>& rows, bool redraw)
{
    grid.m_pModel->RemoveRows(rows);
    if (redraw)
        grid.viewport()->update();
}

void CGridCtrlExt::OnInPlaceListClosed()
{
    if (m_pRepaintHost)
        m_pRepaintHost->update();
}

void CGridCtrlExt::MoveTo(GridCellPos pos)
{
    const QModelIndex target = m_pModel->index(pos.row, pos.column);
    if (target.isValid())
        setCurrentIndex(target);
}

QModelIndex CGridCtrlExt::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    GridKey key = GridKey::Other;
    switch (cursorAction) {
    case MoveNext: key = GridKey::Tab; break;
    case MoveRight: key = GridKey::Right; break;
    case MoveLeft: key = GridKey::Left; break;
    case MoveUp: key = GridKey::Up; break;
    case MoveDown: key = GridKey::Down; break;
    default: return QTableView::moveCursor(cursorAction, modifiers);
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return QTableView::moveCursor(cursorAction, modifiers);
    const GridCellPos next = GetNextCell(current.row(), current.column(), key);
    return m_pModel->index(next.row, next.column);
}

void CGridCtrlExt::keyPressEvent(QKeyEvent* event)
{
    if (!IsEditing() && currentIndex().isValid() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        std::optional<GridKey> key;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            key = GridKey::Enter;
        else if (event->key() == Qt::Key_Space)
            key = GridKey::Space;
        if (key) {
            MoveTo(GetNextCell(currentIndex().row(), currentIndex().column(), *key));
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void CGridCtrlExt::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in an in-place editor ends the edit and goes on to the next editable cell.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    QTableView::closeEditor(editor, hint);
    const QModelIndex current = currentIndex();
    if (enter && current.isValid())
        MoveTo(GetNextCell(current.row(), current.column(), GridKey::Enter));
}

bool CGridCtrlExt::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A click on the current cell opens its editor at once, when the release has been handled
    // (the item view ends its own state there). The item view would wait a double-click interval
    // first and, while it waits, open no editor for a key: what a designer types right after the
    // click went to the cell search instead (which moved the current cell), and the late editor
    // opened on whatever cell was current by then. The second press of a double click lands in
    // the open editor, where an option list drops (see CGridItemDelegate::createEditor).
    if (trigger == SelectedClicked) {
        if (!(editTriggers() & SelectedClicked) || !(m_pModel->flags(index) & Qt::ItemIsEditable))
            return false;
        m_clickedForEdit = index;
        return true;
    }
    const bool editing = QTableView::edit(index, trigger, event);
    // A double click on a cell with a list drops the list, once the click has ended.
    if (editing && trigger == DoubleClicked)
        if (auto* combo = qobject_cast<QComboBox*>(m_pDelegate->LastEditor()))
            QTimer::singleShot(0, combo, &QComboBox::showPopup);
    return editing;
}

void CGridCtrlExt::mouseReleaseEvent(QMouseEvent* event)
{
    m_clickedForEdit = QPersistentModelIndex();
    QTableView::mouseReleaseEvent(event);
    const QPersistentModelIndex clicked = std::exchange(m_clickedForEdit, QPersistentModelIndex());
    if (clicked.isValid() && clicked == currentIndex())
        edit(clicked, AllEditTriggers, nullptr);
}

void CGridCtrlExt::keyboardSearch(const QString&)
{
    // Typed text is a cell's value, never a search: a key the current cell cannot take must not
    // move the current cell to another one.
}

void CGridCtrlExt::paintEvent(QPaintEvent* event)
{
    if (m_brBackground) {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), *m_brBackground);
    }
    QTableView::paintEvent(event);
}

// ---- CTipGridCtrl ----

namespace {

// The tip lies over the cell it names, so the mouse that reaches it is meant for what lies
// under it. It asks the window system to let input through, but on X11 that is lost each time
// the tip shows, so what it gets anyway it hides for and hands on. The pointer that the tip
// takes from its grid (the grid is told it left) keeps the tip up while it rests on the tip;
// once it leaves the tip for anything but its grid, the tip goes.
class CCellTip : public QLabel
{
public:
    explicit CCellTip(QWidget* owner)
        : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput)
    {
    }

    // The pointer rests on the shown tip.
    bool HoldsPointer() const { return isVisible() && geometry().contains(QCursor::pos()); }

protected:
    void leaveEvent(QEvent* event) override
    {
        // Back on its grid the pointer's next move decides what the grid shows.
        const QWidget* owner = parentWidget();
        if (!owner || !owner->isVisible() || !QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size()).contains(QCursor::pos()))
            hide();
        QLabel::leaveEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override { HandOn(*event); }
    void mouseReleaseEvent(QMouseEvent* event) override { HandOn(*event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { HandOn(*event); }
    void mouseMoveEvent(QMouseEvent* event) override { HandOn(*event); }
    void wheelEvent(QWheelEvent* event) override
    {
        if (QWidget* under = Uncover(event->globalPosition())) {
            QWheelEvent copy(under->mapFromGlobal(event->globalPosition()), event->globalPosition(), event->pixelDelta(),
                             event->angleDelta(), event->buttons(), event->modifiers(), event->phase(), event->inverted());
            QApplication::sendEvent(under, &copy);
        }
    }

private:
    // Hides the tip; the widget under it at that place, if any.
    QWidget* Uncover(const QPointF& global)
    {
        hide();
        QWidget* under = QApplication::widgetAt(global.toPoint());
        return under == this ? nullptr : under;
    }

    void HandOn(const QMouseEvent& event)
    {
        QWidget* under = Uncover(event.globalPosition());
        if (!under)
            return;
        // A click gives the focus as the window system's own would.
        if (event.type() == QEvent::MouseButtonPress)
            for (QWidget* w = under; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
                const QWidget* focus = w->focusProxy() ? w->focusProxy() : w;
                if (w->isEnabled() && (focus->focusPolicy() & Qt::ClickFocus)) {
                    w->setFocus(Qt::MouseFocusReason);
                    break;
                }
            }
        QMouseEvent copy(event.type(), under->mapFromGlobal(event.globalPosition()), event.globalPosition(), event.button(),
                         event.buttons(), event.modifiers());
        QApplication::sendEvent(under, &copy);
    }
};

} // namespace

CTipGridCtrl::CTipGridCtrl(int gridId, QWidget* parent) : CGridCtrlExt(gridId, parent), m_pTip(new CCellTip(this))
{
    setMouseTracking(true);
    verticalHeader()->setMouseTracking(true);
    verticalHeader()->viewport()->installEventFilter(this);
    m_pTip->setAttribute(Qt::WA_ShowWithoutActivating);
    m_pTip->setForegroundRole(QPalette::ToolTipText);
    m_pTip->setBackgroundRole(QPalette::ToolTipBase);
    m_pTip->setAutoFillBackground(true);
    m_pTip->setFrameShape(QFrame::Box);
    m_pTip->setMargin(1);
}

CTipGridCtrl::~CTipGridCtrl() { delete m_pTip; }

bool CTipGridCtrl::IsToolTipVisible() const { return m_pTip->isVisible(); }

QString CTipGridCtrl::GetToolTipText() const { return m_pTip->isVisible() ? m_pTip->text() : QString(); }

void CTipGridCtrl::TrackToolTip(const QPoint& point)
{
    if (IsEditing() || QApplication::activePopupWidget())
        return;
    const QPoint global = mapToGlobal(point);
    if (m_pTip->isVisible() && m_pTip->geometry().contains(global))
        return;

    QHeaderView* rows = verticalHeader();
    if (rows->isVisible() && rows->geometry().contains(point)) {
        const int row = rows->logicalIndexAt(rows->viewport()->mapFrom(this, point));
        if (row < 0)
            return HideTip();
        const QString text = GetGridModel()->headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
        const QRect section(rows->viewport()->mapToGlobal(QPoint(0, rows->sectionViewportPosition(row))),
                            QSize(rows->viewport()->width(), rows->sectionSize(row)));
        return text.isEmpty() ? HideTip() : ShowTip(text, section);
    }

    const QPoint inViewport = viewport()->mapFrom(this, point);
    const QModelIndex index = viewport()->rect().contains(inViewport) ? indexAt(inViewport) : QModelIndex();
    if (!index.isValid())
        return HideTip();
    const QString text = index.data(CGridModel::TooltipRole).toString();
    if (text.isEmpty())
        return HideTip();
    const QRect cell = visualRect(index);
    ShowTip(text, QRect(viewport()->mapToGlobal(cell.topLeft()), cell.size()));
}

void CTipGridCtrl::ShowTip(const QString& text, const QRect& globalRect)
{
    m_pTip->setFont(font());
    m_pTip->setText(text);
    const QSize hint = m_pTip->sizeHint();
    m_pTip->setGeometry(QRect(globalRect.topLeft(),
                              QSize(std::max(hint.width(), globalRect.width()), std::max(hint.height(), globalRect.height()))));
    m_pTip->show();
}

void CTipGridCtrl::HideTip() { m_pTip->hide(); }

bool CTipGridCtrl::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        TrackToolTip(viewport()->mapTo(this, move->position().toPoint()));
        break;
    }
    case QEvent::Leave:
        // A tip shown under the pointer takes it from the grid: it stays up while it holds it.
        if (!static_cast<CCellTip*>(m_pTip)->HoldsPointer())
            HideTip();
        break;
    case QEvent::ToolTip: return true; // the grid shows its own tips
    default: break;
    }
    return CGridCtrlExt::viewportEvent(event);
}

bool CTipGridCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == verticalHeader()->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            TrackToolTip(verticalHeader()->viewport()->mapTo(this, move->position().toPoint()));
        } else if (event->type() == QEvent::Leave && !static_cast<CCellTip*>(m_pTip)->HoldsPointer()) {
            HideTip();
        }
    }
    return CGridCtrlExt::eventFilter(watched, event);
}

bool CTipGridCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = CGridCtrlExt::edit(index, trigger, event);
    if (editing)
        HideTip();
    return editing;
}

void CTipGridCtrl::hideEvent(QHideEvent* event)
{
    HideTip();
    CGridCtrlExt::hideEvent(event);
}

// ---- tool bars ----

void SetToolbarButtonsVisible(QToolBar* toolBar, UINT firstId, UINT lastId, bool visible)
{
    if (!toolBar)
        return;
    for (QAction* action : toolBar->actions()) {
        bool ok = false;
        const UINT id = action->data().toUInt(&ok);
        if (ok && id >= firstId && id <= lastId)
            action->setVisible(visible);
    }
}
