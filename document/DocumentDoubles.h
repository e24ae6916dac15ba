// Stand-ins for the shell, the dialogs, the file dialogs and the editing seam, for tests of the
// document and of the parts built on it. Each records what it was asked and answers as set.
#pragma once

#include "common/WaitCursor.h"
#include "document/DocumentServices.h"
#include "patterndata/FileTypes.h"

#include <deque>
#include <optional>
#include <set>
#include <vector>

// Tests set the public fields, run document code that calls through the service interfaces, then
// read the counters and lists back. The overrides cover part of each interface; a call not
// overridden gets the interface's silent default. The classes share no state with one another. The
// scope class at the end puts a shell and the two dialog objects in force, while the editing
// double has to be handed over separately.
class CFakeDocumentShell : public IDocumentShell
{
public:
    int CurrentMachineType() const override { return machineType; }
    int CurrentClientId() const override { return clientId; }
    int FileType() const override { return fileType; }
    void SetFileType(int type) override { fileType = type; }
    QString GetBackupDir() const override { return backupDir; }
    bool EnsureBackupDir(const QString&) override { return ensureBackupDir; }
    // With backupFolder empty the caller's dir comes back unchanged; once it is set, it is the
    // answer for every dir and file type.
    QString GetBackupFolder(const QString& dir, int) const override { return backupFolder.isEmpty() ? dir : backupFolder; }
    void ChooseBackupFolder() override { ++chooseBackupFolderCalls; }
    bool HasMainWindow() const override { return mainWindow; }
    QString ActiveFrameTitle() const override { return frameTitle; }
    void OnFileTypeChanged(int type) override { fileTypeChanges.push_back(type); }
    void RebindColourBar() override { ++colourBarRebinds; }
    void OnShownViewsChanged(CSockDoc&) override { ++shownViewChanges; }
    void OnDrawToViewChosen(CSockDoc&, int kind) override { drawToViewKinds.push_back(kind); }
    // Kinds are enabled unless listed: with {5} in the set, kind 5 is off and kind 4 stays on.
    bool IsColourViewEnabled(int kind) const override { return !disabledColourViews.count(kind); }
    const MainLoopTable* VisibleLoopDialogTable() const override { return loopDialogTable; }
    bool IsChainPaneVisible() const override { return chainPaneVisible; }
    CSockDoc* ActiveViewDocument() const override { return activeViewDocument; }
    void AddToRecentFiles(const QString& path) override { recentFiles.push_back(path); }
    bool FlushChainPane(CSockDoc*, bool quiet, const QString& refusalNote) override
    {
        // A quiet flush leaves no entry, so the list's size counts only the flushes that may show
        // a message. The answer is the same either way.
        if (!quiet)
            chainPaneRefusalNotes.push_back(refusalNote);
        return chainPaneFlushes;
    }

    int machineType = -1;
    // The interface's own default is 36, so code that depends on the client sees another one here.
    int clientId = 0;
    int fileType = kFileTypePAT;
    QString backupDir;
    QString backupFolder;
    bool ensureBackupDir = true;
    int chooseBackupFolderCalls = 0;
    bool mainWindow = false;
    QString frameTitle;
    std::vector<int> fileTypeChanges;
    int colourBarRebinds = 0;
    int shownViewChanges = 0;
    std::vector<int> drawToViewKinds;
    std::set<int> disabledColourViews;
    const MainLoopTable* loopDialogTable = nullptr;
    bool chainPaneVisible = false;
    CSockDoc* activeViewDocument = nullptr;
    std::vector<QString> recentFiles;
    // The docked chain editor's answer to a flush, and the note each flush that tells was given.
    bool chainPaneFlushes = true;
    std::vector<QString> chainPaneRefusalNotes;
};

class CScriptedDocumentDialogs : public IDocumentDialogs
{
public:
    bool RunFileNew(FileNewRequest& request) override
    {
        ++fileNewCalls;
        // Taken before the Cancel check, so a cancelled call records it too; each call overwrites
        // the last value.
        waitCursorAtFileNew = CWaitCursor::IsShown();
        if (!fileNew)
            return false;
        // Replaces the whole request, so the sizes the caller passed in are lost.
        request = *fileNew;
        return true;
    }
    bool RunDensity(DensityRequest& request) override
    {
        ++densityCalls;
        // Cancel leaves the request untouched, as the interface promises.
        if (!density)
            return false;
        request = *density;
        return true;
    }

    // Unless a test changes it, the dialog is accepted with the default size, 144 by 400.
    std::optional<FileNewRequest> fileNew = FileNewRequest{}; // empty = Cancel
    std::optional<DensityRequest> density;                    // empty = Cancel
    int fileNewCalls = 0;
    bool waitCursorAtFileNew = false; // the wait cursor was up while the size dialog asked
    int densityCalls = 0;
};

class CScriptedFileDialogs : public IPatternFileDialogs
{
public:
    bool Run(FileDialogRequest& request) override
    {
        // Copied before fileName is overwritten, so the list keeps the name the caller proposed,
        // not the answer.
        requests.push_back(request);
        if (answers.empty())
            return false;
        const QString answer = answers.front();
        // Removed before the empty check, so a Cancel uses up its entry: with {"", "a"} the first
        // call returns false and the second gives "a".
        answers.pop_front();
        if (answer.isEmpty())
            return false;
        request.fileName = answer;
        return true;
    }

    std::deque<QString> answers; // an empty answer = Cancel
    std::vector<FileDialogRequest> requests;
};

class CRecordingEditing : public IDocumentEditing
{
public:
    void SetTool(CSockDoc&, int toolId, bool keep) override
    {
        // CurrentToolId reports this id from now on; no tool object is made.
        tool = toolId;
        toolCalls.push_back({toolId, keep});
    }
    int CurrentToolId() const override { return tool; }
    bool CommitToolAction(CSockDoc&, int viewKind) override
    {
        commits.push_back(viewKind);
        return true;
    }
    int Undo(CSockDoc&, int n) override
    {
        undos.push_back(n);
        // Claims all n steps were done, with no end of history: Undo with 3 records 3 and returns
        // 3.
        return n;
    }
    int Redo(CSockDoc&, int n) override
    {
        redos.push_back(n);
        return n;
    }
    // Counts the call only; the recorded undos and redos stay.
    void ClearHistory() override { ++clears; }

    int tool = -1;
    std::vector<std::pair<int, bool>> toolCalls;
    std::vector<int> commits;
    std::vector<int> undos;
    std::vector<int> redos;
    int clears = 0;
};

// Installs the shell, dialogs and file dialogs for the lifetime of the object.
class CDocumentServicesScope
{
public:
    // The pointers are not owned, so the objects must outlive the scope. A null one puts the
    // silent default in force.
    CDocumentServicesScope(IDocumentShell* shell, IDocumentDialogs* dialogs, IPatternFileDialogs* files)
    {
        SetDocumentShell(shell);
        SetDocumentDialogs(dialogs);
        SetPatternFileDialogs(files);
    }
    ~CDocumentServicesScope()
    {
        // Goes back to the silent defaults, not to what was installed before, so an inner scope's
        // end also uninstalls an outer scope's objects.
        SetDocumentShell(nullptr);
        SetDocumentDialogs(nullptr);
        SetPatternFileDialogs(nullptr);
    }
    // A copy's destructor would uninstall the services while the first scope still lives.
    CDocumentServicesScope(const CDocumentServicesScope&) = delete;
    CDocumentServicesScope& operator=(const CDocumentServicesScope&) = delete;
};
