#include "platform/NamedMapping.h"
#include "platform/ReasonTexts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h> // shm_open, shm_unlink
#include <sys/stat.h>
#include <unistd.h>

namespace {

// POSIX limits a name to NAME_MAX characters with its slash.
constexpr int kMaxNameLength = 250;

QString ErrnoText(const QString& what)
{
    return QStringLiteral("%1: %2").arg(what, reasontext::ErrnoText(errno));
}

bool InRange(qint64 offset, qint64 count, qint64 size)
{
    return offset >= 0 && count >= 0 && offset <= size && count <= size - offset;
}

} // namespace

CNamedMapping::~CNamedMapping() { Close(); }

QString CNamedMapping::SystemName(const QString& name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name) {
        const bool keep = (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'-' || c == u'_' || c == u'.';
        cleaned.append(keep ? c : QChar(u'_'));
    }
    const QString suffix = QStringLiteral(".%1").arg(qulonglong(::getuid()));
    cleaned.truncate(kMaxNameLength - 1 - int(suffix.size()));
    return QStringLiteral("/") + cleaned + suffix;
}

bool CNamedMapping::CreateOrOpen(const QString& name, qint64 size, QString* error)
{
    return Open(name, size, Mode::CreateOrOpen, error);
}

bool CNamedMapping::CreateNew(const QString& name, qint64 size, QString* error)
{
    return Open(name, size, Mode::CreateNew, error);
}

bool CNamedMapping::OpenExisting(const QString& name, QString* error)
{
    return Open(name, 0, Mode::OpenExisting, error);
}

bool CNamedMapping::Open(const QString& name, qint64 size, Mode mode, QString* error)
{
    Close();
    if (mode != Mode::OpenExisting && size <= 0) {
        if (error) *error = QStringLiteral("%1: no size").arg(name);
        return false;
    }
    const QByteArray system = SystemName(name).toLatin1();
    int fd = -1;
    bool created = false;
    if (mode == Mode::OpenExisting) {
        fd = ::shm_open(system.constData(), O_RDWR | O_CLOEXEC, 0600);
    } else {
        fd = ::shm_open(system.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST && mode == Mode::CreateOrOpen)
            fd = ::shm_open(system.constData(), O_RDWR | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
        if (error) *error = ErrnoText(name);
        return false;
    }
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        ::close(fd);
        if (created) ::shm_unlink(system.constData());
        return false;
    };
    if (created && ::ftruncate(fd, off_t(size)) != 0)
        return fail(ErrnoText(name));
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        return fail(ErrnoText(name));
    // Someone else's object under our name (another user cannot make one in a name that holds
    // our id unless it was made before we could): never use it.
    if (info.st_uid != ::getuid() || (info.st_mode & 0077) != 0)
        return fail(QStringLiteral("%1: not the user's own object").arg(name));
    const qint64 real = qint64(info.st_size);
    if (real <= 0)
        return fail(QStringLiteral("%1: empty object").arg(name));
    if (qint64(size_t(real)) != real || qint64(off_t(real)) != real)
        return fail(QStringLiteral("%1: too large").arg(name));
    m_fd = fd;
    m_size = real;
    m_created = created;
    m_removeOnClose = true;
    m_name = name;
    return true;
}

void CNamedMapping::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        if (m_created && m_removeOnClose)
            ::shm_unlink(SystemName(m_name).toLatin1().constData());
    }
    m_fd = -1;
    m_size = 0;
    m_created = false;
    m_removeOnClose = true;
    m_name.clear();
}

namespace {

// What tells a change of the object by another process: its size and its change and
// modification times (a resize sets both, a write the second).
struct ObjectState
{
    qint64 size = -1;
    struct timespec changed{};
    struct timespec modified{};
    bool operator==(const ObjectState& o) const
    {
        return size == o.size && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec
            && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

bool StateOf(int fd, ObjectState& state)
{
    struct stat info{};
    if (::fstat(fd, &info) != 0) return false;
    state.size = qint64(info.st_size);
    state.changed = info.st_ctim;
    state.modified = info.st_mtim;
    return true;
}

} // namespace

bool CNamedMapping::Read(qint64 offset, void* dest, qint64 count) const
{
    if (m_fd < 0 || !dest || !InRange(offset, count, m_size)) return false;
    ObjectState before, after;
    if (!StateOf(m_fd, before) || !InRange(offset, count, before.size)) return false;
    // Into a buffer of our own first: a copy that fails half-way leaves dest untouched.
    QByteArray buffer(qsizetype(count), Qt::Uninitialized);
    qint64 done = 0;
    while (done < count) {
        const ssize_t got = ::pread(m_fd, buffer.data() + done, size_t(count - done), off_t(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false; // an error, or the object was shrunk under the read
        done += got;
    }
    if (!StateOf(m_fd, after) || !(after == before)) return false;
    if (count > 0) std::memcpy(dest, buffer.constData(), size_t(count));
    return true;
}

bool CNamedMapping::Write(qint64 offset, const void* source, qint64 count)
{
    if (m_fd < 0 || !source) return false;
    // The object as it is now decides: another process may have shrunk it since it was opened,
    // and grown it back since a write was refused.
    ObjectState now;
    if (!StateOf(m_fd, now) || !InRange(offset, count, now.size)) return false;
    const char* bytes = static_cast<const char*>(source);
    qint64 done = 0;
    while (done < count) {
        const ssize_t put = ::pwrite(m_fd, bytes + done, size_t(count - done), off_t(offset + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += put;
    }
    return true;
}

bool CNamedMapping::Remove(const QString& name)
{
    return ::shm_unlink(SystemName(name).toLatin1().constData()) == 0;
}

qint64 CNamedMapping::ExistingSize(const QString& name)
{
    const int fd = ::shm_open(SystemName(name).toLatin1().constData(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return -1;
    struct stat info{};
    const qint64 size = ::fstat(fd, &info) == 0 ? qint64(info.st_size) : -1;
    ::close(fd);
    return size;
}

QStringList CNamedMapping::OwnNames()
{
    // Linux keeps the POSIX shared-memory objects as files of this folder.
    const QString suffix = QStringLiteral(".%1").arg(qulonglong(::getuid()));
    QStringList names;
    const QDir folder(QStringLiteral("/dev/shm"));
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!entry.endsWith(suffix) || entry.size() <= suffix.size()) continue;
        struct stat info{};
        if (::lstat(QFile::encodeName(folder.filePath(entry)).constData(), &info) != 0 || info.st_uid != ::getuid()
            || !S_ISREG(info.st_mode))
            continue;
        names << entry.left(entry.size() - suffix.size());
    }
    return names;
}
