// What the heel editor's main frame decides without a window: its command ids, the interface
// looks and the one that is kept between runs, the canvas-size text of the status bar, the texts
// of a failed write-back, and the small action script that drives the editor through its own
// command path (used by the hand-over tests, which start the real program).
#pragma once

#include "heeleditor/CanvasHandoff.h"
#include "platform/WinTypes.h"

#include <QPalette>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <vector>

namespace kelvary {

// Commands of the frame.
inline constexpr UINT kIdApply = 32859;
inline constexpr UINT kIdAdjustHeight = 32863;
inline constexpr UINT kIdLineMode = 32864;
inline constexpr UINT kIdSavePattern = 32858;  // no behaviour
inline constexpr UINT kIdNewPattern = 200;      // no behaviour
inline constexpr UINT kIdImportBmp = 32862;     // no behaviour
inline constexpr UINT kIdEditUndo = 57643;
inline constexpr UINT kIdEditRedo = 57644;
inline constexpr UINT kIdAppExit = 57665;
inline constexpr UINT kIdLookFirst = 32826;
inline constexpr UINT kIdLookLast = 32835;
inline constexpr UINT kIdLookDefault = 32829;

// Texts of the frame beyond those of its commands.
inline constexpr UINT IDS_LOOK_MENU = 41004;        // the look submenu's title
inline constexpr UINT IDS_APPLY_FAILED = 41910;     // %1: why
inline constexpr UINT IDS_STORE_BAD_SIZE = 41911;
inline constexpr UINT IDS_STORE_NO_MEMORY = 41912;
inline constexpr UINT IDS_STORE_SIZE_BLOCK = 41913;
inline constexpr UINT IDS_STORE_CELL_BLOCK = 41914;
inline constexpr UINT IDS_APPLY_NO_PICTURE = 41915;
inline constexpr UINT IDS_APPLY_CELLS_CUT = 41916;     // %1: the cells cut off below the last row
inline constexpr UINT IDS_APPLY_NOT_REOPENED = 41917;  // the collapse will not give the picture back
inline constexpr UINT IDS_APPLY_ASK = 41918;           // apply anyway?
inline constexpr UINT IDS_STORE_NOT_HEEL_COLOURS = 41919;
inline constexpr UINT IDS_APPLY_MARKS_REMOVED = 41924; // %1: the cells of colours 8 and 9 the expansion removes
// The blocks handed over at start-up are refused (%1: why).
inline constexpr UINT IDS_STARTUP_REFUSED = 41930;
inline constexpr UINT IDS_STARTUP_BAD_SIZE = 41931;
inline constexpr UINT IDS_STARTUP_BAD_CELLS = 41932;
inline constexpr UINT IDS_STARTUP_INCOMPLETE = 41933;

// The settings key of the look: company "Veltaworks", program "Kelvary", value "ApplicationLook".
inline constexpr char kSettingsCompany[] = "Veltaworks";
inline constexpr char kSettingsProgram[] = "Kelvary";
inline constexpr char kLookSettingName[] = "ApplicationLook";

// Each look has colours of its own, drawn by one of three styles of the platform: the plain
// platform style (the oldest look), the program's standard style with its own palette (the
// default look), or the flat style that takes the look's palette throughout.
enum class LookStyle
{
    Classic,  // the plain platform style
    Standard, // the program's standard style and palette
    Flat,     // the flat style with the look's palette
};

struct LookColours
{
    LookStyle style = LookStyle::Flat;
    QRgb window = 0;      // windows, bars and dialogs
    QRgb windowText = 0;
    QRgb button = 0;
    QRgb buttonText = 0;
    QRgb base = 0;        // boxes and lists
    QRgb text = 0;
    QRgb highlight = 0;   // the chosen item
    QRgb highlightedText = 0;
};

// A stored look id: itself when it names a look, else the default 32829.
int NormaliseLook(int id);
LookStyle StyleOfLook(int id);
// The colours of a look (a stored id is normalised first).
LookColours ColoursOfLook(int id);
// The palette of those colours (the shades between them are derived from them).
QPalette LookPalette(const LookColours& colours);

// The lock panes of the status bar, after the message and canvas-size panes: their texts (the
// string table's "CAP", "NUM" and "SCRL") show while the lock is on; the pane stays, empty, while
// it is off.
inline constexpr UINT kIdIndicatorCaps = 59137;
inline constexpr UINT kIdIndicatorNum = 59138;
inline constexpr UINT kIdIndicatorScroll = 59139;
QString LockPaneText(UINT indicatorId, bool on);

// The about box (dialog 100): its title, two lines of text, its OK button and the link to the
// maker's site.
inline constexpr UINT kIdAppAbout = 57664;
inline constexpr UINT IDS_MENU_HELP = 41005;
inline constexpr UINT IDS_ABOUT_TITLE = 41920;
inline constexpr UINT IDS_ABOUT_VERSION = 41921;
inline constexpr UINT IDS_ABOUT_NOTICE = 41922;
inline constexpr UINT IDS_ABOUT_LINK = 41923;
// The status bar's canvas text: the format (string 124, "%d" twice: width, then height) with its
// first two "%d" replaced; nothing else of the format is read as a directive.
QString CanvasSizeText(const QString& format, int width, int height);

// The message of a failed write-back (the failure's own text inside the apply message).
QString StoreFailureText(StoreFailure reason);
// The message of blocks refused at start-up; empty for StartupRefusal::None.
QString StartupRefusalText(StartupRefusal refusal);

// What an apply would do to the picture beyond what the designer drew: cells of areas whose
// expansion runs past the canvas's last row are cut, cells of colours 8 and 9 are removed (the
// expansion places these overlap marks by the gaps alone: those drawn in the picture go, and so
// do those of the layer as it was sent that an apply of the unedited picture, with the gaps read
// from the layer's marks, does not put back), and a picture whose collapse does not give it back
// (areas side by side, pairs closer than their height) would not reopen as drawn.
struct HeelApplyFindings
{
    std::int64_t cutCells = 0;
    std::int64_t removedMarks = 0;
    bool reopensAsDrawn = true;
    bool Any() const { return cutCells > 0 || removedMarks > 0 || !reopensAsDrawn; }
};
// sent: the canvas as it was handed over (none: no layer was sent, as for a Kelvary on its own).
HeelApplyFindings CheckHeelApply(const std::vector<BYTE>& picture, int width, int height, const HeelSettings& settings,
                                 const CanvasState* sent = nullptr);
// The question put before such an apply (Yes: apply anyway; No: go back to editing).
QString HeelApplyQuestion(const HeelApplyFindings& findings);

// --- the action script
//
// One action a line; blank lines and lines starting with '#' are skipped:
//   tool <type>                 the tool box chooses the type (0..8)
//   fore <index> / back <index> the colour bar picks the colour cell (0..9) with the left / right button
//   press <col> <row>           the left button goes down over the cell
//   move <col> <row>            the pointer moves over the cell (button held when pressed)
//   release <col> <row>         the left button comes up over the cell
//   command <id>                the frame runs the command, as its menu item or button does
//   title <text>                the window's title is the text (the rest of the line), else the
//                               run stops there
struct ScriptStep
{
    enum Kind
    {
        Tool,
        Fore,
        Back,
        Press,
        Move,
        Release,
        Command,
        Title,
    };
    Kind kind = Command;
    int a = 0; // type, colour index, column or command id
    int b = 0; // row
    QString text; // the title
    int line = 0;
};

struct ScriptParse
{
    std::vector<ScriptStep> steps;
    QString error; // empty when every line was read; else "line N: ..."
};

// The longest script that is read, and the most steps.
inline constexpr qint64 kMaxScriptBytes = 64 * 1024;
inline constexpr int kMaxScriptSteps = 4096;

ScriptParse ParseKelvaryScript(const QString& text);

} // namespace kelvary
