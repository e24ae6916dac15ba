// Kelvary's string table: its ids overlap Hosmera's, so Kelvary loads a table of its own,
// cotton/Language/Kelvary<ABBREV>.strings beside the executable, as the current table. The ids of
// the texts the heel editor's panes, dialogs and frame use are named here.
#pragma once

#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

namespace kelvary {

// Resource and command ids whose texts the table holds.
inline constexpr UINT IDS_TOOLBAR_TITLE = 101;     // "标准工具栏"
inline constexpr UINT IDS_TOOLBOX_CAPTION = 102;   // "画图工具"
inline constexpr UINT IDS_TOOL_NAMES = 103;        // the nine tool names, one a line
inline constexpr UINT IDS_UNDO_NAMES = 104;        // names of undo entries by tool type, one a line
inline constexpr UINT IDS_UNDO_LABEL = 106;        // "撤消%d个动作"
inline constexpr UINT IDS_REDO_LABEL = 107;        // "恢复%d个动作"
inline constexpr UINT IDS_SETTINGS_CAPTION = 108;  // caption of the settings pane
inline constexpr UINT IDS_SETTINGS_TAB = 110;      // title of its one tab
inline constexpr UINT IDS_APP_TITLE = 123;         // "袜跟提花"
inline constexpr UINT IDS_CANVAS_SIZE = 124;       // status bar: width and height
inline constexpr UINT IDS_COLOUR_CAPTION = 149;    // "颜色"
inline constexpr UINT IDS_AUTO_HIDE = 41951;       // the tooltip of a pane's pin
// Menu titles.
inline constexpr UINT IDS_MENU_FILE = 41001;
inline constexpr UINT IDS_MENU_EDIT = 41002;
inline constexpr UINT IDS_MENU_IMPORT = 41003;
// Labels of the heel settings form: 41000 + the last two digits of the control they label or
// head (controls 1042..1065).
inline constexpr UINT IDS_FORM_LABEL_BASE = 41000;
constexpr UINT FormLabelId(int controlId) { return IDS_FORM_LABEL_BASE + static_cast<UINT>(controlId - 1000); }
inline constexpr UINT IDS_FORM_GAP_GROUP = 41040;
inline constexpr UINT IDS_FORM_STEP_COLUMN = 41070;
inline constexpr UINT IDS_FORM_MODE_COLUMN = 41071;
inline constexpr UINT IDS_HEEL_TYPE_1 = 41080;
inline constexpr UINT IDS_HEEL_TYPE_2 = 41081;
// The height dialog and the line-type dialog.
inline constexpr UINT IDS_HEIGHT_TITLE = 41188;
inline constexpr UINT IDS_HEIGHT_LABEL = 41189;
inline constexpr UINT IDS_LINE_MODE_TITLE = 41195;
inline constexpr UINT IDS_LINE_TYPE_LABEL = 41196;
inline constexpr UINT IDS_LINE_GAP_LABEL = 41197;
// Buttons and the range message of the dialogs (%1 and %2: the ends of the range).
inline constexpr UINT IDS_OK = 41901;
inline constexpr UINT IDS_CANCEL = 41902;
inline constexpr UINT IDS_RANGE_MESSAGE = 41903;

// The language folder of the program kind 0 under the executable's folder: cotton/Language.
QString KelvaryLanguageFolder(const QString& exeFolder);
// Path of the table of a language (three-letter abbreviation such as "CHS") in that folder.
QString KelvaryTablePath(const QString& languageFolder, const QString& abbrev);
// The folders Kelvary looks for its tables in, first to last: the language folder beside the
// executable (the build tree), then the installation's share/hosmera/cotton/Language.
QStringList KelvaryLanguageFolders(const QString& exeFolder);
// Makes Kelvary's table of the language the current string table. Without a folder the first of
// KelvaryLanguageFolders of the running executable that holds the table is used. A missing or
// unreadable table leaves the current table as it was and returns false.
bool LoadKelvaryStringTable(const QString& abbrev, const QString& languageFolder = QString());

// The nine tool names of the tool box (string 103), always nine entries.
QStringList KelvaryToolNames();

} // namespace kelvary
