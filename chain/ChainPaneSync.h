// The docked chain editor's link to the document it shows. The pane edits a copy of the
// document's chain block; field edits of the current part go into the document at once, the
// whole chain when the designer leaves a part or presses OK. The document's chain may change
// behind the pane's back (the modal chain editor, a chain import, the density question of a
// save), so every write is a three-way merge against the block the pane last saw: what only the
// pane changed is written, what only the document changed stays, and where both changed the
// same piece the document's newer chain wins and the designer is told. The pane never writes
// into a block it was not loaded from.
#pragma once

#include "chain/ChainBlock.h"

#include <functional>

// The pieces of a chain block that are merged on their own: the part list as a whole (parts
// move when one is inserted or removed), each action, the needle-selection rows, each density
// table, and the rest (total needles, name, checksum and reserved bytes).
struct ChainMergeResult
{
    PatternMainBlock merged{};
    bool conflict = false; // both sides changed one piece: the document's was kept
};
ChainMergeResult MergeChainBlocks(const PatternMainBlock& base, const PatternMainBlock& pane, const PatternMainBlock& document);

// The part bytes a field edit of the pane writes through at once: size, speed, the start and end
// bytes of rubber, cylinder and edge density (with their gradual flags), the pattern word, the
// heel centre, offset and extra, and the command-set links. The sinker motor, the part type,
// command sets and circle-control rows go with the next copy of the whole chain.
void CopyWriteThroughFields(ChainPart& target, const ChainPart& source);

// The chain the pane is loaded with: a copy of the document's block, a default block when there
// is none.
PatternMainBlock PaneChainFor(const PatternMainBlock* documentBlock);

enum class PaneWrite
{
    NoDocument, // nothing written: the pane has no document (or it lost its chain block)
    Unchanged,  // the document already held it
    Written,    // the document now holds the pane's chain
    Merged,     // the pane's changes went in beside newer changes of the document: reload
    Conflict,   // some of the pane's changes met newer ones of the document, which were kept: reload
};

class CChainPaneSync
{
public:
    // The document's chain block as it is now (null: no document, or it has no block); asked
    // at every write, so a block that went away is never written.
    using BlockSource = std::function<PatternMainBlock*()>;
    using Marker = std::function<void()>;

    // Binds the pane to a document (source null: none) and returns the chain the pane shows.
    PatternMainBlock Attach(BlockSource source, Marker markModified);
    void Detach();
    bool HasDocument() const;
    // The document's chain differs from what the pane last saw.
    bool DocumentChangedElsewhere() const;
    const PatternMainBlock& Base() const { return m_base; }

    // A field edit of the part in slot (0-based) of the pane's chain. When the pane's other
    // parts still stand where the document has them, only the write-through fields of that part
    // go in; after an insert, removal or retype in the pane not yet copied, the whole pane chain
    // goes in with the part, so the edit reaches the right part.
    PaneWrite WritePart(const PatternMainBlock& paneChain, int slot, const ChainPart& part);
    // The same for the whole part: every byte of it goes in, its command sets and circle-control
    // rows too.
    PaneWrite WriteWholePart(const PatternMainBlock& paneChain, int slot, const ChainPart& part);
    // The pane's whole chain (a part was left, OK, the density tables).
    PaneWrite WriteChain(const PatternMainBlock& paneChain);
    // The pane's chain holds changes the document has not taken yet.
    bool HasPending(const PatternMainBlock& paneChain) const;
    // The document is marked modified when the pane's chain holds changes it has not taken yet
    // (they go in with the next part change, OK, save or close); true when it was marked.
    bool MarkPending(const PatternMainBlock& paneChain);
    // The pane holds edits of the document's that cannot go in yet: it is marked modified.
    void MarkModified();

private:
    PaneWrite Store(const PatternMainBlock& wanted);
    PaneWrite StorePart(const PatternMainBlock& paneChain, int slot, const ChainPart& part, bool whole);

    BlockSource m_source;
    Marker m_mark;
    PatternMainBlock m_base{};
};

class CChainEditSession;

// The docked editor's session and its document link together: what the pane does after each
// kind of edit. Messages go through the message-box service.
class CChainPaneLink
{
public:
    // The session's row edits mark the document modified: the rows go in with the next part
    // change, OK or save, and the save must be offered until then.
    explicit CChainPaneLink(CChainEditSession& session);
    ~CChainPaneLink();
    CChainPaneLink(const CChainPaneLink&) = delete;
    CChainPaneLink& operator=(const CChainPaneLink&) = delete;

    // Loads the document's chain (a default chain without one) into the session, without rights.
    void Load(CChainPaneSync::BlockSource source, CChainPaneSync::Marker markModified, int patternHeight);
    // The document goes away: the pane keeps its copy and writes nowhere.
    void Detach() { m_sync.Detach(); }
    bool HasDocument() const { return m_sync.HasDocument(); }
    CChainPaneSync& Sync() { return m_sync; }
    // How often the pane took the document's chain after a write (it then shows it again).
    int Reloads() const { return m_nReloads; }

    // The chain the pane shows: its chain with the current part as its fields now stand (rows
    // typed into its grids count once they are stored).
    PatternMainBlock ShownChain() const;
    // A part command (append, insert, remove, paste, retype, a part file read) changed the
    // pane's chain: the chain goes into the document with the next part change or OK, but the
    // document is marked modified now, so that its title and its closing tell. True when marked.
    bool OnChainEdited();
    // A field, flag, pattern word or command-set link of the current part changed in the
    // session: it goes into the document's part. True when the pane must show its chain again
    // (it took newer changes of the document).
    bool OnFieldEdited();
    // The command-set tab changed: the current part, with the rows of its command sets, goes
    // into the document's part. Rows that cannot be stored wait in the pane for the part change,
    // which tells what is wrong. True when the pane must show its chain again.
    bool OnCommandTabChanged();
    // Leaves the current part for another item (-1: none): refused, with the message of what is
    // wrong, when the part's rows cannot be stored; otherwise the whole chain goes into the
    // document.
    bool SelectItem(int item);
    // OK: the current part is stored and the whole chain goes into the document; false with the
    // message when the part cannot be stored.
    bool Confirm();
    // New density tables from the density dialog: into the chain and the document, with or
    // without a current part, and also while the part's rows cannot be stored (they wait in
    // the pane as typed, and the document is marked modified).
    void SetDensityTables(const BYTE cylinder[16], const BYTE edge[16], const BYTE sinker[16]);
    // Before the pane is loaded again, the document's chain is edited elsewhere, or the document
    // is saved or closed: what the pane holds goes into the document. When the current part's
    // rows cannot be stored, its fields go in, the rows wait in the pane, the document is marked
    // modified (it lacks them) and the result is false; the message of what is wrong is shown
    // unless quiet, with the refusal note below it when one is given.
    bool Flush(bool quiet = false, const QString& refusalNote = QString());

private:
    // After a write: the pane shows the document's chain again when it took newer changes; a
    // conflict is told. True when it reloaded.
    bool Follow(PaneWrite result);

    CChainEditSession& m_session;
    CChainPaneSync m_sync;
    int m_nPatternHeight = 0;
    int m_nReloads = 0;
};
