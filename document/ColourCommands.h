// The colour commands of a pattern view: the colours used in the selection, the colours of a
// floating block and their marks (read by the colour context toolbar, used by the block tools),
// the colour change in the selection and the colours that re-colouring collects.
#pragma once

#include "document/ColourLegend.h"
#include "document/DocumentServices.h"
#include "tools/CellRegion.h"
#include "tools/FloatingBlock.h"
#include "tools/ToolSettings.h"

#include <QList>

#include <array>
#include <functional>
#include <vector>

class CMoveTool;
class CSockDoc;
class IInputView;

// The palette indexes whose presence and marks the document keeps (the table colours 0..19, then
// the main layer's black tuck colour, palette entry 32, the value of a cell without a feeder
// colour), and the most buttons the colour context toolbar shows: one per colour the floating
// block holds, in that order.
constexpr int kFloatingColourCount = kMarkableColorCount + 1;
constexpr int kTuckColourFlag = kMarkableColorCount;
constexpr int kTuckColourValue = 32;
constexpr int kContextColourButtons = 17;
using FloatingColourFlags = std::array<int, kFloatingColourCount>;

// The index of a floating block's cell value for the colour flags: the value for the table
// colours 0..19, kTuckColourFlag for the tuck colour, 1 for the marker colour in a layer whose
// cells hold it, else -1.
int FloatingColourIndex(int value, bool markerLayer);
// The colours that stand for a flag index: the table colour, and for index 1 in a layer whose
// cells hold the marker colour the marker colour as well. A block tool moves or leaves both.
QList<COLORREF> FloatingIndexColours(int index, bool markerLayer);

// Reads the colours of a floating block: both flag arrays and both colour sets of settings are
// emptied; then every index met in the block is present and marked (white unmarked while
// placed blocks leave it out), and its colours go into the marked or the unmarked set. Without
// a block everything stays empty.
void RefreshFloatingColours(FloatingColourFlags& present, FloatingColourFlags& marked, ToolSettings& settings,
                            const CFloatingBlock* block, bool markerLayer);
// The same for the document's current tool, in a view kind of the current machine, into the
// global settings.
void RefreshFloatingColours(CSockDoc& doc, int viewKind);

// The colours of the view's working layer inside the current tool's selection (the whole layer
// without one), each once in ascending index order, named by the legend (empty when it lacks
// them). Returns how many.
int GetUsedColours(const IInputView& view, ColourLegend& colours);

// One button of the colour context toolbar.
struct ContextColourButton
{
    bool shown = false;   // the floating block holds the colour
    bool marked = false;  // the block tools process it
    int flag = -1;        // the flag index the button stands for
    COLORREF colour = 0;  // what the button shows (the marker colour for index 1 of a marker layer)
    QString label;        // the legend's name of the colour; its index when the legend lacks it
};
// The buttons for the document's flags: one per present colour in flag order, each labelled with
// the legend entry of its colour; the buttons after them are not shown.
std::array<ContextColourButton, kContextColourButtons> ContextColourButtons(const CSockDoc& doc,
                                                                             const ColourLegend& legend,
                                                                             bool markerLayer);
// A context button: the index's mark flips, its colours move to the other colour set of the
// settings, and the current tool takes the settings. Nothing without a current tool.
bool ToggleContextColour(CSockDoc& doc, int index, bool markerLayer);

// --- colour change and re-colouring

// The region a colour change works on: the current tool's selection, or the whole layer.
CCellRegion ColourChangeRegion(const IInputView& view);

// The colour-change tool's own part of its set-up: the colour pair and the mode (0 replace,
// 1 swap). The tool registers it together with its maker; without it no colour change is made.
using ColourChangeSetup = std::function<void(CMoveTool& tool, COLORREF from, COLORREF to, int mode)>;
void SetColourChangeSetup(ColourChangeSetup setup);
bool HasColourChangeSetup();

// Replaces (mode 0) or swaps (mode 1) a colour pair in the selection of the view: the document
// takes a colour-change tool, which gets the view's kind, the region, the view's layer and the
// pair, and is committed at once. False (nothing done) without a document, a colour-change tool
// or its set-up.
bool ChangeColours(IInputView& view, int mode, COLORREF from, COLORREF to);

// The colours re-colouring offers in the main layer view: the colours of the cells inside the
// current tool's selection that the document marks (every colour without a selection), each
// once, in the order met. Empty for another view or without a document.
std::vector<COLORREF> CollectRecolourColours(const IInputView& view);
// After a re-colouring: every layer kind 3..12 that was given a colour and is not shown is
// switched on, and when it is shown then, its view takes the scroll position of the view.
void ShowRecolouredLayers(IInputView& view, const std::array<bool, 13>& given);

// The layer columns of the re-colour dialog for the document's machine: kinds 3..12 with their
// view names, marked when the layer holds cells, hidden when the machine lacks the view or a
// colour view's feed is not enabled.
std::vector<RecolourColumn> RecolourColumns(const CSockDoc& doc);
// The re-colour command of the main layer view: the marked colours of the selection (every colour
// of the pattern without one) go to the re-colour dialog; after OK the re-colour tool, given the
// region, the colours with their layers and the mark value of every layer kind, is committed,
// and the layers given a colour are shown. False when nothing was done.
bool RecolourView(IInputView& view);
// Its two halves around the dialog: the request for the view (false when there is no colour to
// offer, so no dialog opens), and the action for the dialog's result.
bool PrepareRecolour(const IInputView& view, RecolourRequest& request);
bool ApplyRecolour(IInputView& view, const RecolourRequest& request);
// Enabled in the main layer's view of a document once the re-colour tool is there.
bool IsRecolourEnabled(const IInputView* view);

// The colour-change commands are enabled in every view but the control strip, once the
// colour-change tool and its set-up are there.
bool IsColourChangeEnabled(const IInputView* view);
