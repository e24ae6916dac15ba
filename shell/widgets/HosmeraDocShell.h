// The application and its main window as the pattern document sees them: the current machine
// and client, the file type, the backup folders, the title and the recent files.
#pragma once

#include "document/DocumentServices.h"

class CHosmeraDocManager;

class CHosmeraDocShell : public IDocumentShell
{
public:
    // The manager whose open document stands for the active view's until the views exist.
    explicit CHosmeraDocShell(const CHosmeraDocManager* manager = nullptr) : m_pManager(manager) {}

    int CurrentMachineType() const override;
    int CurrentClientId() const override;
    int FileType() const override;
    void SetFileType(int fileType) override;

    QString GetBackupDir() const override;
    bool EnsureBackupDir(const QString& dir) override;
    QString GetBackupFolder(const QString& backupDir, int fileType) const override;
    // Lets the user choose the backup folder (a folder browser titled with string 802).
    void ChooseBackupFolder() override;
    QString GetTemplateDir() const override;

    bool HasMainWindow() const override;
    void RefreshTitle() override;
    QString ActiveFrameTitle() const override;
    bool IsColourViewEnabled(int kind) const override;
    // The document and kind of the main window's active pattern view; without a main window the
    // open document stands for it.
    CSockDoc* ActiveViewDocument() const override;
    int ActiveViewKind() const override;
    void ActivateDocumentFrame(CSockDoc& doc) override;
    // The tool selected in the main window's tool box (0 without a main window); choosing one
    // there as if the user did.
    int ToolBoxToolId() const override;
    void ActivateTool(int toolId) override;
    void AddToRecentFiles(const QString& path) override;
    void InvalidateMainWindow() override;
    void RepaintColourBar() override;
    void OnFileTypeChanged(int fileType) override;
    void RebindColourBar() override;
    void OnShownViewsChanged(CSockDoc& doc) override;
    void OnDrawToViewChosen(CSockDoc& doc, int kind) override;

    // --- the pattern views
    int LastControlColumn() const override;
    int ColourGroupCountOfView(int kind) const override;
    bool IsCrossCursorOn() const override;
    bool IsControlStripShown() const override;
    void SetCellStatus(const QString& text, bool coloured, QRgb background, QRgb textColour) override;
    void SetSelectionStatus(const QString& text) override;
    void SetInfoText(const QString& text) override;
    void UpdateColorBar(IDocumentView* view) override;
    void UpdateViewMergeList() override;
    void BroadcastMoveZoom(int code, bool flag) override;
    void SetChainName(const QString& name) override;
    // The main window's docked chain editor.
    void UpdateCatPane() override;
    bool FlushChainPane(CSockDoc* document, bool quiet, const QString& refusalNote) override;
    bool IsChainPaneVisible() const override;
    // The main window's pattern-loop dialog.
    const MainLoopTable* VisibleLoopDialogTable() const override;
    bool IsLoopDialogVisible() const override;
    void AddMainLoopSetting(int course) override;
    void SendMainLoopData(CSockDoc* store, CSockDoc* load) override;
    std::set<int> CurrentCommandCodes() const override;
    QStringList CurrentValveNames() const override;
    bool CheckAccessCode(const QString& code) const override;
    void GrantAccess() override;
    bool IsAccessGranted() const override;
    bool IsContextToolbarVisible() const override;
    void UpdateContextToolbar(bool show) override;
    bool IsCommandEnabled(UINT id) const override;
    void RunCommand(UINT id) override;

private:
    const CHosmeraDocManager* m_pManager;
};
