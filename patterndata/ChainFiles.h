// The chain part file (TSP) and the chain action file (TSA): one ChainPart (124 bytes) or one
// tagChainAction (92 bytes) in the record's own layout, nothing else (no header, checksum,
// scrambling or client tag). A longer file is read for its first record.
//
// The chain editor builds the path and shows its own message for a FALSE result. A file that
// cannot be opened or written is reported like a file error of ReadPatternFile: the reason is
// handed to the caller in error when given, else shown in a message box; the last error holds
// the cause.
#pragma once

#include "chain/ChainRecords.h"
#include "platform/WinTypes.h"

#include <QString>

#include <span>

// Parses the first record of a file image into record. FALSE, record unchanged, when the image
// is shorter than the record (last error ERROR_HANDLE_EOF) or, for an action, when the action
// fails ValidateChainAction without the heel rule (ERROR_INVALID_DATA).
BOOL ParseChainPartFile(std::span<const BYTE> file, ChainPart& part);
BOOL ParseChainActionFile(std::span<const BYTE> file, tagChainAction& action);

// Writes the record as the whole file. The file is replaced only when all of it was written:
// a failed write keeps the file that was there, and a file that did not exist is not left behind.
BOOL WriteChainPartFile(const QString& path, const ChainPart& part, QString* error = nullptr);
BOOL WriteChainActionFile(const QString& path, const tagChainAction& action, QString* error = nullptr);

// Reads the first record of the file. FALSE without a message when the file does not exist
// (ERROR_FILE_NOT_FOUND) and as the parsers say; a file that cannot be opened or read is
// reported. The record is changed only when TRUE is returned.
BOOL ReadChainPartFile(ChainPart& part, const QString& path, QString* error = nullptr);
BOOL ReadChainActionFile(tagChainAction& action, const QString& path, QString* error = nullptr);
