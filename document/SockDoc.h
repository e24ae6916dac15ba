// The pattern document: owns the open pattern, knows the views that show its layers, holds the
// current tool and undo history through its editing seam, and carries new, open, save, the
// checks that guard a save, the backup copy on removable drives and the copy to a USB drive.
#pragma once

#include "common/SaveOutcome.h"
#include "document/DocFramework.h"
#include "document/DocumentServices.h"
#include "document/ViewLayers.h"
#include "patterndata/PatternData.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// One pattern-row range of the mapped chain part.
struct tagCATMAP
{
    std::int32_t firstRow; // 0-based
    std::int32_t rowCount;
};

// View and draw-to-view command ids.
constexpr UINT ID_VIEW_1F = 32763;       // .. 32768 for kinds 3..8
constexpr UINT ID_VIEW_HEEL_TERRY = 33278;
constexpr UINT ID_VIEW_SINKER = 33282;   // 33282..33284 for kinds 10..12
constexpr UINT ID_VIEW_ALL = 32759;
constexpr UINT ID_DRAW_TO_VIEW = 33210;  // .. 33219 for kinds 0..9
constexpr UINT ID_LOCK_DRAW_TARGET = 2061;
constexpr UINT ID_SAVE_TO_USB = 2062;

class CSockDoc : public CDocument
{
public:
    CSockDoc();
    ~CSockDoc() override;

    // --- framework steps
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const QString& path) override;
    BOOL OnSaveDocument(const QString& path) override;
    BOOL DoSave(const QString& name, BOOL replace = TRUE) override;
    BOOL DoFileSave() override;
    // The docked chain editor's edits of this pattern go in before the question, so that they
    // are asked about and saved with the rest.
    BOOL SaveModified() override;
    // A block that floats on the pattern (pasted, imported, handed back, moved) is a change
    // not yet saved, as any committed one is; the heel editor's cells handed back as they went
    // out are none until they are moved.
    BOOL IsModified() const override;

    // --- pattern operations
    // The views' layers into the pattern's records; FALSE when the heel boundary check fails,
    // which is reported in a box unless quiet (a temporary copy shows nothing), with the refusal
    // note at its end (what the failure stops).
    BOOL SyncLayersToData(bool quiet = false, const QString& refusalNote = QString());
    void StampClientName();
    void SetPatternName(const QString* text);
    void SetPatternWidth(int width);
    void SetPatternHeight(int height);
    PatternMainBlock* GetChainBlock() const;
    void SetChainBlock(const PatternMainBlock* block);
    QString GetChainName() const;
    void SetMainLoopTable(const MainLoopTable* table);
    BOOL SaveTempCopy(const QString& path);
    BOOL CheckBeforeSave(int fileType);
    // The command "save to USB drive".
    void OnSaveToUsb();
    // The command "import chain template" (33063): a chain file is chosen and read, the selection
    // dialog says which sections to take, and the pattern's chain block is replaced by the file's.
    // The document is then modified and its chain counts as set up for the pattern. True when
    // something was imported.
    bool OnImportChainTemplate();
    // The parameter commands: each opens its dialog on a copy of what it edits and stores the
    // result after OK; the document is marked modified only when something changed. True when
    // something was stored. Each does nothing while Can... says no.
    bool OnHeelColourChange();  // 33060
    bool OnTuckPressLoop();     // 33061
    bool OnHeelTerry();         // 32782
    bool OnMainFeederConfig();  // 33049
    bool OnFaceHeelFeeders();   // 32781
    bool OnDensitySettings();   // 33058
    bool CanEditParams() const;      // pattern data (heel colour change, heel terry)
    bool CanEditTuckLoops() const;   // ... with a pattern-loop table
    bool CanEditMainFeeders() const; // ... with the main feeder masks
    bool CanEditHeelFeeders() const; // ... with the face-needle heel feeder masks, machine type not 0
    bool CanEditDensities() const;   // ... with a chain block

    // --- views (not owned): a view enters itself at its kind and leaves when it goes
    void AttachView(IDocumentView* view);
    void DetachView(IDocumentView* view);
    IDocumentView* GetView(int kind) const;
    // Builds the layers of every attached view from the pattern by the rule of InitialiseView
    // (a kind neither shown nor used keeps empty layers).
    void LoadViewsFromData();
    // A new view enters itself at its kind and gets its layers from the pattern. A layer is only
    // made for a kind the document shows or whose pattern bytes are not all 0, so that kinds a
    // pattern does not use cost no memory; a pattern layer 3..12 that is not blank is shown when
    // the machine has it.
    void InitialiseView(IDocumentView& view);
    // For a window about to set up a view of every kind: reads the layers InitialiseView will
    // make of kinds 0..12 from the pattern in one pass over its cells, and which of those kinds
    // are blank, for the InitialiseView calls until DropPreparedViewLayers (layers not taken by
    // then are freed). Nothing may change the pattern's cells in between.
    void PrepareViewLayers();
    void DropPreparedViewLayers();
    // Gives the view of a kind its layers when it has none yet (the kind is being shown): from the
    // pattern, or blank at the main layer's sizes when its bytes are all 0.
    void EnsureViewLayers(int kind);
    // Every cell byte of the kind (row bytes for the control strip) is 0, or there is no pattern.
    bool IsKindBlankInData(int kind) const;
    // The control strip's width in columns: the current machine's last control column + 1.
    int StripColumnCount() const;

    // --- pattern size (PatternSize.cpp)
    // The pattern properties command (33050, and 175 from the status bar's size pane): the
    // canvas-size dialog on the pattern's size, then ResizePattern. When the height changed, for
    // client 2 the open pattern-loop dialog's table follows it (its full-height entries take the
    // new height).
    void OnPatternProperties();
    // Gives the pattern a new size through the resize tool: every layer is cropped or extended
    // (stretch 0; new cells 0) or scaled (stretch 1) in one undoable action, the control strip
    // keeping its columns. FALSE when nothing was done: no active pattern view of this document in
    // the main window, the same size, a size outside 30..512 × 1..65,535, or no resize tool.
    BOOL ResizePattern(int stretch, int width, int height);

    // --- shown views and draw targets
    BOOL IsViewShown(int kind) const;
    void ShowView(int kind);
    void ToggleView(int kind);
    void SetDrawTarget(int kind);
    BOOL IsDrawTarget(int kind) const;
    int GetFirstDrawTarget() const;
    void OnDrawToView(int kind);
    void OnOpenAllViews();
    bool IsAllViewsChecked() const;
    void OnToggleLockDrawTarget() { m_bLockDrawTarget = m_bLockDrawTarget ? 0 : 1; }
    // The lock button's text: "锁定状态" locked, "解锁状态" unlocked.
    QString LockStateText() const;
    // Routes a view or draw-to-view command id; false for an id that is not one of them.
    bool OnViewCommand(UINT id);
    // The check state of a view or draw-to-view command id.
    bool IsViewCommandChecked(UINT id) const;

    // --- chain editing (ChainCommands.cpp)
    // The chain editor on a copy of the chain block, with advanced rights or without. After OK a
    // chain that differs from the document's replaces it, marks the document modified and sets
    // the needle state (2 when the chain's total needles differ from the pattern's width); the
    // pattern follows a new needle count only when the user asked for it in the editor. Cancel
    // changes nothing. The main window then shows the chain's name. FALSE without a chain block
    // or after Cancel.
    BOOL EditChain(bool advanced);
    // The action editor on the chain block's actions and needle-selection rows, with the edit
    // right or without. After OK changed ones replace the document's, mark it modified and reload
    // the docked chain editor, which would otherwise write its older copy back. FALSE without a
    // chain block or after Cancel.
    BOOL EditActions(bool editRight);

    // --- part-row map
    int RefreshCatMap();
    // The chain editor maps a part of its working copy.
    void SetCatChain(PatternMainBlock* block, int part);
    // The chain editor that owned the working copy closes: the map no longer points into it.
    void OnChainEditorClosed(const PatternMainBlock* workingCopy);
    QString GetCellInfoText(int x, int y) const;

    // --- tool and history seam
    IDocumentEditing& Editing() { return *m_pEditing; }
    void SetEditing(std::unique_ptr<IDocumentEditing> editing);
    void SetTool(int toolId, bool keepSelection) { m_pEditing->SetTool(*this, toolId, keepSelection); }
    int Undo(int n) { return m_pEditing->Undo(*this, n); }
    int Redo(int n) { return m_pEditing->Redo(*this, n); }
    CMoveTool* GetTool() const { return m_pEditing->CurrentTool(); }

    // Copies a file; with flag bit 2 asks before replacing an existing target.
    static BOOL CopyFileWithPrompt(const QString& source, const QString& target, UINT flags, BOOL failIfExists);
    static constexpr UINT kCopyPromptFlag = 0x4;

    // --- state
    std::unique_ptr<CBASEDATA> m_pData;
    POINT m_ptZoomAnchor{0, 0};
    std::array<IDocumentView*, kViewKindCount> m_pViews{};
    int m_bTrackingMouse = 0;
    std::array<int, 21> m_bColourPresent{}; // kFloatingColourCount: table colours 0..19 and the tuck colour
    std::array<int, 21> m_bColourMarked{};
    BYTE m_bLockDrawTarget = 0;
    std::vector<tagCATMAP> m_catMap;
    PatternMainBlock* m_pCatBlock = nullptr;
    const MainLoopTable* m_pCatLoopTable = nullptr;
    int m_nCatPart = 0;
    int m_nCatHeight = 0;
    int m_bCatStale = 1;
    std::set<int> m_presentViews;
    std::set<int> m_drawTargets{0};
    int m_nNeedleState = 0;
    int m_bFromOtherClient = 0;
    int m_bWarnOverwrite = 0;

protected:
    BOOL LoadDocument(const QString& path) override;
    BOOL StoreDocument(const QString& path) override;
    void AddToRecentFiles(const QString& path) override;

private:
    int MachineType() const;
    bool ShowSaveFailed(const QString& path, const QString& reason = {});
    void MakeBackupCopy(const QString& savedPath);
    // The pattern's loop table as the 20-entry table the checks read.
    MainLoopTable LoopTableCopy() const;
    // The "auto correct" of the save's loop check: the table limited to the pattern's height,
    // then repaired until it passes the check. False when it cannot be (no pattern).
    bool CorrectLoopTable();

    std::unique_ptr<IDocumentEditing> m_pEditing;
    // The last store put the new file in place but could not flush its folder.
    bool m_bSaveUnflushed = false;
    // Set by OnSaveDocument while the checks before the store have synced the layers.
    bool m_bLayersSyncedForSave = false;
    // The pattern that OnOpenDocument read to look at its client and checksum, handed to the load
    // of the same path so that the file is read and decoded once.
    std::unique_ptr<CBASEDATA> m_pOpenedData;
    QString m_openedPath;
    MainLoopTable m_catLoopCopy{};
    // Between PrepareViewLayers and DropPreparedViewLayers: the cell bytes in use and the layers
    // read for kinds 0..12 (empty for a kind that gets none, or whose layer a view has taken).
    std::optional<unsigned> m_preparedBytes;
    std::array<CCellLayer, kControlStripKind> m_preparedLayers; // the pattern's table when it is shorter than 20 entries
};
