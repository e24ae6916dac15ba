// Drives on Linux: the mounted file systems stand for the drive letters. A drive's root is its
// mount point with a trailing '/'; a drive is removable when its block device carries the sysfs
// "removable" flag or sits on a USB bus.
#pragma once

#include "platform/WinTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

// Drive types, with the platform's numbers.
constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// One line of the mount table.
struct MountEntry
{
    QString rootPath; // the mount point
    QString device;   // "/dev/sdb1", "server:/share", "tmpfs", ...
    QString fsType;   // "ext4", "vfat", "nfs4", ...
};

// Where the drive helpers look: the mount table and the sysfs tree. The system's source reads
// the mounted volumes (QStorageInfo) and /sys; tests install their own.
class IDriveSource
{
public:
    virtual ~IDriveSource() = default;
    virtual QList<MountEntry> MountTable() const = 0;
    virtual QString SysfsRoot() const = 0;
};

// A source with a given mount table and sysfs folder.
class CFixedDriveSource : public IDriveSource
{
public:
    QList<MountEntry> mounts;
    QString sysfsRoot;

    QList<MountEntry> MountTable() const override { return mounts; }
    QString SysfsRoot() const override { return sysfsRoot; }
};

// The source in force (never null).
IDriveSource& DriveSource();
// Installs a source (not owned); null restores the system's.
void SetDriveSource(IDriveSource* source);

// Installs a source for the lifetime of the object.
class CDriveSourceScope
{
public:
    explicit CDriveSourceScope(IDriveSource* source);
    ~CDriveSourceScope();
    CDriveSourceScope(const CDriveSourceScope&) = delete;
    CDriveSourceScope& operator=(const CDriveSourceScope&) = delete;

private:
    IDriveSource* m_previous;
};

// The type of the drive whose root is the given mount point (with or without the trailing '/');
// DRIVE_NO_ROOT_DIR when no drive has that root. File systems that are not drives (proc, tmpfs,
// package images and the like) give DRIVE_UNKNOWN.
UINT GetDriveType(const QString& root);

// The root of the drive that holds the path: the longest mount point containing it, with the
// trailing '/'; empty for a relative or empty path.
QString GetDriveRoot(const QString& path);

// Empties the list, then appends, in the order of their roots, the root of every drive of the
// given type.
void ListDrivesOfType(QStringList& drives, UINT driveType);

// The root under which backup folders lie: the user's home folder with a trailing '/'
// (the data drive of the system), or "/" when the home folder does not exist.
QString GetBackupDrive();
