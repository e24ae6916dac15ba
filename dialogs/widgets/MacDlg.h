// The machine parameter file editor: a MAC file of the current machine's maker on four pages
// (machine, rubber, valves, reset chain) under a menu of Open, Save and Save As. Its session is
// the one source of the data; a page hands its edits over when it is left, before a save and
// before the close question, and a page that refuses them keeps the editor where it is. It works
// on files only and changes nothing in the open pattern.
#pragma once

#include "chain/widgets/ChainEditorDlg.h"
#include "common/widgets/DialogEx.h"
#include "patterndata/MacEditSession.h"

#include <QStringList>

#include <functional>
#include <memory>

class CMacRubberDlg;
class CMacTypeDlg;
class CMacValveDlg;
class CResetChainDlg;
class QAction;
class QMenuBar;
class QTabWidget;

struct MacEditorSetup
{
    CClient editionClient;   // the maker whose MAC files are read and written
    int clientIndex = -1;    // the current machine's client profile; -1: none
    int machineType = -1;
    bool accessGranted = false; // an access code of the machine's client was accepted
    QStringList valveNames;  // numbered: "n" or "n:name"
    QStringList slotNames;   // the colour slots of the machine type
    ChainEditorSetup chain;  // the reset chain page; its machine type and valve names are the ones
                             // above, and the access right above makes it advanced
    fileimage::KeyGenerator keys; // empty: fresh random keys
};

class CMacDlg : public CDialogEx
{
    Q_OBJECT
public:
    enum Page { kMachinePage, kRubberPage, kValvePage, kChainPage };

    explicit CMacDlg(MacEditorSetup setup, QWidget* parent = nullptr);
    ~CMacDlg() override;

    // Whether the editor may come up: an accepted access code of an existing client.
    bool CanOpen() const;
    // Runs the editor modally; -1, without showing anything, when it may not come up.
    int DoModal();

    // The file operations; true on success. An empty path asks for one.
    bool LoadFile(const QString& path);
    bool SaveFile(const QString& path);
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    QString GetPath() const { return m_session.Path(); }
    // Hands the current page's edits to the session; false when the page refused them.
    bool CommitCurrentPage();
    // The close check: true when the editor may close (nothing changed, No, or a save that
    // succeeded).
    bool CanClose();

    // The file chooser (a file dialog unless set): save or open, the suggested path; empty:
    // cancelled.
    using FileChooser = std::function<QString(bool save, const QString& suggested)>;
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    CMacEditSession& Session() { return m_session; }
    QTabWidget* Tabs() const { return m_tabs; }
    QMenuBar* MenuBar() const { return m_menu; }
    QAction* MenuAction(int index) const { return m_actions[std::size_t(index)]; } // New, Open, Save, Save As
    CMacTypeDlg* TypePage() const { return m_typePage; }
    CMacRubberDlg* RubberPage() const { return m_rubberPage; }
    CMacValveDlg* ValvePage() const { return m_valvePage; }
    CResetChainDlg* ChainPage() const { return m_chainPage; }

protected:
    bool OnInitDialog() override;
    void CreateAccelerators() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool CommitPage(int page);
    void RefreshPage(int page);
    void OnTabChanged(int index);
    void UpdateTitle();
    QString ChooseFile(bool save, const QString& suggested);

    MacEditorSetup m_setup;
    CMacEditSession m_session;
    QMenuBar* m_menu;
    std::array<QAction*, 4> m_actions{};
    QTabWidget* m_tabs;
    CMacTypeDlg* m_typePage;
    CMacRubberDlg* m_rubberPage;
    CMacValveDlg* m_valvePage;
    CResetChainDlg* m_chainPage;
    int m_nCurrentPage = 0;
    bool m_bSwitching = false;
    FileChooser m_chooser;
};
