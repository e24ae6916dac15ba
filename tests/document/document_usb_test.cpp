// Saves to removable drives: the backup copy and the copy to a USB flash drive.
#include "DocTestSupport.h"

#include "common/DriveHelpers.h"
#include "tools/ToolSettings.h"

#include <QFile>
#include <QFileInfo>

using namespace doctest;

namespace {

// Three mounted drives inside the temporary folder: "fixed" (an internal disk), "usb1" and
// "usb2" (sticks with the removable flag); the second stick is plugged in on request.
class DocumentUsb : public DocumentTest
{
protected:
    // The scope gets the address of m_source before the disks and mounts below are filled in, and
    // the tests go on changing the mounts afterwards through the same object.
    DocumentUsb() : m_drives(&m_source)
    {
        const QString sys = Path("sys");
        AddDisk(sys, QStringLiteral("sda"), "0");
        AddDisk(sys, QStringLiteral("sdb"), "1");
        AddDisk(sys, QStringLiteral("sdc"), "1");
        m_source.sysfsRoot = sys;
        for (const char* folder : {"fixed", "usb1", "usb2", "backup"})
            QDir(dir.path()).mkpath(QLatin1String(folder));
        // The order counts: usb1 is last, so removeLast() unplugs it. After PlugSecondStick() the
        // same call takes out usb2 instead.
        m_source.mounts = {{Path("fixed"), QStringLiteral("/dev/sda1"), QStringLiteral("ext4")},
                           {Path("usb1"), QStringLiteral("/dev/sdb1"), QStringLiteral("vfat")}};
        shell.backupDir = Path("backup");
        shell.backupFolder = Path("backup/day");
    }

    void PlugSecondStick() { m_source.mounts.append({Path("usb2"), QStringLiteral("/dev/sdc1"), QStringLiteral("vfat")}); }

    // Builds a small sysfs tree for one disk. For sdb, the flag is in
    // devices/pci/block/sdb/removable and the partition in sdb/sdb1, with links to both in
    // class/block. The flag belongs to the disk, one level above the partition that the mount list
    // names. The ASSERT macros need a void function, so they can't stand in the constructor
    // itself; a failure leaves only this helper.
    static void AddDisk(const QString& sys, const QString& disk, const QByteArray& removable)
    {
        QDir root(sys);
        const QString diskDir = root.filePath(QStringLiteral("devices/pci/block/") + disk);
        ASSERT_TRUE(WriteAll(diskDir + QStringLiteral("/removable"), removable + "\n"));
        ASSERT_TRUE(WriteAll(diskDir + QLatin1Char('/') + disk + QStringLiteral("1/partition"), "1\n"));
        // Succeeds too when an earlier disk has already made the folder.
        ASSERT_TRUE(root.mkpath(QStringLiteral("class/block")));
        ASSERT_TRUE(QFile::link(diskDir, root.filePath(QStringLiteral("class/block/") + disk)));
        ASSERT_TRUE(QFile::link(diskDir + QLatin1Char('/') + disk + QLatin1Char('1'),
                                root.filePath(QStringLiteral("class/block/") + disk + QLatin1Char('1'))));
    }

    // Must stay declared before m_drives, which holds its address: members are destroyed in
    // reverse order, so the source outlives the scope.
    CFixedDriveSource m_source;
    CDriveSourceScope m_drives;
};

TEST_F(DocumentUsb, SavingToARemovableDriveMakesABackupCopy)
{
    CSockDoc* doc = OpenGood("fixed/a.pat");
    ASSERT_TRUE(doc);
    // The counter-case: a save to the fixed disk, flag 0, leaves the backup folder without a copy.
    ASSERT_TRUE(doc->DoSave(Path("fixed/b.pat")));
    EXPECT_FALSE(QFileInfo::exists(Path("backup/day/b.pat")));
    ASSERT_TRUE(doc->DoSave(Path("usb1/c.pat")));
    EXPECT_EQ(ReadAll(Path("backup/day/c.pat")), ReadAll(Path("usb1/c.pat")));
    EXPECT_EQ(g_pToolSettings->m_strBackupDir, Path("backup"));
}

TEST_F(DocumentUsb, SaveToUsbWithoutADrive)
{
    CSockDoc* doc = OpenGood("fixed/a.pat");
    ASSERT_TRUE(doc);
    // Unplugs usb1, leaving only the fixed disk, which must not be offered as a target.
    m_source.mounts.removeLast();
    boxes.shown.clear();
    doc->OnSaveToUsb();
    EXPECT_EQ(Shown(), QStringList{CurrentStringTable().Get(797)});
    EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("Prompt"));
}

TEST_F(DocumentUsb, SaveToUsbWithOneDriveCopiesAndKeepsTheDocumentsOwnFile)
{
    CSockDoc* doc = OpenGood("fixed/a.pat");
    ASSERT_TRUE(doc);
    // Set beforehand so that the check below can tell a copy, which leaves the flag alone, from a
    // real save, which clears it.
    doc->SetModifiedFlag(TRUE);
    doc->OnSaveToUsb();
    EXPECT_TRUE(QFileInfo::exists(Path("usb1/a.pat")));
    EXPECT_EQ(doc->GetPathName(), Path("fixed/a.pat"));
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("a.pat"));
    EXPECT_TRUE(doc->IsModified());

    // The target exists: asked first; No saves nothing.
    ASSERT_TRUE(WriteAll(Path("usb1/a.pat"), "old"));
    boxes.shown.clear();
    boxes.answers = {IDNO};
    doc->OnSaveToUsb();
    EXPECT_EQ(ReadAll(Path("usb1/a.pat")), "old");
    EXPECT_EQ(boxes.shown[0].text, CurrentStringTable().Get(801));
}

TEST_F(DocumentUsb, SaveToUsbWithTwoDrivesAsksForTheNameAndANeverSavedDocumentIsRefused)
{
    CSockDoc* doc = OpenGood("fixed/a.pat");
    ASSERT_TRUE(doc);
    PlugSecondStick();
    doc->SetModifiedFlag(TRUE);
    files.answers = {Path("usb2/z.pat")};
    doc->OnSaveToUsb();
    // With two sticks the file dialog supplies the target, here on the second one.
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(Path("usb2/z.pat")));
    EXPECT_EQ(doc->GetPathName(), Path("fixed/a.pat"));
    EXPECT_TRUE(doc->IsModified());

    // Back to one stick, so the target is built without the dialog and the request count below
    // stays at 1.
    m_source.mounts.removeLast();
    dialogs.fileNew = FileNewRequest{144, 40};
    auto* fresh = dynamic_cast<CSockDoc*>(manager.OnFileNew());
    ASSERT_TRUE(fresh);
    boxes.shown.clear();
    fresh->OnSaveToUsb(); // the target has no extension: refused with a message
    EXPECT_EQ(files.requests.size(), 1u);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(Path("usb1/") + fresh->GetTitle()));
    EXPECT_TRUE(QDir(Path("usb1")).isEmpty());
    EXPECT_TRUE(fresh->GetPathName().isEmpty());
    EXPECT_TRUE(fresh->IsModified());
}

TEST_F(DocumentUsb, DocumentOnTheStickIsSavedInPlace)
{
    CSockDoc* doc = OpenGood("usb1/s.pat");
    ASSERT_TRUE(doc);
    doc->SetModifiedFlag(TRUE);
    doc->OnSaveToUsb();
    // Here the target is the document's own file, so this counts as a real save: the flag is
    // cleared and the backup copy is made.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(QFileInfo::exists(Path("backup/day/s.pat")));

    // Makes the next save fail; the document must then stay modified.
    pat.accept = false;
    doc->SetModifiedFlag(TRUE);
    boxes.shown.clear();
    doc->OnSaveToUsb();
    EXPECT_TRUE(doc->IsModified());
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_TRUE(boxes.shown.back().text.startsWith(Path("usb1/s.pat")));
}

} // namespace
