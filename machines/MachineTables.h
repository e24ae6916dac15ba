// Per-machine-type tables: which pattern views a type has, and the names of its views, colour
// slots, feeders, chain commands and feeder pairs. Machine types are the catalogue indexes 0..52;
// view kinds 0..12 are the pattern layers, 13 the control strip.
#pragma once

#include <QString>
#include <QStringList>

// 0 = the type has no such view, 1 = every new document of the type holds it, 2 = the type can
// have it and a document holds it once it is added. Kind 13 (the control strip) answers 2 and
// kinds outside 0..13 answer 0.
int GetViewAvailability(int machineType, int viewKind);

// Appends the display names of view kinds 0..12 to the list (it is not emptied first) and
// returns the list's count.
int GetViewNames(QStringList& list, int machineType);

// The built-in English name of a view kind 0..13; empty for any other kind.
QString GetDefaultViewName(int machineType, int viewKind);

// Each empties the list, fills it and returns its count.
int GetColorSlotNames(QStringList& list, int machineType);
int GetFeederNames(int machineType, QStringList& list);
// Entry c - 1 names chain command c (1..31).
int GetCmdNames(int machineType, QStringList& list);
int GetFeederPairNames(QStringList& list, int machineType);
