// The chain printout: the whole chain as a plain text file a designer can read, archive or print
// with any text tool. Every part with its fields, circle-control rows and command sets, then all
// fifty actions with their valve rows and selectors, then the twenty needle-selection rows as
// strings of 0 and 1. The text is code page 936, every line ends with CR LF.
#pragma once

#include "chain/ChainBlock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The labels and name lists the printout writes. Load() takes them from the string table in
// force; a test fills them by hand.
struct ChainPrintTexts
{
    QString partType, size, speed, rubber, cylinderDensity, edgeDensity, pattern, heelCentre,
        heelOffset, heelExtra;
    QString cy, action, loops, feature, setting, valve, position, state, invalid, immediate, selection;
    QString gradual, plain;          // mode names of bit 7 set / clear
    QStringList patternSettings;     // "无花型", "有花型"
    QStringList partTypes;           // list 564
    QStringList features;            // list 182
    QStringList commandNames;        // entry c - 1 names code c
    QStringList valveNames;          // entry n - 1 names valve n
    QStringList states;              // list 747
    // The state list of each command code; the plain list for codes without their own.
    std::function<QStringList(int code)> commandStates;

    static ChainPrintTexts Load(int machineType, const QStringList& valveNames);
};

// Pads the text with spaces to width bytes of code page 936; a longer text is kept whole.
QByteArray PrintColumn(const QString& text, int width);

// The printout of the chain. A state or command code without a name prints its number, so a
// chain the editor accepts always prints whole. At most 1,024 needles (one row's bits) are
// printed, whatever count the block claims.
QByteArray BuildChainPrintout(const PatternMainBlock& chain, const ChainPrintTexts& texts, int machineType);

// Writes the printout through the safe write: a failed write is reported and leaves the file
// that was there as it was. A printout in place whose folder could not be flushed is false too,
// with the last error saying so (safefile::WrittenButFolderNotFlushed).
bool WriteChainPrintout(const QString& path, const PatternMainBlock& chain, const ChainPrintTexts& texts,
                        int machineType, QString* error = nullptr);
