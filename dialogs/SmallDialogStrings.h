// String-table entries of the small value dialogs.
#pragma once

#include "platform/WinTypes.h"

constexpr UINT IDS_PROMPT_CAPTION = 552;          // "提示", caption of the range message
constexpr UINT IDS_TOOL_NAMES = 114;              // the tool names, one a line
constexpr int kRubberToolNameIndex = 13;          // "橡筋" in that list
constexpr UINT IDS_NEEDLE_COUNT_QUESTION = 648;   // the total needle count change question

constexpr UINT IDS_SMALL_OK = 47001;
constexpr UINT IDS_SMALL_CANCEL = 47002;
constexpr UINT IDS_RANGE_MESSAGE = 47003;         // %1 and %2: the ends of the range

constexpr UINT IDS_FILE_NEW_CAPTION = 47010;
constexpr UINT IDS_CANVAS_WIDTH = 47011;
constexpr UINT IDS_CANVAS_HEIGHT = 47012;

constexpr UINT IDS_RESIZE_CAPTION = 47020;
constexpr UINT IDS_RESIZE_SCALE = 47021;

constexpr UINT IDS_NEEDLE_CHANGE_CONTINUE = 47031;
constexpr UINT IDS_NEEDLE_CHANGE_SCALE = 47032;

constexpr UINT IDS_RUBBER_CAPTION = 47040;
constexpr UINT IDS_RUBBER_ON = 47041;
constexpr UINT IDS_RUBBER_OFF = 47042;

constexpr UINT IDS_TMP_ENABLE = 47051;
constexpr UINT IDS_TMP_GAP = 47052;
constexpr UINT IDS_TMP_MINUTES = 47053;
constexpr UINT IDS_TMP_CAPTION = 47054;
