// String-table entries of the main window that are not command prompts.
#pragma once

#include "shell/Languages.h" // the language switch's message ids

#include "platform/WinTypes.h"

// Titles and captions.
constexpr UINT IDS_TITLE_STANDARD_TOOLBAR = 101;
constexpr UINT IDS_TITLE_VIEW_TOOLBAR = 131;
constexpr UINT IDS_TITLE_DRAW_SETTINGS_TOOLBAR = 653;
constexpr UINT IDS_TITLE_CONTEXT_TOOLBAR = 315;
constexpr UINT IDS_TITLE_CHAIN_TOOLBAR = 540;
constexpr UINT IDS_CAPTION_CHAIN_PANE = 130;
constexpr UINT IDS_MAP_VIEWS = 133;
constexpr UINT IDS_CAPTION_COLOUR_BAR = 149;
constexpr UINT IDS_CAPTION_TOOL_BOX = 150;
constexpr UINT IDS_CAPTION_VIEW_MERGE = 565;
constexpr UINT IDS_PRODUCT_TITLE = 669;

// Language switch.
constexpr UINT IDS_LANGUAGE_NAMES = 767;         // the 13 language items, one a line

// Menu popups.
constexpr UINT IDS_MENU_FILE = 45001;
constexpr UINT IDS_MENU_VIEW = 45002;
constexpr UINT IDS_MENU_EDIT = 45003;
constexpr UINT IDS_MENU_NEEDLE_VIEWS = 45004;
constexpr UINT IDS_MENU_PATTERN = 45005;
constexpr UINT IDS_MENU_FILE_EDITING = 45006;
constexpr UINT IDS_MENU_BACKUP = 45007;
constexpr UINT IDS_MENU_LANGUAGES = 45008;
constexpr UINT IDS_MENU_HELP = 45009;
constexpr UINT IDS_MENU_RECENT = 45010;
constexpr UINT IDS_MENU_TOOLBARS = 45011;
constexpr UINT IDS_MENU_CHAIN_EDITING = 45012;
// Menu item labels are 45101..45200; the recent-file place holder:
constexpr UINT IDS_LABEL_RECENT_FILE = 45113;

// Fixed texts.
constexpr UINT IDS_NO_RECENT_FILES = 45210; // "NO recent files"
constexpr UINT IDS_NO_CHAIN_NAME = 45211;   // "NO CAT"
constexpr UINT IDS_AUTO_HIDE = 45251;       // the tooltip of a pane's pin

// The import items: string 786 ("import") followed by 146 ("chain") or 785 ("pattern").
constexpr UINT IDS_IMPORT_PREFIX = 786;
constexpr UINT IDS_CHAIN_WORD = 146;
constexpr UINT IDS_PATTERN_WORD = 785;

// The about box.
constexpr UINT IDS_ABOUT_NOTICE = 45220;     // the maker's legal notice
constexpr UINT IDS_ABOUT_LINK = 45221;       // the link text to the maker's web site
constexpr UINT IDS_ABOUT_FAQ = 45222;        // the button that opens the help text
constexpr UINT IDS_ABOUT_OK = 45223;
constexpr UINT IDS_ABOUT_FAQ_MISSING = 45224; // the help text is not in the program folder
constexpr UINT IDS_ABOUT_FAQ_NOT_OPENED = 45272; // %1: the version notes no viewer could show
