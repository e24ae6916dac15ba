/*
 * Builds the editor window around one session and moves data between that session and the four tab
 * pages. Control runs through a small set of steps: CommitPage pushes a page's edits into the
 * session, RefreshPage pulls session values back onto the page, and every file action is built
 * from these two plus the session's Load and Save. m_nCurrentPage names the page whose edits are
 * still only on screen, so it may move on only after that page has committed. Opening another file
 * and closing the window both pass through CanClose first, and closing can in turn run SaveFile.
 */
#include "dialogs/widgets/MacDlg.h"

#include "chain/widgets/ResetChainDlg.h"
#include "common/SaveOutcome.h"
#include "common/StringTable.h"
#include "dialogs/widgets/MacPages.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr UINT IDS_MACHINE_FILE = 605;
constexpr UINT IDS_ASK_SAVE = 734;
constexpr UINT IDS_REPLACE_FILE = 801;
// The four menu texts have consecutive ids, so the constructor reaches them by index: Save As,
// index 3, is 48773.
constexpr UINT IDS_MENU_FIRST = 48770; // New, Open, Save, Save As...

QString Caption() { return LoadResString(IDS_MACHINE_FILE, QStringLiteral("Machine file")); }

} // namespace

// The session is built from m_setup and not from the parameter, which has already been moved from.
// This relies on m_setup being declared before m_session in the class, because members are
// initialised in declaration order.
CMacDlg::CMacDlg(MacEditorSetup setup, QWidget* parent)
    : CDialogEx(parent)
    , m_setup(std::move(setup))
    , m_session(m_setup.editionClient, m_setup.clientIndex, m_setup.machineType, m_setup.keys)
{
    setObjectName(QStringLiteral("CMacDlg"));
    auto* layout = new QVBoxLayout(this);
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MacMenu"));
    static const char* const fallbacks[4] = {"New", "Open", "Save", "Save As..."};
    for (int i = 0; i < 4; ++i)
        m_actions[std::size_t(i)] = m_menu->addAction(LoadResString(IDS_MENU_FIRST + UINT(i), QString::fromLatin1(fallbacks[i])));
    // A new parameter set is what the editor starts with; there is nothing else New could do.
    m_actions[0]->setEnabled(false);
    connect(m_actions[1], &QAction::triggered, this, &CMacDlg::OnFileOpen);
    connect(m_actions[2], &QAction::triggered, this, &CMacDlg::OnFileSave);
    connect(m_actions[3], &QAction::triggered, this, &CMacDlg::OnFileSaveAs);
    layout->setMenuBar(m_menu);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("MacTabs"));
    // The pages are created without a parent; addTab below hands them to the tab widget, which
    // then owns them. The three Mac pages are given the same session object, so they all work on
    // one set of data.
    m_typePage = new CMacTypeDlg(m_session, m_setup.machineType);
    m_rubberPage = new CMacRubberDlg(m_session);
    m_valvePage = new CMacValveDlg(m_session, m_setup.valveNames, m_setup.slotNames);
    // The chain page works on the editor's machine, valves and right.
    ChainEditorSetup chain = m_setup.chain;
    chain.machineType = m_setup.machineType;
    chain.valveNames = m_setup.valveNames;
    // Either source is enough: a chain setup that is already advanced stays so even without the
    // access right.
    chain.advanced = chain.advanced || m_setup.accessGranted;
    m_chainPage = new CResetChainDlg(std::move(chain));
    m_tabs->addTab(m_typePage, LoadResString(621, QStringLiteral("Machine")));
    m_tabs->addTab(m_rubberPage, LoadResString(622, QStringLiteral("Rubber")));
    m_tabs->addTab(m_valvePage, LoadResString(623, QStringLiteral("Valves")));
    m_tabs->addTab(m_chainPage, LoadResString(596, QStringLiteral("Reset chain")));
    layout->addWidget(m_tabs);
    // Connected only after the tabs were added, because adding the first tab already emits
    // currentChanged.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CMacDlg::OnTabChanged);
    // A new needle count also alters what the chain page has to show, so that page is reloaded at
    // once and not only when its tab is next opened.
    m_typePage->SetNeedlesChangedHandler([this] { m_chainPage->SetSection(m_session.ChainSection(), m_session.TotalNeedles()); });

    // The pages are filled here because OnTabChanged refreshes a page only when the user switches
    // to it; the first page shown gets no such call.
    m_typePage->Refresh();
    m_rubberPage->Refresh();
    m_valvePage->Refresh();
    m_chainPage->SetSection(m_session.ChainSection(), m_session.TotalNeedles());
    UpdateTitle();
}

CMacDlg::~CMacDlg() = default;

bool CMacDlg::CanOpen() const
{
    return m_setup.accessGranted && m_setup.clientIndex >= 0;
}

int CMacDlg::DoModal()
{
    // The -1 cannot be confused with a dialog result, since QDialog uses 0 for Rejected and 1 for
    // Accepted.
    if (!CanOpen())
        return -1;
    return exec();
}

bool CMacDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_tabs->setCurrentIndex(kMachinePage);
    m_typePage->setFocus(Qt::OtherFocusReason);
    return true;
}

void CMacDlg::CreateAccelerators()
{
    AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OnFileOpen(); });
    AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { OnFileSave(); });
    AddAccelerator(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { OnFileSaveAs(); });
}

bool CMacDlg::CommitPage(int page)
{
    switch (page) {
    case kMachinePage: return m_typePage->Commit();
    case kRubberPage: return m_rubberPage->Commit();
    case kValvePage: return m_valvePage->Commit();
    // The order matters: the page first finishes its own open edits, and only if it accepts them
    // is its section read and offered to the session. Either step can refuse.
    case kChainPage: return m_chainPage->CommitCurrentEdits() && m_session.SetChainSection(m_chainPage->Section());
    default: return true;
    }
}

bool CMacDlg::CommitCurrentPage()
{
    return CommitPage(m_nCurrentPage);
}

// Overwrites what the page shows with the session's values, so edits on it that were not committed
// are lost. Call it after a commit or a load.
void CMacDlg::RefreshPage(int page)
{
    switch (page) {
    case kMachinePage: m_typePage->Refresh(); break;
    case kRubberPage: m_rubberPage->Refresh(); break;
    case kValvePage: m_valvePage->Refresh(); break;
    case kChainPage: m_chainPage->SetSection(m_session.ChainSection(), m_session.TotalNeedles()); break;
    default: break;
    }
}

void CMacDlg::OnTabChanged(int index)
{
    // The tab widget has already switched when this runs, so m_nCurrentPage still names the page
    // being left. The flag keeps a second change, arriving while a page shows a message, from
    // starting another commit.
    if (m_bSwitching || index == m_nCurrentPage)
        return;
    m_bSwitching = true;
    if (!CommitPage(m_nCurrentPage)) {
        // The page showed why; it stays.
        const QSignalBlocker blocker(m_tabs);
        // With the signals blocked, going back to the old tab does not come in here again as a new
        // switch.
        m_tabs->setCurrentIndex(m_nCurrentPage);
        m_bSwitching = false;
        return;
    }
    m_nCurrentPage = index;
    RefreshPage(index);
    m_bSwitching = false;
}

void CMacDlg::UpdateTitle()
{
    const QString title = m_session.Title();
    if (!title.isEmpty())
        setWindowTitle(title);
}

QString CMacDlg::ChooseFile(bool save, const QString& suggested)
{
    // A chooser that was set replaces the whole dialog, including the question about replacing an
    // existing file.
    if (m_chooser)
        return m_chooser(save, suggested);
    const QString filter = QStringLiteral("%1(*.MAC *.mac)").arg(Caption());
    QFileDialog dialog(this, QString(), QString(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("MAC"));
    // The name finally written carries the .MAC extension; that file is asked about instead of
    // the name typed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!suggested.isEmpty()) {
        dialog.setDirectory(QFileInfo(suggested).absolutePath());
        dialog.selectFile(QFileInfo(suggested).fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dialog.selectedFiles().constFirst();
    const QString target = WithMacExtension(chosen);
    if (save && QFileInfo::exists(target) &&
        HosMessageBox(QDir::toNativeSeparators(target) + QLatin1Char('\n')
                          + LoadResString(IDS_REPLACE_FILE, QStringLiteral("The file exists. Replace it?")),
                      Caption(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return QString();
    return chosen;
}

bool CMacDlg::LoadFile(const QString& path)
{
    // On failure the function returns before any refresh, so page and title stay as they were. On
    // success only the visible page is refreshed; the others reload when their tab is opened.
    const MacFileResult result = m_session.Load(path);
    if (!result.ok) {
        if (!result.message.isEmpty())
            HosMessageBox(result.message, Caption(), MB_OK | MB_ICONWARNING);
        return false;
    }
    RefreshPage(m_nCurrentPage);
    UpdateTitle();
    return true;
}

void CMacDlg::OnFileOpen()
{
    // Edits not saved yet are not dropped for another file without the question a close asks.
    if (!CanClose())
        return;
    const QString path = ChooseFile(false, m_session.Path());
    if (!path.isEmpty())
        LoadFile(path);
}

bool CMacDlg::SaveFile(const QString& path)
{
    // What is on screen is what gets written: a page that refuses its edits stops the save.
    if (!CommitCurrentPage())
        return false;
    QString target = path;
    // Asks for a name in two cases: no path at all, as with Save As or a set that has no file yet,
    // and a path whose file no longer exists. In the second case the old path is offered as the
    // suggestion.
    if (target.isEmpty() || !QFileInfo::exists(WithMacExtension(target))) {
        target = ChooseFile(true, target.isEmpty() ? m_session.Path() : target);
        if (target.isEmpty())
            return false;
    }
    const MacFileResult result = m_session.Save(target);
    if (!result.ok) {
        if (!result.message.isEmpty())
            HosMessageBox(result.message, Caption(), result.messageId == 187 ? MB_OK | MB_ICONERROR : MB_OK | MB_ICONWARNING);
        return false;
    }
    UpdateTitle();
    // A file in place whose folder could not be flushed is saved, with a warning.
    HosMessageBox(result.message, Caption(),
                  MB_OK | (result.messageId == kIdsFolderNotFlushed ? MB_ICONWARNING : MB_ICONINFORMATION));
    return true;
}

void CMacDlg::OnFileSave()
{
    SaveFile(m_session.Path());
}

void CMacDlg::OnFileSaveAs()
{
    SaveFile(QString());
}

bool CMacDlg::CanClose()
{
    // A page that refuses its edits has shown why; it does not keep the editor open: the
    // question below is asked instead, and No leaves without them.
    const bool committed = CommitCurrentPage();
    if (committed && !m_session.CloseNeedsQuestion())
        return true;
    switch (HosMessageBox(LoadResString(IDS_ASK_SAVE), Caption(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // Only a save that succeeded lets the editor close: a refused or failed save, or a
        // cancelled file choice, keeps every edit on screen.
        return SaveFile(m_session.Path());
    case IDNO:
        return true;
    // Cancel, or any other answer, counts as staying.
    default:
        return false;
    }
}

void CMacDlg::closeEvent(QCloseEvent* event)
{
    // The event is ignored so that Qt does not close the window by itself; done() ends the modal
    // loop once CanClose agrees. Closing this way gives Rejected even after a successful save.
    event->ignore();
    if (CanClose())
        done(QDialog::Rejected);
}
