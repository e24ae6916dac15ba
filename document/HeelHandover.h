// The hand-over of a heel-jacquard layer to the heel editor Kelvary: the layer's size and cells go
// into the two shared blocks, Kelvary runs (Hosmera waits, repainting but taking no input), and
// what the blocks hold when it ends comes back as a floating block of the clipboard tool at the
// view's top-left visible cell, where the designer moves and drops it like any block: the applied
// result, or the layer's own cells when Kelvary was closed without applying. When Kelvary ends
// abnormally, cannot be started or returns data that does not fit a pattern, the layer stays as
// it was and nothing floats; every failure but the first is reported.
#pragma once

#include "common/CanvasSharedMemory.h"
#include "platform/ProcessRun.h"
#include "platform/WinTypes.h"
#include "tools/CellLayer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class IInputView;

namespace heelhandover {

// The heel editor's program: this environment variable when set (tests), else "kelvary" beside
// Hosmera's own executable.
inline constexpr char kKelvaryProgramEnv[] = "HOS_KELVARY_PROGRAM";
QString KelvaryProgramPath();

// The view kind that holds the heel jacquard, on machine types 48 and 52.
inline constexpr int kHeelJacquardKind = 11;

// Texts.
inline constexpr UINT IDS_HANDOVER_BLOCKS_FAILED = 45600; // the shared blocks could not be made
inline constexpr UINT IDS_HANDOVER_START_FAILED = 45601;  // %1: the program, %2: why
inline constexpr UINT IDS_HANDOVER_ABNORMAL_END = 45602;  // Kelvary ended abnormally
inline constexpr UINT IDS_HANDOVER_BAD_RESULT = 45603;    // the returned picture is unusable
inline constexpr UINT IDS_HANDOVER_BUSY = 45604;          // a hand-over is running already

enum class Outcome
{
    NotApplicable, // wrong machine type, no view, another kind or no layer: nothing done
    Busy,          // a hand-over is running already
    BlocksFailed,  // the shared blocks could not be written
    StartFailed,   // Kelvary could not be started
    AbnormalEnd,   // Kelvary crashed or ended with an error code
    NotApplied,    // Kelvary ended without applying: the layer as it went out floats in the view
    BadResult,     // the returned size or cells do not fit: nothing placed
    Placed,        // the applied result floats in the view
};

// The command applies: machine type 48 or 52 and a view of the heel-jacquard kind with a document.
bool CanHandOver(int machineType, const IInputView* view);

// What came back in the blocks for the layer that went out (its size and packed cells), checked:
// the size is the one sent (the heel editor hands back a layer of the size it was given), every
// cell is read and each is a value a heel layer holds, unless the cells are the ones sent (the
// editor closed without applying). Nothing when the blocks are missing, short or hold anything
// else.
std::optional<CCellLayer> ReadBackResult(const CanvasSizeBlock& sent, const std::vector<BYTE>& sentCells);

using ProcessRunner = std::function<ProcessRunResult(const QString& program, const QStringList& arguments)>;

// Texts.
inline constexpr UINT IDS_HANDOVER_WAITING = 45605; // the status text while Kelvary runs

// The whole hand-over for the view's layer (machineType: the current machine's type). Kelvary is
// started with the names of the hand-over's blocks (CanvasBlockArguments), then extraArguments.
Outcome HandOverLayer(IInputView& view, int machineType, const ProcessRunner& run = RunProcessAndWait,
                      const QStringList& extraArguments = {});

} // namespace heelhandover
