/*
 * Holds a name by taking an exclusive flock on a file derived from it. Create opens the file and
 * tries the lock once; Release, also run by the destructor and at the start of Create, undoes
 * both. Owner or not, a holder keeps its descriptor open until then.
 */
#include "platform/NamedLock.h"
#include "platform/ReasonTexts.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CNamedLock::~CNamedLock() { Release(); }

QString CNamedLock::FileNameFor(const QString& name)
{
    QString file;
    file.reserve(name.size() + 5);
    for (const QChar c : name) {
        const bool keep = (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'-' || c == u'_' || c == u'.'
                          || c == u'{' || c == u'}';
        file.append(keep ? c : QChar(u'_'));
    }
    // An empty name gives "_.lock" and ".a" gives "_.a.lock", so the file name never starts with a
    // dot.
    if (file.isEmpty() || file.startsWith(u'.')) file.prepend(u'_');
    return file + QStringLiteral(".lock");
}

bool CNamedLock::Create(const QString& name, const QString& folder, QString* error)
{
    Release();
    QString dir = folder;
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    m_path = QDir(dir).filePath(FileNameFor(name));
    const QByteArray native = QFile::encodeName(m_path);
    // Never follow a link someone else put in the folder; the file is the user's alone.
    m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        if (error) *error = QStringLiteral("%1: %2").arg(m_path, reasontext::ErrnoText(errno));
        return false;
    }
    // LOCK_NB makes a taken lock fail at once instead of waiting. The lock belongs to this one
    // opening of the file, so a second object in the same process is refused it too.
    m_owner = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    return true;
}

void CNamedLock::Release()
{
    if (m_fd < 0) return;
    if (m_owner) {
        ::unlink(QFile::encodeName(m_path).constData());
        ::flock(m_fd, LOCK_UN);
    }
    ::close(m_fd);
    m_fd = -1;
    m_owner = false;
}
