// The reset chain a machine parameter file carries (one fast-reset part, eight actions and the
// 20 needle-selection rows) as the chain editor edits it: on a chain block that holds the part
// in slot 0, the actions as 1..8 and the rows, with a session that loads no other action and
// lists the selectors the reset chain drives.
#pragma once

#include "chain/ChainBlock.h"
#include "chain/ChainEditSession.h"

#include <functional>

inline constexpr int kResetChainActions = 8;

using ResetChainActions = tagChainAction[kResetChainActions];
using ResetChainRows = BYTE[kSelectionRows][kSelectionRowBytes];

// The editor's chain: a fresh block with the part (its type made fast reset, whatever was
// stored) in slot 0, the actions 1..8, the rows and the total needle count. The block's other
// actions stay reset and are never taken back.
PatternMainBlock MakeResetEditorChain(const ChainPart& part, const ResetChainActions& actions, const ResetChainRows& rows,
                                      int totalNeedles);
// The part of slot 0 (type fast reset), the actions 1..8 and the rows of the editor's chain.
void TakeResetEditorChain(const PatternMainBlock& chain, ChainPart& part, ResetChainActions& actions, ResetChainRows& rows);

// The labels of the reset chain's selectors (0..7): feederLabel's label of the selector on the
// machine, for 0..5 and, on the types with eight selectors (HasEightSelectors), 6 and 7 as well; empty elsewhere (the selector is
// then left out).
CChainEditSession::FeederLabelSource ResetFeederLabels(std::function<QString(int index, int machineType)> feederLabel);
// Makes a session edit a reset chain: actions 1..8 and the reset chain's selector labels.
void PrepareResetSession(CChainEditSession& session, std::function<QString(int index, int machineType)> feederLabel);

// Commits the session's current part and action and takes the reset chain from its chain; false,
// told by the session and the records unchanged, when the edits cannot be stored.
bool CommitResetChain(CChainEditSession& session, ChainPart& part, ResetChainActions& actions, ResetChainRows& rows);
