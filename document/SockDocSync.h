// Writing the views' 8-bit layers back into the pattern's cell records: the fast routine the
// document uses and the plain one it must match byte for byte.
#pragma once

#include "patterndata/PatternData.h"
#include "tools/CellLayer.h"

#include <span>

// One layer that writes one byte of every cell record it covers.
struct CellLayerSource
{
    const CCellLayer* layer; // never null
    int byte;                // 0..13, the byte of PatternCell it writes
};

// Writes each source's cells into its byte of the width x height records: row r, column c of a
// layer goes to record r x width + c, for the rows and columns that both the layer and the
// records hold. Every other byte keeps its value. Two sources of the same byte: the later wins.
void WriteLayersToCells(PatternCell* cells, DWORD width, DWORD height, std::span<const CellLayerSource> sources);

// The same, one layer row at a time with one byte per cell: the reference for the fast routine.
void WriteLayersToCellsPlain(PatternCell* cells, DWORD width, DWORD height,
                             std::span<const CellLayerSource> sources);

// One layer that takes one byte of every cell record it covers.
struct CellLayerTarget
{
    CCellLayer* layer; // never null; its size is kept
    int byte;          // 0..13, the byte of PatternCell it takes
};

// The bytes of the count records that are not 0 in some record: bit p for byte p.
unsigned CellBytesInUse(const PatternCell* cells, std::size_t count);

// The other way round: each target's layer takes its byte of the width x height records (row r,
// column c of the layer from record r x width + c, for the rows and columns both hold), all
// targets in one pass over the records. Cells the records do not cover and the row padding
// become 0.
void ReadCellsToLayers(const PatternCell* cells, DWORD width, DWORD height, std::span<const CellLayerTarget> targets);

