/*
 * Checks how drives are listed by type, and how a path's drive type and root are found, against an
 * imitation sysfs tree and mount table. The fixture builds both in SetUp and keeps them in
 * m_source, which each of its tests puts in force with a CDriveSourceScope before calling the
 * helpers, so the results follow the fixture and not the machine's disks. The backup drive test
 * stands apart and works through the HOME variable.
 */
#include "common/DriveHelpers.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A sysfs tree with an internal disk (sda), a USB stick with the removable flag (sdb), a USB
// disk without it (sdc) and an SD card reader with it (mmcblk0), and the mount table of a
// desktop that has them all mounted beside a network share, a CD, a package image and the
// usual pseudo file systems.
class DriveListing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        const QString sys = m_tmp.filePath(QStringLiteral("sys"));
        AddDisk(sys, QStringLiteral("devices/pci0000:00/0000:00:17.0/ata1/host0/block"), QStringLiteral("sda"), "0",
                {QStringLiteral("sda1"), QStringLiteral("sda2")});
        AddDisk(sys, QStringLiteral("devices/pci0000:00/0000:00:14.0/usb2/2-1/host6/block"), QStringLiteral("sdb"), "1",
                {QStringLiteral("sdb1")});
        // The flag is "0" as for sda, yet the tests expect this disk among the removable drives.
        // What sets it apart is the usb2 part of its device path.
        AddDisk(sys, QStringLiteral("devices/pci0000:00/0000:00:14.0/usb2/2-2/host7/block"), QStringLiteral("sdc"), "0",
                {QStringLiteral("sdc1")});
        // The opposite case: no USB in the path, so the flag alone makes it removable.
        AddDisk(sys, QStringLiteral("devices/platform/mmc0/block"), QStringLiteral("mmcblk0"), "1",
                {QStringLiteral("mmcblk0p1")});
        m_source.sysfsRoot = sys;
        // Each entry is mount point, device and file system type. STICK stands before DISK and SD
        // on purpose, as the expected lists are sorted.
        m_source.mounts = {
            {QStringLiteral("/"), QStringLiteral("/dev/sda1"), QStringLiteral("ext4")},
            {QStringLiteral("/proc"), QStringLiteral("proc"), QStringLiteral("proc")},
            {QStringLiteral("/run"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs")},
            {QStringLiteral("/home"), QStringLiteral("/dev/sda2"), QStringLiteral("ext4")},
            {QStringLiteral("/snap/core/1"), QStringLiteral("/dev/loop0"), QStringLiteral("squashfs")},
            {QStringLiteral("/media/u/STICK"), QStringLiteral("/dev/sdb1"), QStringLiteral("vfat")},
            {QStringLiteral("/media/u/DISK"), QStringLiteral("/dev/sdc1"), QStringLiteral("ext4")},
            {QStringLiteral("/media/u/SD"), QStringLiteral("/dev/mmcblk0p1"), QStringLiteral("exfat")},
            {QStringLiteral("/media/u/CD"), QStringLiteral("/dev/sr0"), QStringLiteral("iso9660")},
            {QStringLiteral("/mnt/share"), QStringLiteral("server:/export"), QStringLiteral("nfs4")},
            {QStringLiteral("/data"), QStringLiteral("/dev/vda1"), QStringLiteral("xfs")}, // no sysfs entry
        };
    }

    void AddDisk(const QString& sys, const QString& parent, const QString& disk, const QByteArray& removable,
                 const QStringList& partitions)
    {
        QDir root(sys);
        const QString diskDir = root.filePath(parent + QLatin1Char('/') + disk);
        // A failed ASSERT leaves AddDisk but not SetUp. gtest still skips the test body, since a
        // fatal failure was recorded.
        ASSERT_TRUE(testsupport::WriteAll(diskDir + QStringLiteral("/removable"), removable + "\n"));
        // mkpath also succeeds when the folder exists, so each further disk can repeat it.
        ASSERT_TRUE(root.mkpath(QStringLiteral("class/block")));
        ASSERT_TRUE(QFile::link(diskDir, root.filePath(QStringLiteral("class/block/") + disk)));
        for (const QString& p : partitions) {
            // A partition folder has no removable file. For mmcblk0p1 the flag must therefore come
            // from the folder above, which is reached through the link in class/block.
            ASSERT_TRUE(testsupport::WriteAll(diskDir + QLatin1Char('/') + p + QStringLiteral("/partition"), "1\n"));
            ASSERT_TRUE(QFile::link(diskDir + QLatin1Char('/') + p, root.filePath(QStringLiteral("class/block/") + p)));
        }
    }

    QTemporaryDir m_tmp;
    CFixedDriveSource m_source;
};

TEST_F(DriveListing, ListsRootsOfEachTypeInOrder)
{
    CDriveSourceScope scope(&m_source);
    struct Case
    {
        UINT type;
        QStringList roots;
    };
    const Case cases[] = {
        {DRIVE_REMOVABLE, {QStringLiteral("/media/u/DISK/"), QStringLiteral("/media/u/SD/"), QStringLiteral("/media/u/STICK/")}},
        {DRIVE_FIXED, {QStringLiteral("/"), QStringLiteral("/data/"), QStringLiteral("/home/")}},
        {DRIVE_REMOTE, {QStringLiteral("/mnt/share/")}},
        {DRIVE_CDROM, {QStringLiteral("/media/u/CD/")}},
        {DRIVE_RAMDISK, {}},
    };
    for (const Case& c : cases) {
        // The old entry must be gone afterwards, which shows that the list is replaced and not
        // added to, even when no drive matches, as for DRIVE_RAMDISK.
        QStringList drives{QStringLiteral("stale")};
        ListDrivesOfType(drives, c.type);
        EXPECT_EQ(drives, c.roots) << c.type;
    }
}

TEST_F(DriveListing, TypeAndRootOfAPath)
{
    CDriveSourceScope scope(&m_source);
    EXPECT_EQ(GetDriveType(QStringLiteral("/media/u/STICK")), DRIVE_REMOVABLE);
    EXPECT_EQ(GetDriveType(QStringLiteral("/media/u/STICK/")), DRIVE_REMOVABLE);
    EXPECT_EQ(GetDriveType(QStringLiteral("/home/")), DRIVE_FIXED);
    // Mounted, but on tmpfs, so the type is unknown. The next path is no mount point at all and
    // gets a different answer.
    EXPECT_EQ(GetDriveType(QStringLiteral("/run")), DRIVE_UNKNOWN);
    EXPECT_EQ(GetDriveType(QStringLiteral("/nowhere")), DRIVE_NO_ROOT_DIR);

    EXPECT_EQ(GetDriveRoot(QStringLiteral("/media/u/STICK/a.pat")), QStringLiteral("/media/u/STICK/"));
    // STICKY begins with the letters of STICK but is another folder. Mount points match by whole
    // path parts, so the file belongs to "/".
    EXPECT_EQ(GetDriveRoot(QStringLiteral("/media/u/STICKY/a.pat")), QStringLiteral("/"));
    EXPECT_EQ(GetDriveRoot(QStringLiteral("/media/u/STICK")), QStringLiteral("/media/u/STICK/"));
    // The dots are resolved before the lookup: the path becomes /media/u/SD/x, which is not under
    // /home.
    EXPECT_EQ(GetDriveRoot(QStringLiteral("/home/u/../../media/u/SD/x")), QStringLiteral("/media/u/SD/"));
    EXPECT_EQ(GetDriveRoot(QStringLiteral("relative/a.pat")), QString());
}

TEST_F(DriveListing, NoDrivesOfATypeGivesAnEmptyList)
{
    // Replaces the whole table, leaving one mount that is not removable, while the sysfs tree
    // still has its removable disks. A disk that is not mounted must not be listed.
    m_source.mounts = {{QStringLiteral("/"), QStringLiteral("overlay"), QStringLiteral("overlay")}};
    CDriveSourceScope scope(&m_source);
    QStringList drives{QStringLiteral("stale")};
    ListDrivesOfType(drives, DRIVE_REMOVABLE);
    EXPECT_TRUE(drives.isEmpty());
}

TEST(BackupDrive, IsTheHomeFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray saved = qgetenv("HOME");
    // From here on the checks are EXPECT, not ASSERT, so a failure cannot skip the line that
    // restores HOME for later tests.
    qputenv("HOME", QFile::encodeName(home.path()));
    EXPECT_EQ(GetBackupDrive(), QDir(home.path()).absolutePath() + QLatin1Char('/'));
    // This folder is not created, so the helper has to fall back to the root.
    qputenv("HOME", QFile::encodeName(home.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(GetBackupDrive(), QStringLiteral("/"));
    qputenv("HOME", saved);
}

} // namespace
