// Pattern import and export: chosen layers and settings groups of another pattern file are taken
// into the open pattern (the main layer's colours through a colour map), and the open pattern is
// written into another file and format without becoming that file.
#pragma once

#include "document/DocumentServices.h"
#include "patterndata/PatternData.h"

#include <QString>

#include <array>
#include <functional>

class CSockDoc;

// The groups an import can take, in the order of the conversion dialog's rows: 0..9 the layers
// of view kinds 0..9 (0 through the colour map), 10 the control-strip row records, 11 the
// pattern-loop table, 12 the heel colour change, 13 the tuck/press loops, 14 the first main
// feeder mask list with lead and overlap, 15 the heel terry values.
constexpr int kImportGroupCount = 16;
constexpr int kImportGroupStrip = 10;
constexpr int kImportGroupLoops = 11;
constexpr int kImportGroupHeelColour = 12;
constexpr int kImportGroupTuckLoop = 13;
constexpr int kImportGroupFeeder = 14;
constexpr int kImportGroupHeelTerry = 15;
// The file colour indexes the colour map covers.
constexpr int kImportColourCount = 20;

struct PatternImportChoice
{
    std::array<BYTE, kImportGroupCount> groups{};
    // File colour index → document colour index; -1 leaves the value as it is. Main-layer values
    // of 20 and above (the empty marker among them) are always taken unchanged.
    std::array<int, kImportColourCount> colourMap{};
};

// Flags the colour indexes below 20 that the file's main layer holds.
std::array<BYTE, kImportColourCount> UsedImportColours(const CBASEDATA& file);

// Copies the chosen groups of file into pattern: the cells and course records inside the
// smaller width and height of the two, the settings groups whole. The pattern keeps its size and
// every byte outside the chosen groups. The loop table always keeps at least 20 entries (the
// rest zero), whatever the file held. Returns true when any chosen group was taken.
bool ApplyPatternImport(CBASEDATA& pattern, const CBASEDATA& file, const PatternImportChoice& choice);

// The filter of the import file dialog (the pattern types that can be imported) and of the export
// dialog (the types a pattern can be exported to: PAT, DAQ, DAP, DAT).
QString PatternImportFilter();
QString PatternExportFilter();

// How the two commands let the user choose a file: open (import) or save (export). By default the
// document's pattern file dialogs; the program installs its own.
using PatternExchangeFileChooser = std::function<bool(FileDialogRequest& request)>;
void SetPatternExchangeFileChooser(PatternExchangeFileChooser chooser);

// The import command: a file is chosen, read, the conversion dialog asks for the groups and the
// colour map, and the chosen groups replace the document's. The views of the imported layers show
// them (the layers of kinds 3..9 are shown as tabs); every other view keeps what it holds. A file
// that cannot be read is refused with a message and nothing changes. Returns true when something
// was imported (the document is then modified).
bool ImportPattern(CSockDoc& doc);
bool ImportPatternFile(CSockDoc& doc, const QString& path);

// The export command: a file is chosen and the pattern is written to it in the format of its
// extension, with a message of success or failure. The document keeps its path, title, file type
// and modified flag. Returns true when the file was written.
bool ExportPattern(CSockDoc& doc);
bool ExportPatternFile(CSockDoc& doc, const QString& path);

// String-table ids.
constexpr UINT kIdsImportUnreadable = 48205; // "%1\n不是可读的花样文件..."
constexpr UINT kIdsPatternFilterName = 785;  // "花样"
