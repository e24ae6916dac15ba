// The current drawing tool of a document and its undo history. The history keeps no pictures:
// each view has a base copy and a working copy of its layer, and the history keeps the finished
// tools of up to fifteen actions with the view kinds each one drew on. Undo and redo start every
// working copy again from its base copy and apply the kept tools in order; when a sixteenth
// action arrives the oldest is applied to the base copies for good.
#pragma once

#include "document/DocumentServices.h"
#include "document/ViewLayers.h"
#include "tools/MoveTool.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// Command ids of Undo and Redo.
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;

// The most records the history keeps.
constexpr int kUndoDepth = 15;

// One action: entry k holds k when the action drew on view kind k, -1 otherwise; the record owns
// the tool that performed it.
struct UndoRecord
{
    UndoRecord() { m_nLayers.fill(-1); }
    std::array<std::int32_t, kViewKindCount> m_nLayers;
    std::unique_ptr<CMoveTool> m_pTool;
};

// Whether a tool draws on a view of the kind: the control strip takes the eraser, the pen, the
// line and the row tool on rows (its rows are the pattern's courses; columns leave it alone);
// another view takes the row tool or a tool whose view kind is its kind.
bool IsToolForView(int viewKind, const CMoveTool& tool);

class CDocumentEditing : public IDocumentEditing
{
public:
    CDocumentEditing() = default;
    CDocumentEditing(const CDocumentEditing&) = delete;
    CDocumentEditing& operator=(const CDocumentEditing&) = delete;

    // --- IDocumentEditing
    // Replaces the current tool by a new one of the id (the tool factory); with keepSelection the
    // selection of a select, lasso or magic-wand tool goes over to the tools that take one. Id -1
    // keeps the current tool, made type -1.
    void SetTool(CSockDoc& doc, int toolId, bool keepSelection) override;
    int CurrentToolId() const override { return m_pTool ? m_pTool->m_nToolType : -1; }
    // Applies the current tool to its target layers, records it under its label and gives the
    // document its next tool. viewKind is the committing view's kind (-1: none). False without
    // a tool.
    bool CommitToolAction(CSockDoc& doc, int viewKind) override;
    // n is cut to what can be undone or redone; returns how many were.
    int Undo(CSockDoc& doc, int n) override;
    int Redo(CSockDoc& doc, int n) override;
    QStringList UndoNames() const override;
    QStringList RedoNames() const override;
    void ClearHistory() override;
    CMoveTool* CurrentTool() const override { return m_pTool.get(); }
    void OnEditUndo(CSockDoc& doc) override;
    void OnEditRedo(CSockDoc& doc) override;
    // A floating block can always be taken back: Undo drops it.
    bool CanUndo() const override;
    bool CanRedo() const override { return m_nRedoLimit != 0; }

    // --- the steps
    // Applies the current tool to the layers it targets, moves it into the record with the kinds
    // it drew on, and makes the next tool. False without a tool.
    bool ApplyToolToLayers(CSockDoc& doc, UndoRecord& record, int viewKind = -1);
    // Appends the record as the newest applied action: the oldest folds into the base copies when
    // fifteen are applied, and the undone actions are dropped.
    void PushUndoRecord(CSockDoc& doc, const QString& name, UndoRecord record);
    // Applies record i again to the working copies of its layers.
    void ReplayUndoRecord(CSockDoc& doc, int i);
    // One action on one view's working copy; the document is marked modified and the views are
    // repainted. False when the tool does not draw on that view.
    static bool ApplyTool(CSockDoc& doc, CMoveTool& tool, IDocumentView& view);

    // The names the drop-downs offer: applied records newest first; undone records, the most
    // recently undone last. Both return the count.
    int GetUndoNames(QStringList& names) const;
    int GetRedoNames(QStringList& names) const;

    int UndoPos() const { return m_nUndoPos; }
    int RedoLimit() const { return m_nRedoLimit; }
    const std::deque<UndoRecord>& Records() const { return m_undo; }

    // The last commit left its floating block where it floats, since the block holds colours
    // the layer it would go into lacks; the designer has been told.
    bool BlockRefused() const override { return m_bBlockRefused; }
    // A line that message ends with while a command that needs the block placed runs (the
    // save's "The pattern was not saved."); empty for none.
    void SetRefusalNote(const QString& note) override { m_refusalNote = note; }

private:
    // The factory step of SetTool; from is the tool whose selection goes over (NULL: none).
    void MakeTool(CSockDoc& doc, int type, const CMoveTool* from);
    // Every view's working copy starts again from its base copy.
    static void ResetViews(CSockDoc& doc);

    // The working layers of the views at one place of the history (the records before pos
    // applied), holding the views' buffers: a layer costs its bytes again only once its view is
    // written to. An undo or redo to a kept place takes them back instead of replaying.
    struct Checkpoint
    {
        int pos = -1;
        std::array<IDocumentView*, kViewKindCount> views{};
        std::array<CCellLayer, kViewKindCount> work;
    };
    // Notes the views' present layers as the place m_nUndoPos, after an action, undo or redo;
    // previous is the place the views held before (kept when it is next to the new one).
    void NoteCheckpoint(const CSockDoc& doc, std::optional<Checkpoint> previous);
    // The kept places, when the views still hold what the history last left in them (nothing
    // outside the history wrote to a layer or rebuilt one since); else they are dropped.
    bool CheckpointsHold(const CSockDoc& doc);
    // Takes the views' layers back from the kept place pos; false (nothing changed) without one.
    bool RestoreCheckpoint(CSockDoc& doc, int pos);
    Checkpoint TakeCheckpoint(const CSockDoc& doc) const;

    std::unique_ptr<CMoveTool> m_pTool;
    std::deque<UndoRecord> m_undo;                     // oldest first
    std::array<QString, kUndoDepth> m_strActionNames;  // index = position in m_undo
    int m_nUndoPos = 0;                                // records 0..m_nUndoPos-1 are applied
    int m_nRedoLimit = 0;                              // queue length before a run of undos; 0 none
    std::vector<Checkpoint> m_checkpoints;             // at most two places, the present one included
    std::array<quint64, kViewKindCount> m_baseStamps{}; // the base copies the places were made on
    quint64 m_nEpoch = 0;                              // counts the clearings of the history
    bool m_bBlockRefused = false;                      // the last commit kept its block floating
    QString m_refusalNote;                             // ends the refusal's message; empty none
};
