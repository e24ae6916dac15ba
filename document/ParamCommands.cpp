// The document's parameter commands: the heel colour change, the tuck/press loops, the heel
// terry, the main feeder and face-needle heel feeder masks and the density tables of the chain.
// Each hands a copy to its dialog and stores the result after OK.
#include "document/SockDoc.h"

#include "document/ColourLegend.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The dialogs hold eight mask bytes: a pattern's longer list is edited in its first eight, a
// shorter one only as far as it goes.
constexpr int kEditedMasks = 8;

// Copies at most the first eight bytes into a vector the dialog can edit freely: a count of 12
// gives 8 entries, a count of 3 gives 3. The pattern's own list isn't touched until StoreFeeders
// writes back.
std::vector<BYTE> MasksOf(const BYTE* masks, BYTE count)
{
    // A missing list gives an empty vector, because the range copy below needs a valid pointer.
    if (!masks)
        return {};
    return std::vector<BYTE>(masks, masks + std::min<int>(count, kEditedMasks));
}

// Stores the dialog's masks, lead and overlap; true when any of them changed.
bool StoreFeeders(const FeederMaskRequest& request, BYTE* masks, BYTE count, BYTE& lead, BYTE& overlap, bool withLead)
{
    bool changed = false;
    // The smallest of three limits wins, so neither the dialog's vector nor the pattern's list is
    // overrun. With 8 masks returned and a count of 12, n is 8 and the pattern's masks from the
    // ninth on keep their values.
    const std::size_t n = std::min<std::size_t>(request.masks.size(), std::min<int>(count, kEditedMasks));
    if (masks && std::memcmp(masks, request.masks.data(), n) != 0) {
        std::memcpy(masks, request.masks.data(), n);
        changed = true;
    }
    if (withLead) {
        // The request's numbers are wider than a byte, so they are clamped before the cast; 300 is
        // stored as 255, where a bare cast would wrap it to 44.
        const BYTE newLead = BYTE(std::clamp(request.lead, 0, 255));
        const BYTE newOverlap = BYTE(std::clamp(request.overlap, 0, 255));
        if (newLead != lead) {
            lead = newLead;
            changed = true;
        }
        if (newOverlap != overlap) {
            overlap = newOverlap;
            changed = true;
        }
    }
    return changed;
}

} // namespace

bool CSockDoc::CanEditParams() const { return m_pData != nullptr; }
bool CSockDoc::CanEditTuckLoops() const { return m_pData && m_pData->m_pLoopTable; }
bool CSockDoc::CanEditMainFeeders() const { return m_pData && m_pData->m_pFeederMasks && m_pData->m_nFeederMaskCount > 0; }
bool CSockDoc::CanEditHeelFeeders() const
{
    // Machine type 0 rules the command out even when the pattern carries heel feeder masks.
    return m_pData && m_pData->m_pHeelFeederMasks && m_pData->m_nHeelFeederMaskCount > 0 && MachineType() != 0;
}
bool CSockDoc::CanEditDensities() const { return m_pData && m_pData->m_pMainBlock; }

// Returns true only when stored data changed and the document was marked modified; a cancelled
// dialog and an OK without a difference both give false.
bool CSockDoc::OnHeelColourChange()
{
    if (!CanEditParams())
        return false;
    HeelColorGroup groups[4];
    std::memcpy(groups, m_pData->m_heelColor, sizeof groups);
    bool changed = false;
    if (!DocumentDialogs().RunHeelColour(groups, changed) || !changed)
        return false;
    // The dialog's flag alone is not enough: a value changed and then set back would still raise
    // it, so the bytes decide whether the document is marked.
    if (std::memcmp(groups, m_pData->m_heelColor, sizeof groups) == 0)
        return false;
    std::memcpy(m_pData->m_heelColor, groups, sizeof groups);
    SetModifiedFlag(TRUE);
    return true;
}

bool CSockDoc::OnTuckPressLoop()
{
    // The loop table is only a condition for the command; the values edited here are those in
    // m_tuckLoop.
    if (!CanEditTuckLoops())
        return false;
    WORD loops[4][2][2];
    std::memcpy(loops, m_pData->m_tuckLoop, sizeof loops);
    bool changed = false;
    if (!DocumentDialogs().RunTuckLoop(int(m_pData->m_nWidth), loops, changed) || !changed)
        return false;
    if (std::memcmp(loops, m_pData->m_tuckLoop, sizeof loops) == 0)
        return false;
    std::memcpy(m_pData->m_tuckLoop, loops, sizeof loops);
    SetModifiedFlag(TRUE);
    return true;
}

bool CSockDoc::OnHeelTerry()
{
    if (!CanEditParams())
        return false;
    DWORD terry[4];
    std::memcpy(terry, m_pData->m_heelTerry, sizeof terry);
    // This dialog reports no changed flag, so the comparison with the stored values is the only
    // test for an edit.
    if (!DocumentDialogs().RunHeelTerry(int(m_pData->m_nWidth), int(m_pData->m_nHeight), terry))
        return false;
    // An edit confirmed with OK must not be lost on closing: a change marks the document.
    if (std::memcmp(terry, m_pData->m_heelTerry, sizeof terry) == 0)
        return false;
    std::memcpy(m_pData->m_heelTerry, terry, sizeof terry);
    SetModifiedFlag(TRUE);
    return true;
}

bool CSockDoc::OnMainFeederConfig()
{
    if (!CanEditMainFeeders())
        return false;
    CBASEDATA& data = *m_pData;
    FeederMaskRequest request;
    // The legend is built only when view 1 exists; otherwise the request keeps its default colours
    // and the dialog still runs.
    if (GetView(1))
        request.colours = BuildLegend(1);
    request.masks = MasksOf(data.m_pFeederMasks.get(), data.m_nFeederMaskCount);
    request.lead = data.m_nFeederLead;
    request.overlap = data.m_nFeederOverlap;
    request.machineType = MachineType();
    if (!DocumentDialogs().RunMainFeeder(request))
        return false;
    // Lead and overlap go in by reference, so this call writes them straight into the pattern. It
    // must come after the dialog's OK, since a cancel has to leave the pattern as it was.
    if (!StoreFeeders(request, data.m_pFeederMasks.get(), data.m_nFeederMaskCount, data.m_nFeederLead,
                      data.m_nFeederOverlap, true))
        return false;
    SetModifiedFlag(TRUE);
    return true;
}

bool CSockDoc::OnFaceHeelFeeders()
{
    if (!CanEditHeelFeeders())
        return false;
    CBASEDATA& data = *m_pData;
    FeederMaskRequest request;
    // Same sequence as the main feeders, but with view 11's legend and the heel's own masks, lead
    // and overlap.
    if (GetView(11))
        request.colours = BuildLegend(11);
    request.masks = MasksOf(data.m_pHeelFeederMasks.get(), data.m_nHeelFeederMaskCount);
    request.lead = data.m_nHeelFeederLead;
    request.overlap = data.m_nHeelFeederOverlap;
    request.machineType = MachineType();
    if (!DocumentDialogs().RunHeelFeeder(request))
        return false;
    if (!StoreFeeders(request, data.m_pHeelFeederMasks.get(), data.m_nHeelFeederMaskCount, data.m_nHeelFeederLead,
                      data.m_nHeelFeederOverlap, true))
        return false;
    SetModifiedFlag(TRUE);
    return true;
}

bool CSockDoc::OnDensitySettings()
{
    if (!CanEditDensities())
        return false;
    PatternMainBlock& block = *m_pData->m_pMainBlock;
    // The dialogs get the block's own tables, not copies, so the old values must be saved before
    // the call; afterwards nothing else could show whether something changed.
    const auto cylinder = std::to_array(block.cylinderDensity);
    const auto edge = std::to_array(block.edgeDensity);
    const auto sinker = std::to_array(block.sinkerDensity);
    if (!RunDensityTables(DocumentDialogs(), block.cylinderDensity, block.edgeDensity, block.sinkerDensity))
        return false;
    // A difference in a single entry of one of the three tables is enough to mark the document.
    if (std::ranges::equal(cylinder, block.cylinderDensity) && std::ranges::equal(edge, block.edgeDensity) &&
        std::ranges::equal(sinker, block.sinkerDensity))
        return false;
    SetModifiedFlag(TRUE);
    return true;
}
