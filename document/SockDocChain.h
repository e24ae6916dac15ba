// The import of a chain template into the open pattern: which parts of another file's chain
// block and settings replace the pattern's.
#pragma once

#include "document/DocumentServices.h"
#include "patterndata/PatternData.h"

// The sections of a chain import, in the order of the selection dialog's rows.
constexpr int kChainSectionCylinderDensity = 0;
constexpr int kChainSectionEdgeDensity = 1;
constexpr int kChainSectionHeelColour = 2;
constexpr int kChainSectionTuckLoop = 3;
constexpr int kChainSectionHeelTerry = 4;

// Takes the chain of file into pattern as the selection dialog chose (choice.sections non-zero =
// taken, choice.needleChoice 1 = convert the needle count): the whole chain block is replaced,
// except that the pattern keeps its own cylinder and edge density tables unless those sections
// were chosen; the heel colour change, the tuck/press loops and the heel terry values are taken
// when chosen. With the conversion chosen the imported chain is rescaled to the pattern's width.
// False (nothing changed) when either side has no chain block.
bool ApplyChainTemplate(CBASEDATA& pattern, const CBASEDATA& file, const LoadChainRequest& choice, int machineType);

// String-table ids of the import.
constexpr UINT kIdsChainWord = 146;          // "链条"
constexpr UINT kIdsChooseChainFile = 542;    // "请选择链条文件..."
constexpr UINT kIdsNotOwnClientChain = 730;  // "非当前厂家文件!"
