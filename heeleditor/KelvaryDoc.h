// The heel editor's document: the canvas size, the view's zoom anchor and the undo history of up
// to 15 finished tool actions. The picture itself lives in the view (its working and base
// pictures); undo and redo rebuild the working picture from the base by replaying the kept tools,
// and an action that leaves the 15-entry window is drawn into the base for good.
#pragma once

#include "heeleditor/MoveTool.h"
#include "platform/WinTypes.h"
#include "tools/CellLayer.h"

#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <memory>

namespace kelvary {

// One committed action: the view it belongs to (-1 none, 0 the document's view) and the finished
// tool, which replays it.
struct UndoEntry
{
    int viewIndex = -1;
    std::unique_ptr<CMoveTool> tool;
};

// What undo and redo need of the view.
class IUndoView
{
public:
    virtual ~IUndoView() = default;
    // Copies the base picture into the working picture (taking the base's size when they differ).
    virtual void ResetFromBase() = 0;
    // Replays one tool onto the working picture; a tool that changes the size leaves the view at
    // the new size.
    virtual void ReplayOnWorking(CMoveTool& tool) = 0;
    // Draws a tool into the base picture for good (a tool that changes the size resizes the base).
    virtual void MergeIntoBase(CMoveTool& tool) = 0;
    // The picture changed: repaint (and refresh the selection frame when the selection is current).
    virtual void PictureReplayed() {}
};

// The working and base pictures of a canvas with the replay operations: the headless part of
// the canvas view.
class CHeelCanvas : public IUndoView
{
public:
    CCellLayer m_working;
    CCellLayer m_base;

    // Both pictures become width x height copies of cells (or blank when cells is null or too
    // small).
    bool Create(int width, int height, const BYTE* cells = nullptr, qint64 available = 0);
    int Width() const { return m_working.Width(); }
    int Height() const { return m_working.Height(); }

    void ResetFromBase() override;
    void ReplayOnWorking(CMoveTool& tool) override;
    void MergeIntoBase(CMoveTool& tool) override;
    // Called when the working picture's size changed through a reset or a replay.
    virtual void SizeChanged() {}
};

class CKelvaryDoc
{
public:
    static constexpr int kMaxEntries = 15;

    CKelvaryDoc() = default;
    CKelvaryDoc(const CKelvaryDoc&) = delete;
    CKelvaryDoc& operator=(const CKelvaryDoc&) = delete;

    // The one view of the document (not owned).
    void SetView(IUndoView* view) { m_pView = view; }
    IUndoView* View() const { return m_pView; }

    // Appends a finished action; at 15 applied entries the oldest is merged into the base first.
    // Undone entries are dropped.
    void PushUndoEntry(const QString& name, UndoEntry entry);
    // n steps back or forward (n is cut to what exists).
    void Undo(int n = 1);
    void Redo(int n = 1);
    bool CanUndo() const { return m_nUndoPos != 0; }
    bool CanRedo() const { return m_nRedoLimit != 0; }
    // Names of the undoable (or redoable) entries, newest first.
    QStringList UndoNames() const;
    QStringList RedoNames() const;

    int EntryCount() const { return static_cast<int>(m_undo.size()); }
    int UndoPosition() const { return m_nUndoPos; }
    int RedoLimit() const { return m_nRedoLimit; }
    const UndoEntry& Entry(int i) const { return m_undo[static_cast<size_t>(i)]; }

    // The document's modified flag (the heel editor never sets it).
    bool IsModified() const { return m_bModified != 0; }
    void SetModifiedFlag(bool modified) { m_bModified = modified ? 1 : 0; }

    int m_bModified = 0;
    int m_nCanvasWidth = 500;
    int m_nCanvasHeight = 1500;
    int m_bTrackingMouseLeave = 0;
    POINT m_ptZoomAnchor{};
    POINT m_ptScrollOrigin{};

private:
    void ReplayUpTo(int count);

    std::deque<UndoEntry> m_undo;
    IUndoView* m_pView = nullptr;
    int m_nUndoPos = 0;
    int m_nRedoLimit = 0;
    std::array<QString, kMaxEntries> m_names;
};

} // namespace kelvary
