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
// False (nothing changed) when either side has no chain block, or when the chosen conversion
// fails (which is told).
bool ApplyChainTemplate(CBASEDATA& pattern, const CBASEDATA& file, const LoadChainRequest& choice, int machineType);
// The two halves of it: the chain block (rescaled to targetNeedles when chosen; false, told, and
// the block unchanged when that fails) and the three pattern tables, true when any of them was
// written.
bool MergeChainTemplate(PatternMainBlock& block, const PatternMainBlock& file, const LoadChainRequest& choice,
                        int targetNeedles, int machineType);
bool TakeChainFileTables(CBASEDATA& pattern, const CBASEDATA& file, const LoadChainRequest& choice);

// Asks for a chain file (chain template, pattern or colour file), reads it, refuses another
// maker's file, and asks which sections to take. The needle choice is offered when the file's
// count differs from compareNeedles; targetNeedles is the count a conversion leads to. Empty
// when the designer cancelled or the file was refused (told where it was not a cancel).
std::unique_ptr<CBASEDATA> ChooseChainFile(int compareNeedles, int targetNeedles, LoadChainRequest& choice, QString* path);

// The chain editor's load: the chosen file's chain replaces chain as chosen, rescaled to the
// pattern's width (doc may be null: the chain's own count); the pattern tables chosen go straight
// into the document, which is then marked modified. title gets the file's name without its
// extension. False when nothing was loaded.
class CSockDoc;
bool LoadChainForEditor(CSockDoc* doc, PatternMainBlock& chain, QString* title);

// String-table ids of the import.
constexpr UINT kIdsChainWord = 146;          // "链条"
constexpr UINT kIdsChooseChainFile = 542;    // "请选择链条文件..."
constexpr UINT kIdsNotOwnClientChain = 730;  // "非当前厂家文件!"
constexpr UINT kIdsNeedleChangeFailed = 46392; // "链条总针数无法改为%d，未导入任何数据。"
