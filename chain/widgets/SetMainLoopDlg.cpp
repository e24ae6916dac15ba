/*
 * Edits a pattern's loop table in a grid whose values are a view of m_editor. A typed cell travels
 * from the grid model through OnCellEdited into m_editor; the commands that change rows work on
 * m_editor first and then let FillGrid copy the table back. m_bFilling keeps that copy from being
 * taken for typing. OnOK validates the table and then either hands it to m_save or offers
 * automatic correction. Closing the window only hides it, so the object and its table live on.
 */
#include "chain/widgets/SetMainLoopDlg.h"

#include "common/GridItems.h"
#include "common/GridModel.h"
#include "common/StringTable.h"
#include "common/widgets/GridCtrlExt.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kIdsOk = 1;
constexpr UINT kIdsQuit = 2;
constexpr UINT kIdsPatternHeight = 568;
constexpr UINT kIdsStart = 660;
constexpr UINT kIdsEnd = 661;
constexpr UINT kIdsCount = 662;
constexpr UINT kIdsTitle = 663;
constexpr UINT kIdsAskAutoCorrect = 804;
constexpr UINT kIdsFirstCommand = 47801; // insert, delete, copy, paste, select all, clear

constexpr int kNumberWidth = 35;
constexpr int kGridWidth = 420;

// Indexes m_pCommands. The order must match the handlers, names and fallbacks arrays and the run
// of string ids from kIdsFirstCommand: kPaste is 3, so its caption has id 47801 + 3 = 47804.
enum Command
{
    kInsert,
    kDelete,
    kCopy,
    kPaste,
    kSelectAll,
    kClear,
};

QString Title()
{
    return LoadResString(kIdsTitle, QStringLiteral("Pattern Loop Data"));
}

} // namespace

CSetMainLoop::CSetMainLoop(QWidget* parent) : CDialogEx(parent)
{
    setObjectName(QStringLiteral("CSetMainLoop"));
    setModal(false);
    m_pHeight = new QLabel(this);
    m_pHeight->setObjectName(QStringLiteral("patternHeight"));
    m_pGrid = new CGridCtrlExt(gridid::kMainLoop, this);
    m_pGrid->setObjectName(QStringLiteral("loopGrid"));
    m_pGrid->verticalHeader()->hide();
    m_pGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_pGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The frame is drawn inside the widget's width, so both of its sides are added to keep the
    // full 420 pixels for the columns.
    m_pGrid->setMinimumWidth(kGridWidth + 2 * m_pGrid->frameWidth());
    connect(m_pGrid, &QWidget::customContextMenuRequested, this, &CSetMainLoop::ShowContextMenu);
    connect(m_pGrid->GetGridModel(), &CGridModel::cellEdited, this, &CSetMainLoop::OnCellEdited);
    // Insert, delete, copy and paste act on the current cell's row, so their enabled state follows
    // each change of the current cell.
    connect(m_pGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateCommandStates(); });

    auto* commands = new QHBoxLayout;
    const std::function<void()> handlers[6] = {[this] { OnInsert(); }, [this] { OnDelete(); }, [this] { OnCopy(); },
                                               [this] { OnPaste(); },  [this] { OnSelectAll(); }, [this] { OnClear(); }};
    static const char* const names[6] = {"insert", "delete", "copy", "paste", "selectAll", "clear"};
    for (int i = 0; i < 6; ++i) {
        m_pCommands[i] = new QPushButton(this);
        m_pCommands[i]->setObjectName(QLatin1String(names[i]));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press a row command such as delete.
        m_pCommands[i]->setAutoDefault(false);
        connect(m_pCommands[i], &QPushButton::clicked, this, handlers[i]);
        commands->addWidget(m_pCommands[i]);
    }
    // Select all is reached through the commands only.
    m_pCommands[kSelectAll]->hide();

    m_pOk = new QPushButton(this);
    m_pOk->setObjectName(QStringLiteral("ok"));
    m_pCancel = new QPushButton(this);
    m_pCancel->setObjectName(QStringLiteral("cancel"));
    connect(m_pOk, &QPushButton::clicked, this, &CSetMainLoop::OnOK);
    // Hides without calling m_save; what was edited stays in m_editor.
    connect(m_pCancel, &QPushButton::clicked, this, &QWidget::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pHeight);
    layout->addWidget(m_pGrid, 1);
    layout->addLayout(commands);
    layout->addLayout(buttons);

    CGridModel* model = m_pGrid->GetGridModel();
    model->AddColumn(QStringLiteral("NO."), kNumberWidth, Qt::AlignCenter);
    // Integer division gives (420 - 35) / 3 = 128, so the four columns take 35 + 3 * 128 = 419
    // pixels and stay within kGridWidth.
    const int width = (kGridWidth - kNumberWidth) / 3;
    for (int i = 0; i < 3; ++i)
        model->AddColumn(QString(), width, Qt::AlignRight | Qt::AlignVCenter);
    for (int c = 1; c <= 3; ++c)
        model->SetHeaderAlign(c, Qt::AlignCenter);
    // The rows are created once and stay; later fills only change their values. They are added
    // after the command buttons exist, because a change of the current cell runs
    // UpdateCommandStates, which uses those buttons. The number cell is neither editable nor
    // enabled, which leaves the three loop columns for typing.
    for (int row = 0; row < kMainLoopLiveEntries; ++row) {
        auto number = std::make_unique<CGridItem>(QVariant(row + 1));
        number->SetBackgroundColor(kHeadingCellColour);
        number->AllowEdit(false);
        number->Enable(false);
        model->AddRow(CGridModel::Row(std::move(number), std::make_unique<CMainLoopItem>(0), std::make_unique<CMainLoopItem>(0),
                                      std::make_unique<CMainLoopItem>(0)));
    }
    // The ten rows are always in view.
    m_pGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the scroll bars off, a lower grid would cut off rows without a hint that they exist.
    // The height is therefore the header, the rows at their default height, both frame edges and 8
    // spare pixels.
    m_pGrid->setMinimumHeight(m_pGrid->horizontalHeader()->sizeHint().height() +
                              kMainLoopLiveEntries * m_pGrid->verticalHeader()->defaultSectionSize() + 2 * m_pGrid->frameWidth() + 8);
    UpdateTexts();
    UpdateColumnNames();
    FillGrid();
}

CSetMainLoop::~CSetMainLoop() = default;

// Returns the editor's own verdict on the load. The height text and the grid are refreshed
// whatever that verdict is, so the window shows what m_editor holds now.
bool CSetMainLoop::LoadTable(const MainLoopEntry* entries, int entryCount, int height)
{
    const bool copied = m_editor.Load(entries, entryCount, height);
    UpdateTexts();
    FillGrid();
    return copied;
}

void CSetMainLoop::ClearTable()
{
    m_editor.Clear();
    UpdateTexts();
    FillGrid();
}

void CSetMainLoop::UpdateTexts()
{
    setWindowTitle(Title());
    m_pOk->setText(LoadResString(kIdsOk, QStringLiteral("OK")));
    m_pCancel->setText(LoadResString(kIdsQuit, QStringLiteral("Quit")));
    m_pHeight->setText(LoadResString(kIdsPatternHeight, QStringLiteral("Height")) +
                       QString::asprintf(":%d", m_editor.PatternHeight()));
    static const char* const fallbacks[6] = {"Insert", "Delete", "Copy", "Paste", "Select All", "Clear"};
    for (int i = 0; i < 6; ++i)
        m_pCommands[i]->setText(LoadResString(kIdsFirstCommand + UINT(i), QLatin1String(fallbacks[i])));
}

void CSetMainLoop::UpdateColumnNames()
{
    CGridModel* model = m_pGrid->GetGridModel();
    model->SetColumnTitle(kLoopColumnStart, LoadResString(kIdsStart, QStringLiteral("Start")));
    model->SetColumnTitle(kLoopColumnEnd, LoadResString(kIdsEnd, QStringLiteral("End")));
    model->SetColumnTitle(kLoopColumnCount, LoadResString(kIdsCount, QStringLiteral("Courses")));
}

// The flag is up while values are written, so a cellEdited signal raised by SetValue is dropped in
// OnCellEdited instead of being stored and reported as an edit. The command states come last
// because clear depends on the values just loaded.
void CSetMainLoop::FillGrid()
{
    m_bFilling = true;
    CGridModel* model = m_pGrid->GetGridModel();
    for (int row = 0; row < kMainLoopLiveEntries; ++row)
        for (int column = kLoopColumnStart; column <= kLoopColumnCount; ++column)
            model->SetValue(row, column, QVariant::fromValue<ushort>(m_editor.Value(row, column)));
    m_bFilling = false;
    UpdateCommandStates();
}

// Gives the row of the current cell, or -1 when there is no current cell or it lies outside the
// live entries. Callers that change the table stop on -1.
int CSetMainLoop::SelectedRow() const
{
    const GridCellPos cell = m_pGrid->GetCurrentCell();
    if (!m_pGrid->currentIndex().isValid() || cell.row < 0 || cell.row >= kMainLoopLiveEntries)
        return -1;
    return cell.row;
}

void CSetMainLoop::UpdateCommandStates()
{
    const bool selected = SelectedRow() >= 0;
    for (Command c : {kInsert, kDelete, kCopy, kPaste})
        m_pCommands[c]->setEnabled(selected);
    // Clear works on the whole table, so it depends on the table having values and not on a
    // selected row.
    m_pCommands[kClear]->setEnabled(m_editor.HasValues());
}

void CSetMainLoop::OnCellEdited(int row, int column)
{
    if (m_bFilling)
        return;
    // Larger numbers are capped before the cast to WORD, which would otherwise keep the low 16
    // bits: 70000 becomes 65535, not 4464.
    const uint value = m_pGrid->GetGridModel()->GetValue(row, column).toUInt();
    // When the editor reports false, the edited handler is not called and the command states stay
    // as they are.
    if (!m_editor.SetValue(row, column, static_cast<WORD>(std::min<uint>(value, 0xFFFF))))
        return;
    UpdateCommandStates();
    if (m_edited)
        m_edited();
}

void CSetMainLoop::OnInsert()
{
    m_pGrid->setFocus();
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_editor.InsertRow(row);
    FillGrid();
}

void CSetMainLoop::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_editor.RemoveRow(row);
    FillGrid();
}

void CSetMainLoop::OnCopy()
{
    m_editor.CopyRow(SelectedRow());
}

void CSetMainLoop::OnPaste()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_editor.PasteRow(row);
    FillGrid();
}

void CSetMainLoop::OnSelectAll()
{
    m_pGrid->selectAll();
}

void CSetMainLoop::OnClear()
{
    m_editor.ClearTable();
    FillGrid();
}

void CSetMainLoop::OnOK()
{
    QString faults;
    // A valid table closes the dialog only when a handler is set and returns 0. After any other
    // result the window stays open with its edits.
    if (m_editor.Validate(faults, CurrentStringTable())) {
        // The dialog closes only when the table reached the pattern.
        if (m_save && m_save(m_editor.Table()) == 0)
            hide();
        return;
    }
    const QString text = faults + QLatin1Char('\n') +
                         LoadResString(kIdsAskAutoCorrect, QStringLiteral("Do you want to auto correct errors?"));
    if (HosMessageBox(text, Title(), MB_YESNO | MB_ICONERROR) != IDYES)
        return;
    // Correction changes the table and the grid but saves nothing: the user sees the result and
    // presses OK again, which validates it anew.
    m_editor.AutoCorrect();
    FillGrid();
}

// Offers a picked pattern row to the editor together with the current cell, or -1 for row and
// column when no cell is current. The grid is refilled even after a refusal; a message id then
// leads to the message box and an early return, without calling the edited handler.
int CSetMainLoop::AddMainLoopSetting(int patternRow)
{
    const GridCellPos cell = m_pGrid->GetCurrentCell();
    const bool selected = m_pGrid->currentIndex().isValid();
    const MainLoopPick pick = m_editor.PickRow(selected ? cell.row : -1, selected ? cell.column : -1, patternRow);
    FillGrid();
    if (pick.messageId) {
        HosMessageBox(LoadResString(pick.messageId), Title(), MB_OK | MB_ICONERROR);
        return pick.result;
    }
    // The editor names the cell that the next pick should go to; a negative row leaves the current
    // cell where it is.
    if (pick.nextRow >= 0)
        m_pGrid->SetCurrentCell(pick.nextRow, pick.nextColumn);
    if (m_edited)
        m_edited();
    return pick.result;
}

// Each entry copies caption and enabled state from its button and triggers that button's click, so
// menu and buttons run the same handlers. The menu can live on the stack because exec returns only
// after it has closed.
void CSetMainLoop::ShowContextMenu(const QPoint& pos)
{
    if (!m_pGrid->rect().contains(pos))
        return;
    QMenu menu(this);
    for (Command c : {kInsert, kDelete, kCopy, kPaste, kClear}) {
        QAction* action = menu.addAction(m_pCommands[c]->text());
        action->setEnabled(m_pCommands[c]->isEnabled());
        connect(action, &QAction::triggered, m_pCommands[c], &QPushButton::click);
    }
    menu.exec(m_pGrid->viewport()->mapToGlobal(pos));
}

void CSetMainLoop::showEvent(QShowEvent* event)
{
    // Texts and column names are looked up again at every show, so strings that changed while the
    // window was hidden are picked up.
    UpdateTexts();
    UpdateColumnNames();
    FillGrid();
    CDialogEx::showEvent(event);
}

void CSetMainLoop::hideEvent(QHideEvent* event)
{
    CDialogEx::hideEvent(event);
    // Spontaneous hide events come from the window system, for example on minimising. They are
    // left out, so the signal tells only of a hide made by the program.
    if (!event->spontaneous())
        emit dialogHidden();
}

void CSetMainLoop::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps Qt from carrying out the close itself; hide() then takes the same
    // way as cancel and leads to dialogHidden through hideEvent.
    event->ignore();
    hide();
}
