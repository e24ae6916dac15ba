/*
 * Keeps the chain shown in a docked editor and the chain block of the document in step while
 * either side may change. CChainPaneSync holds a base, the block as both sides last agreed on it.
 * A store compares the wanted chain and the document with that base and then writes the chain
 * straight through or merges the two. CChainPaneLink sits above it: it lets the session store its
 * current part, passes the chain down and reloads the session when a merge took place. Load has to
 * come first, because without a block source a write ends as NoDocument.
 */
#include "chain/ChainPaneSync.h"

#include "chain/ChainEditSession.h"
#include "common/StringTable.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A byte range that is merged as one unit: changes in different ranges combine, changes inside the
// same range compete.
struct Piece
{
    std::size_t offset;
    std::size_t size;
};

const std::vector<Piece>& MergePieces()
{
    static const std::vector<Piece> pieces = [] {
        std::vector<Piece> list;
        // All part slots form one piece, so a merge takes the part list whole from one side and
        // never mixes slots that an insert or removal has shifted.
        list.push_back({offsetof(PatternMainBlock, parts), sizeof(PatternMainBlock::parts)});
        // Each action is a piece of its own: a pane change to action 3 and a document change to
        // action 7 both survive.
        for (int a = 0; a < kChainActions; ++a)
            list.push_back({offsetof(PatternMainBlock, actions) + std::size_t(a) * sizeof(tagChainAction), sizeof(tagChainAction)});
        list.push_back({offsetof(PatternMainBlock, needleSelection), sizeof(PatternMainBlock::needleSelection)});
        list.push_back({offsetof(PatternMainBlock, cylinderDensity), sizeof(PatternMainBlock::cylinderDensity)});
        list.push_back({offsetof(PatternMainBlock, edgeDensity), sizeof(PatternMainBlock::edgeDensity)});
        list.push_back({offsetof(PatternMainBlock, sinkerDensity), sizeof(PatternMainBlock::sinkerDensity)});
        const std::size_t rest = offsetof(PatternMainBlock, reserved);
        // Runs from reserved to the end of the block, so whatever lies behind it is merged
        // together with it.
        list.push_back({rest, sizeof(PatternMainBlock) - rest});
        return list;
    }();
    return pieces;
}

const BYTE* Bytes(const PatternMainBlock& block) { return reinterpret_cast<const BYTE*>(&block); }

bool Same(const PatternMainBlock& a, const PatternMainBlock& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The parts of two chains agree in every slot but one.
bool SamePartsBut(const PatternMainBlock& a, const PatternMainBlock& b, int slot)
{
    for (int s = 0; s < kChainPartSlots; ++s)
        if (s != slot && std::memcmp(&a.parts[s], &b.parts[s], sizeof(ChainPart)) != 0)
            return false;
    return true;
}

} // namespace

// Three-way merge that starts from the document and brings in the pieces only the pane changed. A
// byte outside the listed pieces stays as the document has it.
ChainMergeResult MergeChainBlocks(const PatternMainBlock& base, const PatternMainBlock& pane, const PatternMainBlock& document)
{
    ChainMergeResult result;
    result.merged = document;
    BYTE* out = reinterpret_cast<BYTE*>(&result.merged);
    for (const Piece& p : MergePieces()) {
        const BYTE* b = Bytes(base) + p.offset;
        const BYTE* mine = Bytes(pane) + p.offset;
        const BYTE* theirs = Bytes(document) + p.offset;
        if (std::memcmp(mine, b, p.size) == 0 || std::memcmp(mine, theirs, p.size) == 0)
            continue; // the pane left it, or both made the same change
        // The document still has the base bytes here, so the pane's change goes in. If both sides
        // changed the piece differently, the document's bytes stay and the conflict is reported;
        // the other pieces are still merged.
        if (std::memcmp(theirs, b, p.size) == 0)
            std::memcpy(out + p.offset, mine, p.size);
        else
            result.conflict = true;
    }
    return result;
}

// Copies the plain fields that may reach the document while rows are still being typed. The part
// type and the command and circle-control rows are left as the target has them.
void CopyWriteThroughFields(ChainPart& target, const ChainPart& source)
{
    target.size = source.size;
    target.speed = source.speed;
    target.rubberStart = source.rubberStart;
    target.rubberEnd = source.rubberEnd;
    target.cylinderDensityStart = source.cylinderDensityStart;
    target.cylinderDensityEnd = source.cylinderDensityEnd;
    target.edgeDensityStart = source.edgeDensityStart;
    target.edgeDensityEnd = source.edgeDensityEnd;
    target.usesPattern = source.usesPattern;
    target.heelCentre = source.heelCentre;
    target.heelOffset = source.heelOffset;
    target.heelExtra = source.heelExtra;
    std::memcpy(target.commandSetCY, source.commandSetCY, sizeof target.commandSetCY);
}

PatternMainBlock PaneChainFor(const PatternMainBlock* documentBlock)
{
    PatternMainBlock block;
    if (documentBlock)
        std::memcpy(&block, documentBlock, sizeof block);
    else
        InitChainBlock(block);
    return block;
}

// The returned copy equals the base, so a pane that loads it starts with nothing pending. The
// source is asked again at every use, so no pointer to the document's block is kept.
PatternMainBlock CChainPaneSync::Attach(BlockSource source, Marker markModified)
{
    m_source = std::move(source);
    m_mark = std::move(markModified);
    m_base = PaneChainFor(m_source ? m_source() : nullptr);
    return m_base;
}

void CChainPaneSync::Detach()
{
    m_source = nullptr;
    m_mark = nullptr;
    InitChainBlock(m_base);
}

bool CChainPaneSync::HasDocument() const { return m_source && m_source() != nullptr; }

// Any byte that differs from the base means someone other than this object wrote to the document,
// since Store updates both together.
bool CChainPaneSync::DocumentChangedElsewhere() const
{
    const PatternMainBlock* doc = m_source ? m_source() : nullptr;
    return doc && !Same(*doc, m_base);
}

PaneWrite CChainPaneSync::WritePart(const PatternMainBlock& paneChain, int slot, const ChainPart& part)
{
    return StorePart(paneChain, slot, part, false);
}

PaneWrite CChainPaneSync::WriteWholePart(const PatternMainBlock& paneChain, int slot, const ChainPart& part)
{
    return StorePart(paneChain, slot, part, true);
}

// Stores one part. With whole false only the write-through fields go in, so the document keeps its
// last stored rows.
PaneWrite CChainPaneSync::StorePart(const PatternMainBlock& paneChain, int slot, const ChainPart& part, bool whole)
{
    if (slot < 0 || slot >= kChainPartSlots)
        return HasDocument() ? PaneWrite::Unchanged : PaneWrite::NoDocument;
    PatternMainBlock wanted;
    if (SamePartsBut(paneChain, m_base, slot)) {
        // Starting from the base keeps other pending pane changes, such as density tables, out of
        // this write; they wait for WriteChain.
        wanted = m_base;
        if (whole)
            wanted.parts[slot] = part;
        else
            CopyWriteThroughFields(wanted.parts[slot], part);
    } else {
        // The pane's parts moved since the document last took them: the slot names another
        // part there, so the whole chain goes in with this part.
        wanted = paneChain;
        wanted.parts[slot] = part;
    }
    return Store(wanted);
}

PaneWrite CChainPaneSync::WriteChain(const PatternMainBlock& paneChain) { return Store(paneChain); }

bool CChainPaneSync::HasPending(const PatternMainBlock& paneChain) const { return HasDocument() && !Same(paneChain, m_base); }

bool CChainPaneSync::MarkPending(const PatternMainBlock& paneChain)
{
    if (!HasPending(paneChain))
        return false;
    MarkModified();
    return true;
}

void CChainPaneSync::MarkModified()
{
    if (HasDocument() && m_mark)
        m_mark();
}

// Every write ends here. Afterwards the base equals the document's new content, which the next
// comparison relies on.
PaneWrite CChainPaneSync::Store(const PatternMainBlock& wanted)
{
    PatternMainBlock* doc = m_source ? m_source() : nullptr;
    if (!doc)
        return PaneWrite::NoDocument;
    if (Same(*doc, wanted)) {
        m_base = *doc;
        return PaneWrite::Unchanged;
    }
    if (Same(*doc, m_base)) {
        std::memcpy(doc, &wanted, sizeof wanted);
        m_base = wanted;
        // Called after the block and the base are updated, so a callback that looks at the
        // document finds the new chain.
        if (m_mark)
            m_mark();
        return PaneWrite::Written;
    }
    // Both sides left the base. If the pane changed a density table and the document action 5, the
    // result holds both and is Merged. If the pane changed slot 2 and the document slot 5, the
    // parts piece differs on both sides: the document's parts stay and the result is Conflict.
    const ChainMergeResult merge = MergeChainBlocks(m_base, wanted, *doc);
    const bool changed = !Same(*doc, merge.merged);
    std::memcpy(doc, &merge.merged, sizeof merge.merged);
    m_base = merge.merged;
    if (changed && m_mark)
        m_mark();
    return merge.conflict ? PaneWrite::Conflict : PaneWrite::Merged;
}

// ---------------------------------------------------------------------------------------------

namespace {

constexpr UINT IDS_CAPTION = 130;        // 链条编辑
constexpr UINT IDS_CHANGED_ELSEWHERE = 46381;

// The session shows another chain with the same part selected where it still exists.
void ShowChain(CChainEditSession& session, const PatternMainBlock& block)
{
    // Read before LoadChain, which goes back to the first part.
    const int item = session.CurrentItem();
    session.LoadChain(block);
    // Item 0 is already shown. With item 4 selected and 3 items left, min(4, 2) selects the last
    // one.
    if (item > 0 && session.ItemCount() > 0)
        session.SelectItem(std::min(item, session.ItemCount() - 1));
}

} // namespace

CChainPaneLink::CChainPaneLink(CChainEditSession& session) : m_session(session)
{
    // Typed rows live only in the session until the part is stored, so the document is marked
    // modified although its block has not changed yet.
    m_session.SetPartRowsEditedHandler([this] { m_sync.MarkModified(); });
}

// The handler captures this and the session is only referenced, so it must be cleared before the
// link goes; the session has to outlive the link.
CChainPaneLink::~CChainPaneLink() { m_session.SetPartRowsEditedHandler(nullptr); }

void CChainPaneLink::Load(CChainPaneSync::BlockSource source, CChainPaneSync::Marker markModified, int patternHeight)
{
    m_nPatternHeight = patternHeight;
    const PatternMainBlock block = m_sync.Attach(std::move(source), std::move(markModified));
    m_session.Load(block, patternHeight, false);
}

// Returns true when the session was reloaded, so a caller must then treat part data it read
// earlier as stale. After Written or Unchanged the pane already shows what was stored.
bool CChainPaneLink::Follow(PaneWrite result)
{
    if (result != PaneWrite::Merged && result != PaneWrite::Conflict)
        return false;
    if (result == PaneWrite::Conflict)
        HosMessageBox(LoadResString(IDS_CHANGED_ELSEWHERE,
                                    QStringLiteral("The chain was changed elsewhere meanwhile. The docked editor's changes to the same "
                                                   "data were not stored; it now shows the pattern's chain.")),
                      LoadResString(IDS_CAPTION, QStringLiteral("CAT Editor")), MB_OK | MB_ICONWARNING);
    // After a merge the base is the merged chain, including what the document changed.
    ShowChain(m_session, m_sync.Base());
    ++m_nReloads;
    return true;
}

PatternMainBlock CChainPaneLink::ShownChain() const
{
    PatternMainBlock chain = m_session.Chain();
    // Lays the current part's fields over its slot, because the session's chain may not have them
    // yet.
    if (const int slot = m_session.CurrentSlot(); slot >= 0 && slot < kChainPartSlots)
        chain.parts[slot] = m_session.CurrentPart();
    return chain;
}

// Only marks the document; the edit itself goes in with the next whole-chain write.
bool CChainPaneLink::OnChainEdited() { return m_sync.MarkPending(ShownChain()); }

bool CChainPaneLink::OnFieldEdited()
{
    const int slot = m_session.CurrentSlot();
    if (slot < 0)
        return false;
    if (m_sync.DocumentChangedElsewhere()) {
        // The pane is about to show the document's newer chain: the current part goes in whole
        // first, so that none of its rows is dropped. Rows that cannot be stored are told, and
        // the edit waits in the pane for the part change.
        if (!m_session.CommitCurrentEdits())
            return false;
        return Follow(m_sync.WriteChain(m_session.Chain()));
    }
    // Writes fields only, so half-typed rows neither block a field edit nor reach the document.
    return Follow(m_sync.WritePart(m_session.Chain(), slot, m_session.CurrentPart()));
}

bool CChainPaneLink::OnCommandTabChanged()
{
    const int slot = m_session.CurrentSlot();
    if (slot < 0 || !m_sync.HasDocument() || !m_session.StoreCurrentPart())
        return false;
    // The rows were stored into the part just above, so the whole part can go in, not just its
    // fields.
    return Follow(m_sync.WriteWholePart(m_session.Chain(), slot, m_session.CurrentPart()));
}

bool CChainPaneLink::SelectItem(int item)
{
    if (item == m_session.CurrentItem())
        return true;
    if (!m_session.SelectItem(item))
        return false;
    // The session has already committed the old part and moved on, so the chain written is
    // complete and a reload keeps the new selection. A conflict does not undo the selection.
    Follow(m_sync.WriteChain(m_session.Chain()));
    return true;
}

bool CChainPaneLink::Confirm()
{
    if (!m_session.CommitCurrentEdits())
        return false;
    Follow(m_sync.WriteChain(m_session.Chain()));
    return true;
}

void CChainPaneLink::SetDensityTables(const BYTE cylinder[16], const BYTE edge[16], const BYTE sinker[16])
{
    // The tables are stored whatever the state of the current part's rows: rows that cannot be
    // stored yet stay in the pane as typed (the part change tells what is wrong with them), and
    // the part's fields go in beside the tables.
    const bool partStored = m_session.StoreCurrentPart();
    m_session.SetDensityTables(std::span<const BYTE, 16>(cylinder, 16), std::span<const BYTE, 16>(edge, 16),
                               std::span<const BYTE, 16>(sinker, 16));
    if (!m_sync.HasDocument())
        return;
    PatternMainBlock block = m_session.Chain();
    const int slot = m_session.CurrentSlot();
    // Changes the local copy only; the session's chain stays without the fields until the part can
    // be stored.
    if (!partStored && slot >= 0 && slot < kChainPartSlots)
        CopyWriteThroughFields(block.parts[slot], m_session.CurrentPart());
    Follow(m_sync.WriteChain(block));
    if (!partStored)
        m_sync.MarkModified(); // the document lacks the rows that wait in the pane
}

// False means that rows stayed behind in the pane. Quiet silences only the refusal of rows; a
// conflict is still told by Follow.
bool CChainPaneLink::Flush(bool quiet, const QString& refusalNote)
{
    if (!m_sync.HasDocument())
        return true;
    // The pane edits no action rows: storing the part is all a quiet flush needs.
    if (quiet ? m_session.StoreCurrentPart() : m_session.CommitCurrentEdits(refusalNote)) {
        Follow(m_sync.WriteChain(m_session.Chain()));
        return true;
    }
    // The rows were refused, but the part's fields can still be saved.
    if (m_session.CurrentSlot() >= 0)
        Follow(m_sync.WritePart(m_session.Chain(), m_session.CurrentSlot(), m_session.CurrentPart()));
    // The rows that could not be stored are still the designer's: the document lacks them.
    m_sync.MarkModified();
    return false;
}
