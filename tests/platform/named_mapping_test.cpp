// Named shared memory: per-user names, create-or-open keeping the existing size, open-existing
// failing when absent, every copy checked against the real size, and the creator removing it.
#include "platform/NamedMapping.h"
#include "platform/WinTypes.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sys/wait.h>
#include <vector>

namespace {

// A name no other test process uses.
QString Unique(const char* base)
{
    return QStringLiteral("hostest%1_%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(base));
}

TEST(NamedMapping, NamesArePerUserAndSafe)
{
    const QString uid = QString::number(::getuid());
    EXPECT_EQ(CNamedMapping::SystemName(QStringLiteral("7FCANVASDIB")), QStringLiteral("/7FCANVASDIB.") + uid);
    EXPECT_EQ(CNamedMapping::SystemName(QStringLiteral("../a/b c")), QStringLiteral("/.._a_b_c.") + uid);
    EXPECT_LE(CNamedMapping::SystemName(QString(400, u'x')).size(), 250);
}

TEST(NamedMapping, CreateOrOpenKeepsTheExistingSizeAndTheCreatorRemovesIt)
{
    const QString name = Unique("keep");
    CNamedMapping first;
    ASSERT_TRUE(first.CreateOrOpen(name, 100));
    EXPECT_TRUE(first.Created());
    EXPECT_EQ(first.Size(), 100);
    // Owner only.
    struct stat info{};
    const int fd = ::shm_open(CNamedMapping::SystemName(name).toLatin1().constData(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fstat(fd, &info), 0);
    ::close(fd);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const BYTE cells[4] = {1, 2, 3, 4};
    ASSERT_TRUE(first.Write(96, cells, 4));
    EXPECT_FALSE(first.Write(97, cells, 4)); // one byte past the end
    EXPECT_FALSE(first.Write(-1, cells, 1));

    {
        CNamedMapping second;
        ASSERT_TRUE(second.CreateOrOpen(name, 5000)); // the existing one keeps its 100 bytes
        EXPECT_FALSE(second.Created());
        EXPECT_EQ(second.Size(), 100);
        BYTE back[4] = {};
        ASSERT_TRUE(second.Read(96, back, 4));
        EXPECT_EQ(std::memcmp(back, cells, 4), 0);
        std::vector<BYTE> big(5000);
        EXPECT_FALSE(second.Write(0, big.data(), 5000));
        EXPECT_FALSE(second.Read(0, big.data(), 101));
        CNamedMapping third;
        EXPECT_FALSE(third.CreateNew(name, 10)); // exists
    }
    // A holder that only opened it leaves it; the creator removes it.
    EXPECT_EQ(CNamedMapping::ExistingSize(name), 100);
    first.Close();
    EXPECT_EQ(CNamedMapping::ExistingSize(name), -1);
    CNamedMapping reader;
    EXPECT_FALSE(reader.OpenExisting(name));
}

TEST(NamedMapping, LeftOnCloseAndRemovedByName)
{
    const QString name = Unique("left");
    {
        CNamedMapping writer;
        ASSERT_TRUE(writer.CreateNew(name, 8));
        writer.LeaveOnClose();
    }
    CNamedMapping reader;
    ASSERT_TRUE(reader.OpenExisting(name));
    EXPECT_EQ(reader.Size(), 8);
    reader.Close();
    EXPECT_TRUE(CNamedMapping::Remove(name));
    EXPECT_FALSE(CNamedMapping::Remove(name));
}

TEST(NamedMapping, RefusesEmptyForeignAndSizelessObjects)
{
    CNamedMapping mapping;
    EXPECT_FALSE(mapping.CreateOrOpen(Unique("zero"), 0));
    EXPECT_FALSE(mapping.CreateOrOpen(Unique("neg"), -5));

    // An object of length 0 (made by someone who never sized it) and one open to others.
    for (const mode_t mode : {mode_t(0600), mode_t(0644)}) {
        const QString name = Unique(mode == 0600 ? "empty" : "open");
        const QByteArray system = CNamedMapping::SystemName(name).toLatin1();
        const int fd = ::shm_open(system.constData(), O_RDWR | O_CREAT | O_EXCL, mode);
        ASSERT_GE(fd, 0);
        ::fchmod(fd, mode);
        if (mode != 0600) {
            ASSERT_EQ(::ftruncate(fd, 64), 0);
        }
        ::close(fd);
        QString error;
        EXPECT_FALSE(mapping.OpenExisting(name, &error)) << mode;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(mapping.CreateOrOpen(name, 64)) << mode;
        EXPECT_TRUE(CNamedMapping::Remove(name)); // a refused object stays where it was
    }
    EXPECT_FALSE(mapping.IsOpen());
    BYTE b = 0;
    EXPECT_FALSE(mapping.Read(0, &b, 1));
}

// Another process of the user shrinks and regrows the object while it is read, again and again:
// no read faults, a read that the object changed under fails, and what a read that succeeds
// gives back is the object's content (a cell is the written value or, after a regrow, 0).
TEST(NamedMapping, AnObjectResizedByAnotherProcessDuringTheReadsNeverFaultsTheReader)
{
    const QString name = Unique("resized");
    constexpr qint64 kBytes = 256 * 1024;
    std::vector<BYTE> content(static_cast<std::size_t>(kBytes));
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = BYTE(1 + i % 251);
    CNamedMapping writer;
    ASSERT_TRUE(writer.CreateNew(name, kBytes));
    ASSERT_TRUE(writer.Write(0, content.data(), kBytes));
    CNamedMapping reader;
    ASSERT_TRUE(reader.OpenExisting(name));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other process: its own descriptor of the object, sizes between 0 and full.
        const int fd = ::shm_open(CNamedMapping::SystemName(name).toLatin1().constData(), O_RDWR, 0);
        if (fd < 0) ::_exit(2);
        unsigned seed = 7;
        for (int i = 0; i < 4000; ++i) {
            seed = seed * 1103515245u + 12345u;
            if (::ftruncate(fd, off_t(seed % (kBytes + 1))) != 0) ::_exit(3);
            if (::ftruncate(fd, off_t(kBytes)) != 0) ::_exit(3);
            if (::pwrite(fd, content.data(), std::size_t(kBytes), 0) != kBytes) ::_exit(4);
        }
        ::_exit(0);
    }
    int good = 0, refused = 0;
    std::vector<BYTE> back(static_cast<std::size_t>(kBytes));
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        std::fill(back.begin(), back.end(), BYTE(0xEE));
        if (!reader.Read(0, back.data(), kBytes)) {
            ++refused;
            // A refused read copies nothing.
            EXPECT_TRUE(std::all_of(back.begin(), back.end(), [](BYTE b) { return b == 0xEE; }));
            continue;
        }
        ++good;
        for (std::size_t i = 0; i < back.size(); ++i)
            if (back[i] != content[i] && back[i] != 0) {
                ADD_FAILURE() << "byte " << i << " is " << int(back[i]);
                break;
            }
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GT(refused, 0) << "the reads never met a resize (" << good << " reads)";
    // Once the other process has ended, the object reads as it was last written.
    ASSERT_TRUE(reader.Read(0, back.data(), kBytes));
    EXPECT_EQ(back, content);
}

} // namespace
