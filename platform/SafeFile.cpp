#include "platform/SafeFile.h"

#include "platform/LastError.h"
#include "platform/ReasonTexts.h"
#include "platform/SafeFileSeam.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace safefile {

namespace {

// Reads and writes go in pieces of this size.
constexpr qint64 kChunkBytes = 64 * 1024;

long long SystemWrite(int fd, const void* data, long long size)
{
    return static_cast<long long>(::write(fd, data, static_cast<size_t>(size)));
}
int SystemSyncData(int fd) { return ::fdatasync(fd); }
int SystemClose(int fd) { return ::close(fd); }
int SystemRename(const char* from, const char* to) { return ::rename(from, to); }
int SystemSyncFolder(int fd) { return ::fsync(fd); }
long long SystemRead(int fd, void* data, long long size)
{
    return static_cast<long long>(::read(fd, data, static_cast<size_t>(size)));
}

SafeFileOps g_ops = SystemFileOps();

long long ReadSome(int fd, void* data, long long size)
{
    return g_ops.read ? g_ops.read(fd, data, size) : SystemRead(fd, data, size);
}

QString ErrnoText(int code) { return reasontext::ErrnoText(code); }

// A device, a pipe, a socket or a folder where a file was expected.
QString NotRegularText()
{
    return reasontext::Text(reasontext::IDS_NOT_REGULAR_FILE, QStringLiteral("This is not a regular file."));
}

void Fail(QString* error, const QString& reason, DWORD code)
{
    if (error) *error = reason;
    SetLastError(code);
}

void CloseQuietly(int fd)
{
    if (fd >= 0) ::close(fd);
}

// Opens an outside file for reading: regular files only, without waiting (a FIFO never blocks
// the open) and without making a terminal ours. The descriptor, or -1 with the last error set.
int OpenForReading(const QString& path, struct stat* st, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) {
        Fail(error, reasontext::Text(reasontext::IDS_NO_FILE_NAME, QStringLiteral("No file name was given.")), ERROR_FILE_NOT_FOUND);
        return -1;
    }
    // A first look by name spares opening a device at all.
    struct stat before;
    if (::stat(name.constData(), &before) == 0 && !S_ISREG(before.st_mode)) {
        Fail(error, NotRegularText(), ERROR_ACCESS_DENIED);
        return -1;
    }
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int code = errno;
        Fail(error, ErrnoText(code),
             code == ENOENT || code == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return -1;
    }
    // The file may have been replaced since the first look: what counts is what was opened.
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        Fail(error, NotRegularText(), ERROR_ACCESS_DENIED);
        return -1;
    }
    return fd;
}

// Reads from fd until its end or until limit bytes; false (errno kept) when a read fails.
bool ReadUpTo(int fd, qint64 limit, qint64 sizeHint, QByteArray* out, int* failure)
{
    QByteArray buffer;
    buffer.reserve(static_cast<qsizetype>(std::clamp<qint64>(sizeHint, 0, limit)));
    qint64 total = 0;
    while (total < limit) {
        const qint64 piece = std::min(limit - total, kChunkBytes);
        buffer.resize(static_cast<qsizetype>(total + piece));
        const long long got = ReadSome(fd, buffer.data() + total, piece);
        if (got < 0) {
            if (errno == EINTR) continue;
            *failure = errno;
            return false;
        }
        if (got == 0) break;
        total += got;
    }
    buffer.resize(static_cast<qsizetype>(total));
    *out = std::move(buffer);
    return true;
}

bool ReadGuarded(const QString& path, QByteArray* out, qint64 maxBytes, bool refuseLonger, QString* error)
{
    out->clear();
    maxBytes = std::clamp<qint64>(maxBytes, 0, std::numeric_limits<qint64>::max() - 1);
    struct stat st;
    const int fd = OpenForReading(path, &st, error);
    if (fd < 0) return false;
    const QString tooLarge = reasontext::Text(reasontext::IDS_FILE_TOO_LARGE, QStringLiteral("The file is too large."));
    if (refuseLonger && st.st_size > maxBytes) {
        ::close(fd);
        Fail(error, tooLarge, ERROR_BAD_FORMAT);
        return false;
    }
    // The size the file reports is only a hint: one byte more than the cap tells a longer file.
    const qint64 limit = refuseLonger ? maxBytes + 1 : maxBytes;
    int failure = 0;
    QByteArray bytes;
    const bool read = ReadUpTo(fd, limit, static_cast<qint64>(st.st_size), &bytes, &failure);
    ::close(fd);
    if (!read) {
        Fail(error, ErrnoText(failure), ERROR_READ_FAULT);
        return false;
    }
    if (refuseLonger && bytes.size() > maxBytes) {
        Fail(error, tooLarge, ERROR_BAD_FORMAT);
        return false;
    }
    *out = std::move(bytes);
    return true;
}

// The open temporary file as a device for the producers: writes go through the replaceable
// write call, in full or not at all.
class TemporaryDevice : public QIODevice
{
public:
    explicit TemporaryDevice(int fd) : m_fd(fd) {}

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 pos) override
    {
        if (pos < 0 || ::lseek(m_fd, static_cast<off_t>(pos), SEEK_SET) < 0) {
            Failed(pos < 0 ? EINVAL : errno);
            return false;
        }
        return QIODevice::seek(pos);
    }
    // The errno of the first failed write or seek, 0 when none failed.
    int Failure() const { return m_failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        qint64 done = 0;
        while (done < len) {
            const long long got = g_ops.write(m_fd, data + done, len - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                Failed(got < 0 ? errno : EIO);
                return -1;
            }
            done += got;
        }
        m_size = std::max(m_size, pos() + done);
        return done;
    }

private:
    void Failed(int code)
    {
        if (m_failure == 0) m_failure = code;
        setErrorString(ErrnoText(code));
    }

    int m_fd;
    qint64 m_size = 0;
    int m_failure = 0;
};

QString RandomSuffix()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix = QStringLiteral(".~");
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters - 1))]);
    return suffix;
}

// Removes the temporaries of our own safe write that a killed save left beside the target: only
// names of our pattern, only regular files of this user (a symbolic link is never followed), and
// only those no running save holds locked.
void RemoveStaleTemporaries(const QString& folder, const QString& targetName)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return;
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsTemporaryNameOf(QFile::decodeName(entry->d_name), targetName)) names.emplace_back(entry->d_name);
    }
    const int dfd = ::dirfd(dir);
    for (const QByteArray& name : names) {
        const int fd = ::openat(dfd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened;
        struct stat now;
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dfd, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == opened.st_dev &&
            now.st_ino == opened.st_ino)
            ::unlinkat(dfd, name.constData(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

SafeFileOps SystemFileOps()
{
    return {SystemWrite, SystemSyncData, SystemClose, SystemRename, SystemSyncFolder, SystemRead};
}

const SafeFileOps& CurrentFileOps() { return g_ops; }

void SetFileOps(const SafeFileOps& ops) { g_ops = ops; }

bool IsTemporaryNameOf(const QString& fileName, const QString& targetName)
{
    if (targetName.isEmpty() || fileName.size() != targetName.size() + 8) return false;
    if (!fileName.startsWith(targetName) || fileName.mid(targetName.size(), 2) != QLatin1String(".~")) return false;
    for (qsizetype i = targetName.size() + 2; i < fileName.size(); ++i) {
        const char16_t c = fileName[i].unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) return false;
    }
    return true;
}

bool WriteFileWith(const QString& path, const std::function<bool(QIODevice&)>& producer, QString* error)
{
    // A symbolic link to a file keeps being a link: its file is replaced.
    QString finalPath = path;
    const QFileInfo given(path);
    if (given.isSymLink() && !given.canonicalFilePath().isEmpty()) finalPath = given.canonicalFilePath();
    const QFileInfo target(finalPath);
    const QString folder = target.absolutePath();
    const QString targetName = target.fileName();
    if (targetName.isEmpty()) {
        Fail(error, reasontext::Text(reasontext::IDS_NO_FILE_NAME, QStringLiteral("No file name was given.")), ERROR_ACCESS_DENIED);
        return false;
    }
    const QByteArray targetBytes = QFile::encodeName(target.absoluteFilePath());

    struct stat existing;
    const bool existed = ::stat(targetBytes.constData(), &existing) == 0;
    if (existed && !S_ISREG(existing.st_mode)) {
        Fail(error, NotRegularText(), ERROR_ACCESS_DENIED);
        return false;
    }
    // A file the user may not change stays as it is, even in a folder the user may change.
    if (existed && ::access(targetBytes.constData(), W_OK) != 0) {
        Fail(error, ErrnoText(errno), ERROR_ACCESS_DENIED);
        return false;
    }

    RemoveStaleTemporaries(folder, targetName);

    QByteArray temporary;
    int fd = -1;
    int openFailure = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(folder + u'/' + targetName + RandomSuffix());
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    existed ? S_IRUSR | S_IWUSR : 0666);
        openFailure = fd < 0 ? errno : 0;
        if (fd < 0 && openFailure != EEXIST && openFailure != EINTR) break;
    }
    if (fd < 0) {
        Fail(error, ErrnoText(openFailure), ERROR_ACCESS_DENIED);
        return false;
    }
    // The replaced file's permissions carry over.
    if (existed) ::fchmod(fd, existing.st_mode & 07777);
    // The lock tells the next save's clean-up that this temporary is in use; a second descriptor
    // holds it until the rename is done.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const int lockFd = ::dup(fd);

    const auto abandon = [&](const QString& reason, bool closeFile) {
        if (closeFile) ::close(fd);
        ::unlink(temporary.constData());
        CloseQuietly(lockFd);
        Fail(error, reason, ERROR_WRITE_FAULT);
        return false;
    };

    TemporaryDevice device(fd);
    device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!producer(device)) {
        const QString reason = error && !error->isEmpty() ? *error
                               : device.Failure() != 0   ? ErrnoText(device.Failure())
                                                         : reasontext::Text(reasontext::IDS_FILE_NOT_WRITTEN, QStringLiteral("The file could not be written."));
        return abandon(reason, true);
    }
    if (device.Failure() != 0) return abandon(ErrnoText(device.Failure()), true);
    device.close();
    if (g_ops.syncData(fd) != 0) return abandon(ErrnoText(errno), true);
    // Close reports what the system could not write back (on a network folder, for one).
    if (g_ops.close(fd) != 0) return abandon(ErrnoText(errno), false);
    if (g_ops.rename(temporary.constData(), targetBytes.constData()) != 0)
        return abandon(ErrnoText(errno), false);
    CloseQuietly(lockFd);

    // The rename itself lasts only once the folder is on disk.
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        const int synced = g_ops.syncFolder(folderFd);
        const int code = errno;
        ::close(folderFd);
        // Some file systems cannot flush a folder at all; that is no failure of the save.
        if (synced != 0 && code != EINVAL && code != ENOTSUP) {
            Fail(error, ErrnoText(code), ERROR_FOLDER_NOT_FLUSHED);
            return false;
        }
    }
    return true;
}

bool WrittenButFolderNotFlushed() { return GetLastError() == ERROR_FOLDER_NOT_FLUSHED; }

bool WriteFile(const QString& path, const QByteArray& data, QString* error)
{
    return WriteFileWith(path, [&](QIODevice& dev) { return dev.write(data) == data.size(); }, error);
}

bool CopyFile(const QString& source, const QString& target, QString* error)
{
    struct stat st;
    const int in = OpenForReading(source, &st, error);
    if (in < 0) return false;
    int readFailure = 0;
    const bool copied = WriteFileWith(
        target,
        [&](QIODevice& dev) {
            QByteArray buffer(static_cast<qsizetype>(kChunkBytes), Qt::Uninitialized);
            for (;;) {
                const long long got = ReadSome(in, buffer.data(), kChunkBytes);
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) {
                    readFailure = errno;
                    if (error) *error = ErrnoText(readFailure);
                    return false;
                }
                if (got == 0) return true;
                if (dev.write(buffer.constData(), got) != got) return false;
            }
        },
        error);
    ::close(in);
    if (!copied && readFailure != 0) SetLastError(ERROR_READ_FAULT);
    return copied;
}

bool ReadFile(const QString& path, QByteArray* out, qint64 maxBytes, QString* error)
{
    return ReadGuarded(path, out, maxBytes, true, error);
}

bool ReadFileHead(const QString& path, QByteArray* out, qint64 maxBytes, QString* error)
{
    return ReadGuarded(path, out, maxBytes, false, error);
}

} // namespace safefile
