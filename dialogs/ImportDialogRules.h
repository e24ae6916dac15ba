// What the import conversion dialog and the chain import selection dialog decide, without
// widgets: which parts of a file type can be imported, which colour a conversion stands for, and
// the texts and section flags of the chain import.
#pragma once

#include "common/ColorTable.h"
#include "platform/WinTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// --- import conversion

constexpr int kConformRowCount = 16;
constexpr int kConformColourCount = 20;
// The row of the T1 layer, offered for PAT files of the selectable-terry machines only.
constexpr int kConformT1Row = 9;

// Whether the file type offers the part of a row (machineType decides the T1 row of PAT files).
bool IsConformRowOffered(int fileType, int machineType, int row);
// The sixteen part names (string list 870); missing names are empty.
QStringList ConformRowNames();
// The used colour indexes 0..19, in increasing order (one colour row each).
std::vector<int> ConformColourRows(const std::array<BYTE, kConformColourCount>& used);
// The colour map entry of a chosen colour: -1 with no targets, 19 for colour-table entry 32,
// else the first target holding the colour, or -1 when none does.
int ConformColourIndex(const QList<tagCOLOROBJ>& targets, COLORREF colour);

// --- chain import selection

constexpr int kChainImportSections = 5;
// The names of the five sections (cylinder density, edge density, heel colour change, tuck/press
// loops, heel terry).
QStringList ChainSectionNames();
// "当前总针数\t:current\r\n文件总针数\t:file".
QString ChainNeedleInfo(int currentNeedles, long long fileNeedles);
// The bytes of a section word: low "available", high "chosen".
constexpr bool ChainSectionAvailable(WORD section) { return (section & 0xFF) != 0; }
constexpr bool ChainSectionChosen(WORD section) { return (section >> 8) != 0; }
constexpr bool ChainSectionTaken(WORD section) { return ChainSectionAvailable(section) && ChainSectionChosen(section); }
constexpr WORD WithChainSectionChosen(WORD section, bool chosen)
{
    return WORD((section & 0xFF) | (chosen ? 0x0100 : 0));
}

// String-table ids.
constexpr UINT kIdsConformCaption = 48200;      // "选择"
constexpr UINT kIdsChainImportCaption = 48201;  // "导入链条 "
constexpr UINT kIdsChainKeepNeedles = 48202;    // "不改变总针数,直接导入"
constexpr UINT kIdsChainChangeNeedles = 48203;  // "自动改变针数后导入"
constexpr UINT kIdsChainNeedleGroup = 48204;    // "针数"
constexpr UINT kIdsConformSource = 571;         // "源色"
constexpr UINT kIdsConformTarget = 572;         // "转换成"
constexpr UINT kIdsFileNeedles = 578;           // "文件总针数"
constexpr UINT kIdsCurrentNeedles = 582;        // "当前总针数"
constexpr UINT kIdsImportGridTitles = 869;      // "序号\n选择\n名称"
constexpr UINT kIdsConformRowNames = 870;
