// The guarded read of outside files and the safe write, with failures injected into each step of
// the write.
#include "platform/LastError.h"
#include "platform/SafeFile.h"
#include "platform/SafeFileSeam.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

using testsupport::ReadAll;
using testsupport::WriteAll;

namespace {

TEST(GuardedRead, RefusesWhatIsNoRegularFileAtOnce)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* name;
        QString path;
        DWORD code;
    };
    std::vector<Case> cases = {
        {"/dev/zero itself", QStringLiteral("/dev/zero"), ERROR_ACCESS_DENIED},
        {"missing", dir.filePath("missing"), ERROR_FILE_NOT_FOUND},
        {"below a file", dir.filePath("plain/below"), ERROR_FILE_NOT_FOUND},
    };
    ASSERT_TRUE(WriteAll(dir.filePath("plain"), "x"));
    for (testsupport::SpecialFile kind : testsupport::kSpecialFiles) {
        const QString path = dir.filePath(QString::fromLatin1(testsupport::SpecialFileName(kind)));
        ASSERT_TRUE(testsupport::MakeSpecialFile(kind, path));
        cases.push_back({testsupport::SpecialFileName(kind), path, ERROR_ACCESS_DENIED});
    }
    const QString fifo = dir.filePath(QStringLiteral("FIFO"));
    for (const Case& c : cases) {
        for (const bool head : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (head ? " (head)" : " (whole)"));
            QByteArray out("stale");
            QString error;
            bool ok = true;
            DWORD code = 0;
            EXPECT_TRUE(testsupport::RunFreeingFifo(fifo, [&] {
                ok = head ? safefile::ReadFileHead(c.path, &out, 1 << 20, &error)
                          : safefile::ReadFile(c.path, &out, 1 << 20, &error);
                code = GetLastError();
            }));
            EXPECT_FALSE(ok);
            EXPECT_EQ(code, c.code);
            EXPECT_FALSE(error.isEmpty());
            EXPECT_TRUE(out.isEmpty());
        }
    }
}

TEST(GuardedRead, TheCapHoldsWhateverSizeTheFileReports)
{
    // Files of /proc report a size of 0 and have content.
    const QString proc = QStringLiteral("/proc/self/maps");
    QByteArray out;
    EXPECT_FALSE(safefile::ReadFile(proc, &out, 16));
    EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
    ASSERT_TRUE(safefile::ReadFileHead(proc, &out, 16));
    EXPECT_EQ(out.size(), 16);
    ASSERT_TRUE(safefile::ReadFile(proc, &out, 1 << 24));
    EXPECT_GT(out.size(), 16);

    QTemporaryDir dir;
    const QString path = dir.filePath("ten");
    ASSERT_TRUE(WriteAll(path, "0123456789"));
    ASSERT_TRUE(safefile::ReadFileHead(path, &out, 4));
    EXPECT_EQ(out, "0123");
    ASSERT_TRUE(safefile::ReadFileHead(path, &out, 100));
    EXPECT_EQ(out, "0123456789");
    ASSERT_TRUE(safefile::ReadFile(path, &out, 10));
    EXPECT_EQ(out, "0123456789");
    EXPECT_FALSE(safefile::ReadFile(path, &out, 9));
    EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
    // A link to a regular file is read as the file.
    ASSERT_TRUE(QFile::link(path, dir.filePath("link")));
    ASSERT_TRUE(safefile::ReadFile(dir.filePath("link"), &out, 10));
    EXPECT_EQ(out, "0123456789");
}

// The steps the safe write took, in order, and which one is made to fail.
std::vector<std::string> g_steps;
std::string g_failing;
int g_failErrno = EIO;

bool FailsHere(const char* step)
{
    g_steps.emplace_back(step);
    if (g_failing != step) return false;
    errno = g_failErrno;
    return true;
}

safefile::SafeFileOps RecordingOps()
{
    safefile::SafeFileOps ops;
    ops.write = [](int fd, const void* data, long long size) -> long long {
        if (FailsHere("write")) return -1;
        // Short writes: the device must go on with the rest.
        return safefile::SystemFileOps().write(fd, data, size > 3 ? size / 2 : size);
    };
    ops.syncData = [](int fd) { return FailsHere("sync") ? -1 : safefile::SystemFileOps().syncData(fd); };
    ops.close = [](int fd) {
        // A close that fails has still closed the descriptor.
        const int closed = safefile::SystemFileOps().close(fd);
        return FailsHere("close") ? -1 : closed;
    };
    ops.rename = [](const char* from, const char* to) {
        return FailsHere("rename") ? -1 : safefile::SystemFileOps().rename(from, to);
    };
    ops.syncFolder = [](int fd) { return FailsHere("folder") ? -1 : safefile::SystemFileOps().syncFolder(fd); };
    ops.read = [](int fd, void* data, long long size) -> long long {
        if (FailsHere("read")) return -1;
        // Short reads: the reader must go on with the rest.
        return safefile::SystemFileOps().read(fd, data, size > 3 ? size / 2 : size);
    };
    return ops;
}

class SafeWrite : public testing::Test
{
protected:
    void SetUp() override
    {
        g_steps.clear();
        g_failing.clear();
        g_failErrno = EIO;
    }
    // Everything in the folder but the given names.
    QStringList Others(const QStringList& expected) const
    {
        QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : expected) left.removeAll(name);
        return left;
    }

    QTemporaryDir dir;
    safefile::ScopedFileOps ops{RecordingOps()};
};

TEST_F(SafeWrite, StepsInOrderAndTheFolderIsSyncedAfterTheRename)
{
    const QString path = dir.filePath("pattern.PAT");
    ASSERT_TRUE(safefile::WriteFile(path, "new contents"));
    EXPECT_EQ(ReadAll(path), "new contents");
    // Each write is cut in half by the recording write: several writes, then the rest in order.
    ASSERT_GE(g_steps.size(), 5u);
    EXPECT_EQ(g_steps.front(), "write");
    const std::vector<std::string> tail(g_steps.end() - 4, g_steps.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"sync", "close", "rename", "folder"}));
    EXPECT_EQ(Others({"pattern.PAT"}), QStringList());
}

TEST_F(SafeWrite, AFailedStepIsAFailedSaveAndKeepsTheOldFile)
{
    for (const char* step : {"write", "sync", "close", "rename", "folder"}) {
        for (const bool existed : {true, false}) {
            SCOPED_TRACE(std::string(step) + (existed ? " over an old file" : " of a new file"));
            const QString path = dir.filePath("target.MAC");
            QFile::remove(path);
            if (existed) {
                ASSERT_TRUE(WriteAll(path, "old contents"));
            }
            g_failing = step;
            QString error;
            SetLastError(ERROR_SUCCESS);
            EXPECT_FALSE(safefile::WriteFile(path, "new contents", &error));
            const bool folder = std::string(step) == "folder";
            // The caller can tell a file in place from one that was never written.
            EXPECT_EQ(GetLastError(), folder ? safefile::ERROR_FOLDER_NOT_FLUSHED : ERROR_WRITE_FAULT);
            EXPECT_FALSE(error.isEmpty());
            if (folder) {
                // The new file is in place; only its lasting is in doubt, and the caller hears it.
                EXPECT_EQ(ReadAll(path), "new contents");
            } else if (existed) {
                EXPECT_EQ(ReadAll(path), "old contents");
            } else {
                EXPECT_FALSE(QFileInfo::exists(path));
            }
            EXPECT_EQ(Others({"target.MAC"}), QStringList()) << "no temporary is left";
        }
    }
}

TEST_F(SafeWrite, AFolderThatCannotBeFlushedAtAllIsNoFailure)
{
    g_failing = "folder";
    g_failErrno = EINVAL;
    const QString path = dir.filePath("a.ini");
    EXPECT_TRUE(safefile::WriteFile(path, "x"));
    EXPECT_EQ(ReadAll(path), "x");
}

TEST_F(SafeWrite, AProducerThatIgnoresAFailedWriteStillFails)
{
    const QString path = dir.filePath("a.SHP");
    ASSERT_TRUE(WriteAll(path, "old"));
    g_failing = "write";
    EXPECT_FALSE(safefile::WriteFileWith(path, [](QIODevice& dev) {
        dev.write("ignored result");
        return true;
    }));
    EXPECT_EQ(ReadAll(path), "old");
}

TEST_F(SafeWrite, StaleTemporariesOfTheTargetAreRemovedOnly)
{
    const QString outside = dir.filePath("outside.txt");
    ASSERT_TRUE(WriteAll(outside, "keep me"));
    const QString stale = QStringLiteral("x.PAT.~AbC123");
    ASSERT_TRUE(WriteAll(dir.filePath(stale), "killed save"));
    const QStringList kept = {
        QStringLiteral("x.PAT.~abc"),       // not our pattern
        QStringLiteral("x.PAT.~abc1234"),   // not our pattern
        QStringLiteral("x.PAT.backup"),     // a user's file
        QStringLiteral("y.PAT.~AbC123"),    // another target's
        QStringLiteral("x.PAT.~Link00"),    // a link, never followed
        QStringLiteral("x.PAT.~Dir000"),    // a folder
    };
    for (const QString& name : kept) {
        if (name.endsWith("Link00"))
            ASSERT_TRUE(QFile::link(outside, dir.filePath(name)));
        else if (name.endsWith("Dir000"))
            ASSERT_TRUE(QDir().mkpath(dir.filePath(name)));
        else
            ASSERT_TRUE(WriteAll(dir.filePath(name), "other"));
    }
    ASSERT_TRUE(safefile::WriteFile(dir.filePath("x.PAT"), "saved"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(stale)));
    QStringList expected = kept;
    expected << "x.PAT" << "outside.txt";
    EXPECT_EQ(Others(expected), QStringList());
    EXPECT_EQ(ReadAll(outside), "keep me");

    EXPECT_TRUE(safefile::IsTemporaryNameOf(stale, "x.PAT"));
    EXPECT_FALSE(safefile::IsTemporaryNameOf(stale, "x.PA"));
    EXPECT_FALSE(safefile::IsTemporaryNameOf(QStringLiteral("x.PAT.~AbC12!"), "x.PAT"));
}

TEST_F(SafeWrite, TheTemporaryOfASaveStillRunningIsLeftAlone)
{
    const QString path = dir.filePath("x.PAT");
    bool inner = false;
    ASSERT_TRUE(safefile::WriteFileWith(path, [&](QIODevice& dev) {
        // A second save of the same target while this one writes: its clean-up must spare ours.
        inner = safefile::WriteFile(path, "inner");
        return dev.write("outer") == 5;
    }));
    EXPECT_TRUE(inner);
    EXPECT_EQ(ReadAll(path), "outer");
    EXPECT_EQ(Others({"x.PAT"}), QStringList());
}

TEST_F(SafeWrite, PermissionsAndLinksOfTheTargetStay)
{
    const QString path = dir.filePath("a.ini");
    ASSERT_TRUE(WriteAll(path, "old"));
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, mode));
    const QString link = dir.filePath("link.ini");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(safefile::WriteFile(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(path), "new");
    const QFile::Permissions bits(0x7077); // owner, group and others
    EXPECT_EQ(QFile::permissions(path) & bits, mode & bits);

    // A file the user may not change is refused, and what is no regular file is never replaced.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    if (!QFileInfo(path).isWritable()) { // the super-user may change any file
        EXPECT_FALSE(safefile::WriteFile(path, "newer"));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
    QFile::setPermissions(path, mode);
    EXPECT_EQ(ReadAll(path), "new");
    const QString fifo = dir.filePath("pipe");
    ASSERT_TRUE(testsupport::MakeSpecialFile(testsupport::SpecialFile::Fifo, fifo));
    EXPECT_FALSE(safefile::WriteFile(fifo, "x"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(SafeWrite, CopyReplacesTheTargetByARenameOfTheFinishedCopy)
{
    const QString source = dir.filePath("source");
    const QString target = dir.filePath("target");
    const QString oldName = dir.filePath("old link");
    ASSERT_TRUE(WriteAll(source, QByteArray(200000, 'n')));
    ASSERT_TRUE(WriteAll(target, "old"));
    // A hard link of the old target keeps the old bytes when the target is replaced, not
    // overwritten in place.
    ASSERT_EQ(QProcess::execute(QStringLiteral("ln"), {target, oldName}), 0);

    for (const char* step : {"write", "sync", "close", "rename"}) {
        SCOPED_TRACE(step);
        g_failing = step;
        EXPECT_FALSE(safefile::CopyFile(source, target));
        EXPECT_EQ(ReadAll(target), "old");
    }
    g_failing.clear();
    ASSERT_TRUE(safefile::CopyFile(source, target));
    EXPECT_EQ(ReadAll(target), QByteArray(200000, 'n'));
    EXPECT_EQ(ReadAll(oldName), "old");
    EXPECT_EQ(Others({"source", "target", "old link"}), QStringList());

    // A source that is no regular file is refused without waiting.
    const QString fifo = dir.filePath("pipe");
    ASSERT_TRUE(testsupport::MakeSpecialFile(testsupport::SpecialFile::Fifo, fifo));
    bool copied = true;
    EXPECT_TRUE(testsupport::RunFreeingFifo(fifo, [&] { copied = safefile::CopyFile(fifo, target); }));
    EXPECT_FALSE(copied);
    EXPECT_FALSE(safefile::CopyFile(QStringLiteral("/dev/zero"), target));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadAll(target), QByteArray(200000, 'n'));
}

// A read that fails on the way (a failing disk, a lost network folder) is a read fault with the
// system's reason, never a short file; a copy from such a source leaves the target as it was.
TEST_F(SafeWrite, AFailedReadIsAReadFaultWithTheSystemsReason)
{
    const QString path = dir.filePath("source");
    const QString target = dir.filePath("target");
    ASSERT_TRUE(WriteAll(path, QByteArray(70000, 's')));
    ASSERT_TRUE(WriteAll(target, "old"));
    QByteArray out;
    ASSERT_TRUE(safefile::ReadFile(path, &out, 1 << 20));
    EXPECT_EQ(out, QByteArray(70000, 's')) << "short reads are read on";

    g_failing = "read";
    struct Case
    {
        const char* name;
        std::function<bool(QString*)> read;
    };
    const Case cases[] = {
        {"whole", [&](QString* error) { return safefile::ReadFile(path, &out, 1 << 20, error); }},
        {"head", [&](QString* error) { return safefile::ReadFileHead(path, &out, 16, error); }},
        {"copy", [&](QString* error) { return safefile::CopyFile(path, target, error); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        out = "stale";
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(c.read(&error));
        EXPECT_EQ(GetLastError(), ERROR_READ_FAULT);
        EXPECT_EQ(error, qt_error_string(EIO));
        EXPECT_TRUE(std::string(c.name) == "copy" || out.isEmpty());
    }
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(Others({"source", "target"}), QStringList());
}

} // namespace
