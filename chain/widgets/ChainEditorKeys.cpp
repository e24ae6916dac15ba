// The chain editor's keys and clipboard commands, its printout and its reload: Enter never closes
// the editor, Ctrl+A, Ctrl+C and Ctrl+V act on the command-set or valve grid that has the focus,
// parts and rows travel through the system clipboard under their own formats (so that another
// editor, also in another running copy of the program, pastes them), and the print button writes
// the chain as a text file.
#include "chain/ChainPrintout.h"
#include "chain/ChainText.h"
#include "chain/widgets/ChainEditorDlg.h"
#include "chain/widgets/GridClipboard.h"
#include "common/SaveOutcome.h"
#include "common/StringTable.h"
#include "common/widgets/GridCtrlExt.h"
#include "machines/MachineTables.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr UINT IDS_PRINT = 57609;
constexpr UINT IDS_SAVE_FAILED = 187;

QString S(UINT id, const char* fallback) { return LoadResString(id, QString::fromUtf8(fallback)); }

} // namespace

void CControlData::InstallKeyRouting()
{
    for (CTipGridCtrl* grid : m_cmdGrids)
        grid->installEventFilter(this);
    m_valveGrid->installEventFilter(this);
    m_actionEdit->installEventFilter(this);
}

bool CControlData::RouteKey(QObject* watched, QKeyEvent* key)
{
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && watched == m_actionEdit) {
        // The action number is taken as when the edit loses the focus, and stays selected for
        // the next one.
        OnActionEdited();
        m_actionEdit->selectAll();
        return true;
    }
    const int set = m_session.CurrentCommandSet();
    int grid = CChainEditSession::kGridNone;
    if (set >= 0 && set < kCommandSets && watched == m_cmdGrids[std::size_t(set)])
        grid = CChainEditSession::kGridCommandSet;
    else if (watched == m_valveGrid)
        grid = CChainEditSession::kGridValves;
    if (grid == CChainEditSession::kGridNone)
        return false;
    const GridClipCommand command = GridKeyCommand(*key, grid == CChainEditSession::kGridCommandSet);
    if (command == kGridCmdNone)
        return false;
    m_nContextGrid = grid;
    RunGridClipCommand(command);
    return true;
}

void CControlData::CopyRows()
{
    if (m_nContextGrid == CChainEditSession::kGridCommandSet) {
        const int set = m_session.CurrentCommandSet();
        if (set < 0 || set >= kCommandSets)
            return;
        if (const auto rows = m_session.CommandClipRows(set, SelectedGridRows(m_cmdGrids[std::size_t(set)])))
            PutCommandRowsOnClipboard(*rows);
    } else if (m_nContextGrid == CChainEditSession::kGridValves) {
        if (const auto rows = m_session.ValveClipRows(SelectedGridRows(m_valveGrid)))
            PutValveRowsOnClipboard(*rows, m_session.IsHeelAction(m_session.CurrentAction()));
    }
}

void CControlData::PasteRows()
{
    if (m_nContextGrid == CChainEditSession::kGridCommandSet) {
        const int set = m_session.CurrentCommandSet();
        if (set < 0 || set >= kCommandSets)
            return;
        const std::vector<BIT_CMD_UNION> rows = ClipboardCommandRows();
        if (rows.empty())
            return;
        const int count = int(m_session.CommandRows(set).size());
        if (m_session.PasteCommandRowsAsked(set, GridPasteRow(m_cmdGrids[std::size_t(set)], count), rows))
            FillCommandGrid(set);
    } else if (m_nContextGrid == CChainEditSession::kGridValves) {
        std::optional<bool> kind;
        const std::vector<tagValveRowData> rows = ClipboardValveRows(&kind);
        const int count = int(m_session.ValveRows().size());
        // The right is checked before anything else, also with nothing to paste.
        if (m_session.PasteValveRowsAsked(GridPasteRow(m_valveGrid, count), rows, kind))
            FillActionGrids();
    }
}

void CControlData::ClearGrid()
{
    if (!m_session.ClearGridRows(m_nContextGrid))
        return;
    switch (m_nContextGrid) {
    case CChainEditSession::kGridCommandSet: FillCommandGrid(m_session.CurrentCommandSet()); break;
    case CChainEditSession::kGridCircle:
        FillCircleGrid();
        FillActionGrids();
        break;
    default: {
        // The action grids show the rows left, not the action refilled from the chain.
        CTipGridCtrl* grid = m_nContextGrid == CChainEditSession::kGridValves ? m_valveGrid : m_selGrid;
        grid->GetGridModel()->RemoveAll();
        break;
    }
    }
}

void CControlData::SelectAllRows()
{
    CTipGridCtrl* grid = nullptr;
    switch (m_nContextGrid) {
    case CChainEditSession::kGridCommandSet: {
        const int set = m_session.CurrentCommandSet();
        if (set >= 0 && set < kCommandSets)
            grid = m_cmdGrids[std::size_t(set)];
        break;
    }
    case CChainEditSession::kGridCircle: grid = m_circleGrid; break;
    case CChainEditSession::kGridValves: grid = m_valveGrid; break;
    case CChainEditSession::kGridSelectors: grid = m_selGrid; break;
    default: break;
    }
    if (grid)
        grid->selectAll();
}

bool CControlData::RunGridClipItem(QAction* chosen, CTipGridCtrl* grid)
{
    const GridClipCommand command = GridClipCommandOf(chosen);
    if (command == kGridCmdNone)
        return false;
    m_nContextGrid = grid == m_valveGrid ? CChainEditSession::kGridValves : CChainEditSession::kGridCommandSet;
    RunGridClipCommand(command);
    return true;
}

void CControlData::RunGridClipCommand(GridClipCommand command)
{
    switch (command) {
    case kGridCmdCopy: CopyRows(); break;
    case kGridCmdPaste: PasteRows(); break;
    case kGridCmdSelectAll: SelectAllRows(); break;
    case kGridCmdClear: ClearGrid(); break;
    default: break;
    }
}

// --- parts through the clipboard

void CControlData::TakeClipboardPart()
{
    const QMimeData* data = ClipboardData();
    if (!data || !data->hasFormat(PartFormat()))
        return;
    if (const auto part = DecodePart(data->data(PartFormat())))
        m_session.SetClipPart(*part);
}

void CControlData::PutPartOnClipboard()
{
    if (m_session.HasClipPart())
        PutOnClipboard(PartFormat(), EncodePart(m_session.ClipPart()));
}

// --- the look of the part tree

void CControlData::ApplyTreeLook()
{
    // The selected part stays marked in light blue with white text, also while the tree has no
    // focus.
    QPalette palette = m_tree->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, QColor(51, 153, 255));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    m_tree->setPalette(palette);
}

// --- the printout

QPushButton* CControlData::MakePrintButton()
{
    auto* button = new QPushButton(S(IDS_PRINT, "Print"), this);
    button->setObjectName(QStringLiteral("button57609"));
    connect(button, &QPushButton::clicked, this, &CControlData::PrintChain);
    return button;
}

void CControlData::PrintChain()
{
    QString path;
    if (m_choosePrintFile) {
        path = m_choosePrintFile();
    } else {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Text File(*.TXT)"));
        dialog.setDefaultSuffix(QStringLiteral("TXT"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".TXT");
    // What the editor shows is printed; the printout changes nothing in the chain, and rows
    // that cannot be stored yet are printed with the values the chain holds.
    QString error;
    if (!WriteChainPrintout(path, m_session.PrintedChain(), ChainPrintTexts::Load(m_setup.machineType, m_setup.valveNames),
                            m_setup.machineType, &error)) {
        if (TellFolderNotFlushed(path, windowTitle()))
            return;
        QString text = FormatChainText(S(IDS_SAVE_FAILED, "Saving the file %s failed!"), {QDir::toNativeSeparators(path)});
        if (!error.isEmpty())
            text += QLatin1Char('\n') + error;
        HosMessageBox(text, windowTitle(), MB_OK | MB_ICONERROR);
    }
}

// --- reload and reset

void CControlData::ResetEditor()
{
    m_session.ResetEditor(m_setup.patternHeight);
    m_nContextGrid = CChainEditSession::kGridNone;
}

void CControlData::ReloadAll()
{
    if (m_setup.machineType >= 0) {
        m_cmdNames.clear();
        GetCmdNames(m_setup.machineType, m_cmdNames);
    }
    m_features = ChainStringList(CurrentStringTable(), 182);
    m_states = ChainStringList(CurrentStringTable(), 747);
    ResetEditor();
    RefreshAll();
}
