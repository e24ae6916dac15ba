// Exchanging a whole chain with files: taking the chain of a chain template (CAM) or a pattern
// file (PAT, COL) into the editor, and writing the edited chain as a chain template. No widget
// is used here; the editor's buttons ask for the file and the sections and call these.
#pragma once

#include "chain/ChainBlock.h"

#include <QString>

class CBASEDATA;
class CChainEditSession;

constexpr int kChainTemplateFileType = 15; // CAM

// The path with its file name's extension replaced by ext (added when it has none); folders
// with dots in their names are left alone.
QString WithExtension(const QString& path, const QString& ext);

// The sections a loaded file can give besides its chain.
struct LoadedChainSections
{
    bool cylinderDensity = false;
    bool edgeDensity = false;
    bool heelColorChange = false; // the following three go into the document's pattern
    bool tuckPressLoops = false;
    bool heelTerry = false;
};
// What a file of the type offers: a chain template only its two density tables, a pattern
// file all five.
LoadedChainSections OfferedSections(int fileType);

// The needle choice to offer: -1 (none) when the file's chain has the editor chain's count.
int LoadedNeedleChoice(const PatternMainBlock& file, const PatternMainBlock& chain);

// The file's whole chain replaces the chain, but for a density table whose section is not
// taken. With rescale the chain is moved to target needles; false when that count was refused
// (the chain then keeps the file's count).
bool MergeLoadedChain(PatternMainBlock& chain, const PatternMainBlock& file, const LoadedChainSections& taken,
                      bool rescale, int targetNeedles, int machineType);

// Writes the taken pattern sections of the file into the document's pattern. True when any
// section was written: the document must then be marked modified, since the editor's Cancel
// does not undo them.
bool ApplyPatternSections(CBASEDATA& document, const CBASEDATA& file, const LoadedChainSections& taken);

// Writes the chain as a chain template with the client's name through the safe write. False
// with the reason when the write failed; the file that was there is then untouched, unless the
// only failure was the flush of the folder (safefile::WrittenButFolderNotFlushed): the new
// template is then in place.
bool SaveChainTemplate(const QString& path, const PatternMainBlock& chain, const QString& clientName,
                       int machineType, QString* error);

// The part file (TSP) and action file (TSA) a chosen path stands for: the same name with that
// extension.
QString PartFilePath(const QString& chosen);
QString ActionFilePath(const QString& chosen);

// Reads the part file the chosen path stands for into the session's current part (after its
// question). A missing or too short file is told with its path; a file that cannot be read is
// reported by the reader. False when nothing changed.
bool ImportChainPart(CChainEditSession& session, const QString& chosen);
// Writes the session's current part, its edits committed, to the part file the chosen path
// stands for; the failure is reported and a file that was there stays as it was.
bool ExportChainPart(CChainEditSession& session, const QString& chosen);

// The action editor's action files: the action read from, or written to, the action file the
// chosen path stands for. Both need the advanced right (refused with its message otherwise). A
// missing or too short file, or an action that fails the action check, is told with its path and
// leaves the action as it was; a file that cannot be read or written is reported, and a file
// that was there stays as it was. caption is the editor's title for its messages.
bool ImportChainActionFile(tagChainAction& action, const QString& chosen, bool advanced, const QString& caption);
bool ExportChainActionFile(const tagChainAction& action, const QString& chosen, bool advanced, const QString& caption);
