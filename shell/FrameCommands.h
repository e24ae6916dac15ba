// Command ids of the main window's menus, toolbars and status bar, and the ids of its bars and
// panes. A command's prompt ("status-bar prompt\ntooltip") is the string-table entry of its id.
#pragma once

#include "platform/WinTypes.h"

// Menus and toolbars (resource ids).
constexpr UINT IDR_MAINFRAME = 128;          // menu without a document, accelerators, standard toolbar
constexpr UINT IDR_PATTERN_MENU = 129;       // menu with a document
constexpr UINT IDR_CHAIN_TOOLBAR = 248;
constexpr UINT IDR_VIEW_TOOLBAR = 281;
constexpr UINT IDR_DRAW_SETTINGS_TOOLBAR = 291;
constexpr UINT IDR_LINE_WIDTH_MENU = 294;
constexpr UINT IDR_CONTEXT_TOOLBAR = 315;
constexpr UINT IDR_CHAIN_EDIT_MENU = 33028;
constexpr UINT IDR_BACKUP_MENU = 33030;
constexpr UINT IDR_STRIP_COLUMN_MENU = 33078; // the control strip button's drop-down: its columns

// Bars and panes.
constexpr UINT AFX_IDW_TOOLBAR = 59392;
constexpr UINT AFX_IDW_STATUS_BAR = 59393;
constexpr UINT AFX_IDW_MENUBAR = 59398;
constexpr UINT ID_INFO_BAR = 2065;
constexpr UINT ID_COLOUR_BAR = 32804;
constexpr UINT ID_VIEW_MERGE_LIST = 32773;
constexpr UINT ID_CHAIN_PANE = 32779;
constexpr UINT ID_TOOL_BOX = 32805;
constexpr UINT ID_TOOL_OPTIONS = 32806;

// File menu.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_MRU_FILE1 = 57616; // .. 57625 for the ten recent files
constexpr UINT ID_FILE_SAVE_USB = 2062;
constexpr UINT ID_IMPORT_PATTERN = 33027;
constexpr UINT ID_IMPORT_BITMAP = 33046;
constexpr UINT ID_IMPORT_CHAIN_TEMPLATE = 33063;
constexpr UINT ID_EXPORT_PATTERN = 33279;
constexpr UINT ID_EXPORT_BITMAP = 33047;
constexpr UINT ID_EXPORT_SELECTION = 33209;
constexpr UINT ID_SAVE_PRINT_DOCUMENT = 33271;
constexpr UINT ID_APP_EXIT = 57665;

// View menu.
constexpr UINT ID_CUSTOMIZE = 32770;     // the toolbar customisation dialog
constexpr UINT ID_VIEW_TOOLBARS = 32771;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;
constexpr UINT ID_VIEW_CONTROL_STRIP = 33267;
constexpr UINT ID_VIEW_MAX_MIN = 33268;
constexpr UINT ID_VIEW_CROSS_CURSOR = 33272;

// Edit menu.
constexpr UINT ID_EDIT_CLEAR_ALL = 57633;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_SELECT_ALL = 57642;
constexpr UINT ID_COPY_SWITCH = 32776; // the rectangle selection copies or moves its block
constexpr UINT ID_UNDO = 57643;
constexpr UINT ID_REDO = 57644;
constexpr UINT ID_BITMAP_TRANSPARENT = 33051;

// Needle-selection view menu (view kinds 3..12) and "open all".
constexpr UINT ID_SHOW_VIEW_1F = 32763;   // .. 32768 for kinds 3..8
constexpr UINT ID_SHOW_VIEW_5C = 32768;
constexpr UINT ID_SHOW_VIEW_TERRY = 33278; // kind 9
constexpr UINT ID_SHOW_VIEW_SINKER = 33282; // .. 33284 for kinds 10..12
constexpr UINT ID_SHOW_VIEW_PLAIN = 33284;
constexpr UINT ID_SHOW_ALL_VIEWS = 32759;

// Pattern menu.
constexpr UINT ID_PATTERN_PROPERTIES = 33050;
constexpr UINT ID_PATTERN_LOOPS = 33056;
constexpr UINT ID_HEEL_COLOUR_CHANGE = 33060;
constexpr UINT ID_TUCK_PRESS_LOOPS = 33061;
constexpr UINT ID_HEEL_TERRY = 32782;
constexpr UINT ID_MAIN_FEEDER = 33049;
constexpr UINT ID_FACE_HEEL_FEEDERS = 32781;
constexpr UINT ID_DENSITY_SETTINGS = 33058;
constexpr UINT ID_CHAIN_COMMAND_EDIT = 33029;
constexpr UINT ID_CHAIN_ACTION_EDIT = 33035;
constexpr UINT ID_ACTION_MANAGEMENT = 33057;
constexpr UINT ID_COLOUR_SCHEME = 33024;

// File-editing, backup, language and help menus.
constexpr UINT ID_MACHINE_FILE = 33073;
constexpr UINT ID_WORK_FILE = 33074;
constexpr UINT ID_BACKUP_SETTINGS = 33280;
constexpr UINT ID_RESTORE = 33281;
constexpr UINT ID_LANGUAGE_FIRST = 33108; // .. 33120, one per interface language
constexpr UINT ID_LANGUAGE_LAST = 33120;
constexpr UINT ID_HELP_FINDER = 57667;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_UPDATE_HISTORY = 33072;
constexpr UINT ID_CONTEXT_HELP = 57669;
constexpr UINT ID_HELP = 57670;
constexpr UINT ID_DEFAULT_HELP = 57671; // help without a context: the help document

// Toolbar buttons.
constexpr UINT ID_OPEN_BACKUP_FOLDER = 2066;
constexpr UINT ID_RESET_BACKUP_FOLDER = 33031;
constexpr UINT ID_ZOOM_IN = 32857;
constexpr UINT ID_ZOOM_OUT = 32858;
constexpr UINT ID_TOGGLE_GRID = 32860;
constexpr UINT ID_CHAIN_NAME = 33064;
constexpr UINT ID_MAP_VIEWS_LABEL = 33220;
constexpr UINT ID_DRAW_TO_VIEW_FIRST = 33210; // .. 33219 for view kinds 0..9
constexpr UINT ID_DRAW_TO_VIEW_1F = 33213;
constexpr UINT ID_DRAW_TO_VIEW_1C = 33214;
constexpr UINT ID_DRAW_TO_VIEW_6C = 33219;
constexpr UINT ID_LOCK_MAPPING = 2061;
constexpr UINT ID_NEEDLE_INFO = 177;
constexpr UINT ID_LINE_WIDTH = 2010;
constexpr UINT ID_LINE_WIDTH_FIRST = 32671; // .. 32677 for 1..7 pixels
constexpr UINT ID_LINE_WIDTH_LAST = 32677;
constexpr UINT ID_TEMPLATE_FILL = 32925;
constexpr UINT ID_EDIT_TEMPLATE = 32927;
constexpr UINT ID_REPEAT_COLOUR = 33052;
constexpr UINT ID_REPLACE_COLOUR = 33103;
constexpr UINT ID_SWAP_COLOURS = 33104;
constexpr UINT ID_CONTEXT_COLOUR_FIRST = 33249; // .. 33265 for palette colours 0..16
constexpr UINT ID_CONTEXT_COLOUR_LAST = 33265;

// Status bar indicators.
constexpr UINT ID_INDICATOR_MACHINE = 173;
constexpr UINT ID_INDICATOR_ZOOM = 174;
constexpr UINT ID_INDICATOR_SIZE = 175;
constexpr UINT ID_INDICATOR_CELL = 177;
constexpr UINT ID_INDICATOR_SELECTION = 178;
