// The docked chain editor: the chain editor's part area (tree, chain name, total needles, part
// fields, command sets and circle-control rows) in a pane beside the pattern. It shows a copy of
// the active document's chain; field edits go into the document at once, the whole chain when
// the designer leaves a part or presses OK (chain/ChainPaneSync.h keeps newer changes of the
// document). The main window loads it again when the active document changes, after document
// commands that change the chain and after a language switch.
#pragma once

#include "chain/ChainPaneSync.h"
#include "chain/widgets/ChainEditorDlg.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QScrollArea;

class CCATPaneDlg : public CControlData
{
    Q_OBJECT
public:
    // The editor's set-up without the part publishing: that follows the loaded document.
    explicit CCATPaneDlg(ChainEditorSetup setup, QWidget* parent = nullptr);

    struct Document
    {
        CChainPaneSync::BlockSource chainBlock; // null: no document
        CChainPaneSync::Marker markModified;
        int patternHeight = 0;
        // The pattern views mark the courses of a part (1-based) of the pane's chain.
        std::function<void(PatternMainBlock* block, int partNumber)> publishPart;
    };
    // The main window hands over the active document (or none) and the pane shows its chain.
    void LoadDocument(Document document);
    // What the pane holds goes into its document before it is loaded again, the chain is edited
    // elsewhere, or the document is saved or closed; an edit that still has the focus ends
    // first. False when the current part's rows cannot be stored (they wait in the pane; the
    // message says why unless quiet, with the refusal note below it when one is given).
    bool Flush(bool quiet = false, const QString& refusalNote = QString());
    CChainPaneLink& Link() { return m_link; }

    // "编辑动作" (the action-level chain command of the main window); the density dialog is
    // the editor's (SetDensityEditor).
    void SetEditActionsHandler(std::function<void()> handler) { m_editActions = std::move(handler); }

    void ReloadAll() override;
    void OnChangeActiveTab(CTabWndEx* tabWnd, int newTab) override;

protected:
    bool OnInitDialog() override;
    // The keys the editor routes itself never reach the main window's shortcuts while the focus
    // is inside the pane.
    bool event(QEvent* event) override;
    bool LeavePart(int item) override;
    void OnPartEdited() override;
    // Whatever a part command of the tree changed marks the document at once.
    void OnChainEdited() override { m_link.OnChainEdited(); }
    void OnOK() override;
    // The tables go into the document's chain, and the pane shows them.
    void StoreDensityTables(const std::array<BYTE, 16>& cylinder, const std::array<BYTE, 16>& edge,
                            const std::array<BYTE, 16>& sinker) override;

private:
    void ColourLabels();

    CChainPaneLink m_link;
    std::function<void(PatternMainBlock*, int)> m_publish;
    std::function<void()> m_editActions;
};

// The pane's content: the editor in a scroll area, so that nothing is cut off in a narrow pane.
class CCATPane : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<CCATPaneDlg>()>;
    explicit CCATPane(Factory factory, QWidget* parent = nullptr);
    ~CCATPane() override;

    CCATPaneDlg* Dialog() const { return m_dialog; }
    // After a language switch: the editor is built again with the new texts (the caller loads
    // the document into it again).
    void Reinitialize();

private:
    Factory m_factory;
    QScrollArea* m_scroll = nullptr;
    CCATPaneDlg* m_dialog = nullptr;
};
