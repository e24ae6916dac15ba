#include "platform/NamedMapping.h"
#include "platform/ReasonTexts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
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
    if (qint64(size_t(real)) != real)
        return fail(QStringLiteral("%1: too large").arg(name));
    void* data = ::mmap(nullptr, size_t(real), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED)
        return fail(ErrnoText(name));
    ::close(fd); // the mapping keeps the object
    m_data = data;
    m_size = real;
    m_created = created;
    m_removeOnClose = true;
    m_name = name;
    return true;
}

void CNamedMapping::Close()
{
    if (m_data) {
        ::munmap(m_data, size_t(m_size));
        if (m_created && m_removeOnClose)
            ::shm_unlink(SystemName(m_name).toLatin1().constData());
    }
    m_data = nullptr;
    m_size = 0;
    m_created = false;
    m_removeOnClose = true;
    m_name.clear();
}

bool CNamedMapping::Read(qint64 offset, void* dest, qint64 count) const
{
    if (!m_data || !dest || !InRange(offset, count, m_size)) return false;
    std::memcpy(dest, static_cast<const char*>(m_data) + offset, size_t(count));
    return true;
}

bool CNamedMapping::Write(qint64 offset, const void* source, qint64 count)
{
    if (!m_data || !source || !InRange(offset, count, m_size)) return false;
    std::memcpy(static_cast<char*>(m_data) + offset, source, size_t(count));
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
