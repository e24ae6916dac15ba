/*
 * Answers questions about drives from a mount table and a sysfs tree, both supplied by the source
 * in force. The queries that need drive types rebuild a map from mount root to type, so a later
 * mount or unmount is seen without a cache to refresh. A mount is judged by its file system type
 * first, then by its device name, then by what sysfs says of the disk. The source pointer is one
 * plain global and is not owned, so an installed source must live as long as it is in force.
 */
#include "common/DriveHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <map>

namespace {

class CSystemDriveSource : public IDriveSource
{
public:
    QList<MountEntry> MountTable() const override
    {
        QList<MountEntry> table;
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
            if (!volume.isValid()) continue;
            table.append({volume.rootPath(), QString::fromLocal8Bit(volume.device()),
                          QString::fromLatin1(volume.fileSystemType())});
        }
        return table;
    }
    QString SysfsRoot() const override { return QStringLiteral("/sys"); }
};

CSystemDriveSource& SystemSource()
{
    static CSystemDriveSource source;
    return source;
}

IDriveSource* g_source = nullptr;

QString WithSlash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

bool IsOneOf(const QString& value, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return value == QLatin1String(n); });
}

QByteArray ReadSmallFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(64).trimmed();
}

// Removable flag or USB bus of the disk that holds the block device.
bool IsRemovableBlockDevice(const QString& sysfsRoot, const QString& name)
{
    const QString link = QDir(sysfsRoot).filePath(QStringLiteral("class/block/") + name);
    const QString node = QFileInfo(link).canonicalFilePath();
    // A device with no sysfs entry has no canonical path. It counts as not removable, and
    // ClassifyMount then reports it as fixed.
    if (node.isEmpty()) return false;
    // A partition lives inside the folder of its disk.
    const QString disk = QFileInfo::exists(node + QStringLiteral("/partition")) ? QFileInfo(node).absolutePath() : node;
    if (ReadSmallFile(disk + QStringLiteral("/removable")) == "1") return true;
    const QString root = QFileInfo(sysfsRoot).canonicalFilePath();
    // The root is cut off so that a "/usb" in the path of the sysfs folder itself does not pass
    // for a bus.
    const QString below = disk.startsWith(root) ? disk.mid(root.size()) : disk;
    return below.contains(QStringLiteral("/usb"));
}

UINT ClassifyMount(const MountEntry& m, const QString& sysfsRoot)
{
    // Network types come before the device test, because a device such as "server:/share" lacks
    // the "/dev/" prefix and would end as unknown.
    if (IsOneOf(m.fsType, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "afs", "ncpfs",
                           "9p", "davfs", "fuse.davfs2", "glusterfs", "ceph"}))
        return DRIVE_REMOTE;
    if (!m.device.startsWith(QStringLiteral("/dev/"))) return DRIVE_UNKNOWN;
    if (IsOneOf(m.fsType, {"squashfs"})) return DRIVE_UNKNOWN; // installed package images
    // Links are followed because class/block lists the kernel's node names: a link under
    // /dev/mapper becomes a name such as dm-0. A device that cannot be resolved keeps the name it
    // was given.
    const QString resolved = QFileInfo(m.device).canonicalFilePath();
    const QString name = QFileInfo(resolved.isEmpty() ? m.device : resolved).fileName();
    // Tested ahead of the removable check, so an optical drive on a USB bus is still a CD-ROM.
    if (IsOneOf(m.fsType, {"iso9660", "udf"}) || name.startsWith(QStringLiteral("sr"))) return DRIVE_CDROM;
    return IsRemovableBlockDevice(sysfsRoot, name) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

// Drive root -> type; a mount point mounted over keeps the last mount, the one that is seen.
std::map<QString, UINT> Drives()
{
    const IDriveSource& source = DriveSource();
    const QString sysfs = source.SysfsRoot();
    std::map<QString, UINT> drives;
    for (const MountEntry& m : source.MountTable()) {
        if (m.rootPath.isEmpty()) continue;
        drives[WithSlash(m.rootPath)] = ClassifyMount(m, sysfs);
    }
    return drives;
}

} // namespace

IDriveSource& DriveSource()
{
    return g_source ? *g_source : SystemSource();
}

void SetDriveSource(IDriveSource* source)
{
    g_source = source;
}

CDriveSourceScope::CDriveSourceScope(IDriveSource* source) : m_previous(g_source)
{
    g_source = source;
}

CDriveSourceScope::~CDriveSourceScope()
{
    // Putting back the saved source lets scopes nest, provided they end in the reverse order of
    // their creation.
    g_source = m_previous;
}

UINT GetDriveType(const QString& root)
{
    if (root.isEmpty()) return DRIVE_NO_ROOT_DIR;
    const std::map<QString, UINT> drives = Drives();
    const auto it = drives.find(WithSlash(root));
    return it == drives.end() ? DRIVE_NO_ROOT_DIR : it->second;
}

QString GetDriveRoot(const QString& path)
{
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/'))) return {};
    // The slash at the end of both path and root makes the prefix match whole folder names:
    // "/media/usb2/" does not start with "/media/usb/".
    const QString full = WithSlash(QDir::cleanPath(path));
    QString best;
    for (const auto& [root, type] : Drives()) {
        (void)type;
        if (full.startsWith(root) && root.size() > best.size()) best = root;
    }
    return best;
}

void ListDrivesOfType(QStringList& drives, UINT driveType)
{
    drives.clear();
    for (const auto& [root, type] : Drives()) {
        if (type == driveType) drives.append(root);
    }
}

QString GetBackupDrive()
{
    const QString home = QDir::homePath();
    if (home.isEmpty() || home == QStringLiteral("/") || !QFileInfo(home).isDir()) return QStringLiteral("/");
    return WithSlash(home);
}
