// String-table ids of the document, its manager and its commands.
#pragma once

#include "platform/WinTypes.h"

// Framework texts (English fallbacks in the code).
constexpr UINT kIdsUntitled = 61440;       // "Untitled"
constexpr UINT kIdsAskToSave = 61441;      // "Save changes to %1?"
constexpr UINT kIdsFailedToOpen = 61442;   // "Failed to open document."
constexpr UINT kIdsOpenEmptyFile = 61470;  // "The file is empty."
constexpr UINT kIdsOpenBadFile = 61471;    // the file is truncated, damaged or of another kind
constexpr UINT kIdsSaveAsTitle = 61443;    // "Save As"
constexpr UINT kIdsSaveCopyAsTitle = 61444; // "Save Copy As"
constexpr UINT kIdsOpenTitle = 61445;      // "Open"

constexpr UINT kIdsHeelColourChange = 57;  // "面针袜跟换色"
constexpr UINT kIdsBoundaryError = 60;     // "边界设置错误"
constexpr UINT kIdsAllPatterns = 165;
constexpr UINT kIdsSaveFailed = 187;       // "%s文件保存失败!\n..."
constexpr UINT kIdsSaveSucceeded = 188;    // "文件保存成功!"
constexpr UINT kIdsImportChainFirst = 539;
constexpr UINT kIdsPrompt = 552;           // "提示"
constexpr UINT kIdsRow = 556;              // "行"
constexpr UINT kIdsHintEditNeedles = 634;
constexpr UINT kIdsHintEditWidth = 639;
constexpr UINT kIdsHintOr = 640;
constexpr UINT kIdsLoopSettings = 663;     // "花型循环设置"
constexpr UINT kIdsInitFailed = 670;       // "初始化失败!"
constexpr UINT kIdsAskDensity = 736;
constexpr UINT kIdsChecksumFailed = 746;
constexpr UINT kIdsOtherClientFile = 762;
constexpr UINT kIdsOtherClientOverwrite = 784;
constexpr UINT kIdsLockStates = 796;       // "锁定状态\n解锁状态"
constexpr UINT kIdsNoUsbDrive = 797;
constexpr UINT kIdsFileExists = 801;
constexpr UINT kIdsAskAutoCorrect = 804;
constexpr UINT kIdsPatternNotSaved = 61490; // below the message of a check that refuses a save
