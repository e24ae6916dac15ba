/*
 * Asks the safefile layer whether the last write failed only in flushing the folder and, if so,
 * warns the user and lets the caller go on as after a save. The question carries no path, so it
 * must follow the write directly.
 */
#include "common/SaveOutcome.h"

#include "common/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"

#include <QDir>

QString FolderNotFlushedText(const QString& path)
{
    QString text = LoadResString(kIdsFolderNotFlushed,
                                 QStringLiteral("The file %s was written, but its folder could not be flushed to disk: "
                                                "the file may be lost if the power fails.\nSave it again, or save it "
                                                "elsewhere."));
    // The path goes in after the text is loaded, so a translation may place %s wherever its
    // grammar needs it.
    return text.replace(QStringLiteral("%s"), QDir::toNativeSeparators(path));
}

bool TellFolderNotFlushed(const QString& path, const QString& caption)
{
    if (!safefile::WrittenButFolderNotFlushed())
        return false;
    HosMessageBox(FolderNotFlushedText(path), caption, MB_OK | MB_ICONWARNING);
    return true;
}
