// Small helpers the tests share.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

#include <sys/types.h>

namespace testsupport {

// The source tree and the build tree. Only the support library is compiled with these paths, so
// the test files themselves compile the same in every checkout and the compiler cache serves them.
QString SourceDir();
QString BinaryDir();
// A fixture file under tests/fixtures.
QString FixturePath(const QString& relative);
// The build tree's program folder (where the executables and the Language folder are).
QString BuildBinDir();
// Reads a whole file (empty when missing).
QByteArray ReadAll(const QString& path);
// Writes a whole file, creating folders; false on failure.
bool WriteAll(const QString& path, const QByteArray& bytes);

// Files that are no regular files, as readers of outside files meet them.
enum class SpecialFile
{
    CharDevice, // a symbolic link to /dev/zero (endless, and its size reads as 0)
    Fifo,       // a named pipe without a writer
    Folder,
};
const char* SpecialFileName(SpecialFile kind);
// Makes one at path; false when it could not.
bool MakeSpecialFile(SpecialFile kind, const QString& path);
inline constexpr SpecialFile kSpecialFiles[] = {SpecialFile::CharDevice, SpecialFile::Fifo, SpecialFile::Folder};

// A character device of the test's own at path, the same device as /dev/null, for the tests of
// what a program does with a device where it expects a file: should the program write to it or
// replace it, nothing is harmed. False without the right to make one (then the case is left out).
bool MakeOwnDevice(const QString& path);

// What lies at a path, without following a link: its kind and permissions, its file, the device
// it stands for and where it leads as a link; the same before and after: left as it was.
struct PathEntry
{
    bool exists = false;
    mode_t mode = 0;
    ino_t inode = 0;
    dev_t device = 0;
    QString linkTarget;

    bool operator==(const PathEntry&) const = default;
    friend void PrintTo(const PathEntry& e, std::ostream* os);
};
PathEntry LookAt(const QString& path);

// Runs body. Should it still run after timeoutMs (an open or a read waiting on the named pipe
// at fifoPath), opens the pipe's other end again and again until body ends, so that a test of a
// reader that blocks fails instead of hanging. True when body ended in time.
bool RunFreeingFifo(const QString& fifoPath, const std::function<void()>& body, int timeoutMs = 5000);

} // namespace testsupport
