/*
 * Packs one part with its actions and needle rows into a temporary chain, in the form the chain
 * editing session works on, and copies the result back. PrepareResetSession sets the session's
 * action limit and feeder labels, and CommitResetChain ends the edit by taking the three pieces
 * out of the session's chain.
 */
#include "chain/ResetChain.h"

#include <algorithm>
#include <cstring>
#include <utility>

PatternMainBlock MakeResetEditorChain(const ChainPart& part, const ResetChainActions& actions, const ResetChainRows& rows,
                                      int totalNeedles)
{
    PatternMainBlock chain;
    InitChainBlock(chain);
    chain.parts[0] = part;
    // Set here and again when taking the part back, so the type holds whatever the caller or the
    // editing put there.
    chain.parts[0].partType = kPartFastReset;
    std::copy(std::begin(actions), std::end(actions), chain.actions);
    std::memcpy(chain.needleSelection, rows, sizeof chain.needleSelection);
    SetChainTotalNeedles(chain, std::max(0, totalNeedles));
    return chain;
}

void TakeResetEditorChain(const PatternMainBlock& chain, ChainPart& part, ResetChainActions& actions, ResetChainRows& rows)
{
    part = chain.parts[0];
    part.partType = kPartFastReset;
    std::copy(chain.actions, chain.actions + kResetChainActions, actions);
    // The size comes from the chain's own array, so ResetChainRows must be at least that large.
    std::memcpy(rows, chain.needleSelection, sizeof chain.needleSelection);
}

CChainEditSession::FeederLabelSource ResetFeederLabels(std::function<QString(int index, int machineType)> feederLabel)
{
    return [feederLabel = std::move(feederLabel)](int selector, int machineType) -> QString {
        // Selectors outside 0..5, or 0..7 with eight selectors, get an empty label. So does a
        // missing label function, since calling an empty std::function throws.
        const int count = HasEightSelectors(machineType) ? 8 : 6;
        if (selector < 0 || selector >= count || !feederLabel)
            return {};
        return feederLabel(selector, machineType);
    };
}

void PrepareResetSession(CChainEditSession& session, std::function<QString(int index, int machineType)> feederLabel)
{
    session.SetMaxAction(kResetChainActions);
    session.SetFeederLabelSource(ResetFeederLabels(std::move(feederLabel)));
}

bool CommitResetChain(CChainEditSession& session, ChainPart& part, ResetChainActions& actions, ResetChainRows& rows)
{
    // Open edits must reach the chain before it is copied. If that fails, the caller's part,
    // actions and rows stay unchanged.
    if (!session.CommitCurrentEdits())
        return false;
    TakeResetEditorChain(session.Chain(), part, actions, rows);
    return true;
}
