/*
 * Gives the tests their folders, whole-file reads and writes, special files to put before a
 * reader, and a guard for readers that block on a pipe. The folders come from string macros. A
 * record taken with LookAt before the code under test runs can be compared with one taken
 * afterwards. RunFreeingFifo alone starts a thread, and it joins that thread before returning.
 */
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace testsupport {

QString SourceDir() { return QStringLiteral(HOS_SOURCE_DIR); }

QString BinaryDir() { return QStringLiteral(HOS_BINARY_DIR); }

QString FixturePath(const QString& relative)
{
    return QDir(QStringLiteral(HOS_FIXTURE_DIR)).filePath(relative);
}

QString BuildBinDir() { return QDir(QStringLiteral(HOS_BINARY_DIR)).filePath(QStringLiteral("bin")); }

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

const char* SpecialFileName(SpecialFile kind)
{
    switch (kind) {
    case SpecialFile::CharDevice: return "character device";
    case SpecialFile::Fifo: return "FIFO";
    case SpecialFile::Folder: return "folder";
    }
    return "?";
}

bool MakeSpecialFile(SpecialFile kind, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    switch (kind) {
    case SpecialFile::CharDevice: return QFile::link(QStringLiteral("/dev/zero"), path);
    // A program that cannot be started gives a negative code here, so it counts as a failure just
    // as a non-zero exit does.
    case SpecialFile::Fifo: return QProcess::execute(QStringLiteral("mkfifo"), {path}) == 0;
    case SpecialFile::Folder: return QDir().mkpath(path);
    }
    return false;
}

bool MakeOwnDevice(const QString& path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

PathEntry LookAt(const QString& path)
{
    struct stat st;
    // lstat describes a link itself; when it fails, as on a missing path, the entry keeps its
    // defaults, with exists false.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {true, st.st_mode, st.st_ino, st.st_rdev, QFileInfo(path).symLinkTarget()};
}

void PrintTo(const PathEntry& e, std::ostream* os)
{
    if (!e.exists) {
        *os << "nothing";
        return;
    }
    *os << "mode " << std::oct << e.mode << std::dec << ", inode " << e.inode << ", device " << e.device << ", link to \""
        << e.linkTarget.toStdString() << '"';
}

bool RunFreeingFifo(const QString& fifoPath, const std::function<void()>& body, int timeoutMs)
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::atomic<bool> freed = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // The predicate is checked before the wait, so a body that ends before this thread gets
        // here is not missed.
        if (ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done; })) return;
        freed = true;
        while (!done) {
            // The lock is let go while the pipe is opened, so that the calling thread can set done
            // meanwhile.
            lock.unlock();
            // Opened for reading and writing a pipe never waits; its closing ends the other
            // side's open and read.
            QFile other(fifoPath);
            if (other.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) other.close();
            lock.lock();
            ended.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; });
        }
    });
    body();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    ended.notify_all();
    // The lambda refers to the locals above, so the thread must end before they go; freed has its
    // final value from here on.
    watchdog.join();
    return !freed;
}

} // namespace testsupport
