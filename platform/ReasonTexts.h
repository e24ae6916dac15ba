// The reasons the platform layer gives when a file or a system call fails, in the language of the
// interface: the program's string table lends its texts (SetTextSource, done by the table itself),
// and the English ones stand in where it has none (a program without a table, a tool, a test).
#pragma once

#include "platform/WinTypes.h"

#include <QString>

namespace reasontext {

// Texts.
inline constexpr UINT IDS_NOT_REGULAR_FILE = 49000; // a device, a pipe, a socket or a folder
inline constexpr UINT IDS_NO_FILE_NAME = 49001;
inline constexpr UINT IDS_FILE_TOO_LARGE = 49002;
inline constexpr UINT IDS_FILE_NOT_WRITTEN = 49003;
// The system's reasons (errno values) a designer meets with files, from 49010 on.
inline constexpr UINT IDS_ERRNO_EIO = 49010;
inline constexpr UINT IDS_ERRNO_ENOSPC = 49011;
inline constexpr UINT IDS_ERRNO_EACCES = 49012;
inline constexpr UINT IDS_ERRNO_EPERM = 49013;
inline constexpr UINT IDS_ERRNO_ENOENT = 49014;
inline constexpr UINT IDS_ERRNO_ENOTDIR = 49015;
inline constexpr UINT IDS_ERRNO_EISDIR = 49016;
inline constexpr UINT IDS_ERRNO_EROFS = 49017;
inline constexpr UINT IDS_ERRNO_EDQUOT = 49018;
inline constexpr UINT IDS_ERRNO_ENAMETOOLONG = 49019;
inline constexpr UINT IDS_ERRNO_EFBIG = 49020;
inline constexpr UINT IDS_ERRNO_ENXIO = 49021;
inline constexpr UINT IDS_ERRNO_ELOOP = 49022;
inline constexpr UINT IDS_ERRNO_EBUSY = 49023;
inline constexpr UINT IDS_ERRNO_ETXTBSY = 49024;
inline constexpr UINT IDS_ERRNO_EMFILE = 49025;
inline constexpr UINT IDS_ERRNO_ENOMEM = 49026;
inline constexpr UINT IDS_ERRNO_EEXIST = 49027;
inline constexpr UINT IDS_ERRNO_EXDEV = 49028;

// Every reason's id lies in this range.
inline constexpr UINT kFirstReasonId = 49000;
inline constexpr UINT kLastReasonId = 49099;

// The table's text of an id, or the given English text when it has none.
using TextSource = QString (*)(UINT id, const QString& english);
void SetTextSource(TextSource source);

// The text of id in the interface language, english where the table lacks it.
QString Text(UINT id, const QString& english);

// The system's reason for errno code: the table's text for the codes above, the system's own
// text (English) for the rest.
QString ErrnoText(int code);

} // namespace reasontext
