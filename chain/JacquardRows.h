// Resampling the needle-selection rows of a chain to another needle count. A row holds one bit
// per needle of the cylinder, 1,024 bits (128 bytes): bit n lies in 32-bit word n / 32 at bit
// n mod 32, least significant first (byte n / 8, bit n mod 8, as the words are little-endian),
// and belongs to needle n + 1. Resampling keeps the 12-bit repeat units of each row.
#pragma once

#include "chain/ChainRecords.h"
#include "platform/WinTypes.h"

// The number of bits (needles) one row holds.
inline constexpr int kSelectionRowBits = kSelectionRowBytes * 8;

// ORs the source's bits 0..oldCount-1, resampled to newCount bits, into the destination, which
// the caller has cleared. Each run of a repeated 12-bit unit fills its share of the new row with
// the unit from its start; the last run is aligned to the right end of the new row. Does nothing
// for a NULL row or a count outside 1..1,024.
void ResampleJacquardRow(int oldCount, int newCount, const BYTE* source, BYTE* destination);

// Resamples all 20 rows (kSelectionRows rows of kSelectionRowBytes bytes, starting at rows) from
// oldCount to newCount needles; bits at and above newCount are 0 afterwards. TRUE at once for
// equal counts; FALSE, the rows unchanged, for NULL rows or a count outside 1..1,024.
BOOL ResampleJacquardRows(int oldCount, int newCount, BYTE (*rows)[kSelectionRowBytes]);
