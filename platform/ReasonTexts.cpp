/*
 * Turns reason ids and errno codes into text through one replaceable function pointer. ErrnoText
 * looks up an id for the code and hands the system's wording to Text as the fallback.
 */
#include "platform/ReasonTexts.h"

#include <QByteArray>

#include <cerrno>

namespace reasontext {

namespace {

// Null until SetTextSource is called, and Text then returns the English it was given.
TextSource g_source = nullptr;

// The string-table id of an errno code; 0 for a code without a text of its own.
UINT ErrnoId(int code)
{
    switch (code) {
    case EIO: return IDS_ERRNO_EIO;
    case ENOSPC: return IDS_ERRNO_ENOSPC;
    case EACCES: return IDS_ERRNO_EACCES;
    case EPERM: return IDS_ERRNO_EPERM;
    case ENOENT: return IDS_ERRNO_ENOENT;
    case ENOTDIR: return IDS_ERRNO_ENOTDIR;
    case EISDIR: return IDS_ERRNO_EISDIR;
    case EROFS: return IDS_ERRNO_EROFS;
    case EDQUOT: return IDS_ERRNO_EDQUOT;
    case ENAMETOOLONG: return IDS_ERRNO_ENAMETOOLONG;
    case EFBIG: return IDS_ERRNO_EFBIG;
    case ENXIO: return IDS_ERRNO_ENXIO;
    case ELOOP: return IDS_ERRNO_ELOOP;
    case EBUSY: return IDS_ERRNO_EBUSY;
    case ETXTBSY: return IDS_ERRNO_ETXTBSY;
    case EMFILE: return IDS_ERRNO_EMFILE;
    case ENOMEM: return IDS_ERRNO_ENOMEM;
    case EEXIST: return IDS_ERRNO_EEXIST;
    case EXDEV: return IDS_ERRNO_EXDEV;
    // Zero can stand for "none" because it lies outside the range 49000 to 49099.
    default: return 0;
    }
}

} // namespace

void SetTextSource(TextSource source) { g_source = source; }

QString Text(UINT id, const QString& english) { return g_source ? g_source(id, english) : english; }

QString ErrnoText(int code)
{
    const QString system = qt_error_string(code);
    const UINT id = ErrnoId(code);
    // ENOSPC, for example, asks for id 49011, while EPIPE has no id and skips the source.
    return id != 0 ? Text(id, system) : system;
}

} // namespace reasontext
