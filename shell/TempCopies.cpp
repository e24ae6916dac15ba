/*
 * Saves the active document to a dated temporary file on each timer tick and whenever a positive
 * interval is accepted. WriteCopy runs the path: it takes the document and the date, asks Folder
 * for a writable place, has ClaimCopyName lock a name there, and saves. Interval, file name and
 * creation time live in the shared CurrentAutoSave settings, which are changed by reading,
 * altering and setting the whole structure. The object's own state is the lock with the name it
 * covers, the last path and the guard against nested writes.
 */
#include "shell/TempCopies.h"

#include "common/StringTable.h"
#include "document/DocumentServices.h"
#include "document/SockDoc.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "shell/AppContext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ctime>

namespace {

constexpr UINT IDS_PROMPT = 552;
constexpr UINT IDS_TEMP_COPY_FOLDER_FALLBACK = 47101;
constexpr std::size_t kMaxTimeText = 80;

QString WithSlash(const QString& folder)
{
    // An empty folder stays empty: adding a slash would turn "no folder" into the file system's
    // root.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

} // namespace

QString GetTimeString(const QString& format, const QDateTime& when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    std::tm fields{};
    // The C structure counts years from 1900 and months, weekdays and days of the year from 0.
    // Wednesday 2024-05-01 becomes year 124, month 4, weekday 3 and day 121; Sunday, 7 in Qt,
    // becomes 0.
    fields.tm_year = date.year() - 1900;
    fields.tm_mon = date.month() - 1;
    fields.tm_mday = date.day();
    fields.tm_hour = time.hour();
    fields.tm_min = time.minute();
    fields.tm_sec = time.second();
    fields.tm_wday = date.dayOfWeek() % 7;
    fields.tm_yday = date.dayOfYear() - 1;
    // A negative value tells the C library that it is not known whether daylight saving time
    // applies.
    fields.tm_isdst = -1;
    char text[kMaxTimeText + 1];
    const QByteArray directives = format.toUtf8();
    // strftime returns 0 when the text and its terminator do not fit the buffer, whose contents
    // are then undefined. Building the string from the returned length gives an empty text in that
    // case.
    const std::size_t length = std::strftime(text, sizeof text, directives.constData(), &fields);
    return QString::fromUtf8(text, static_cast<qsizetype>(length));
}

QString TempCopyFileName(const QString& dateText, int n)
{
    const QString day = n > 1 ? QStringLiteral("%1_%2").arg(dateText).arg(n) : dateText;
    return QStringLiteral("TMP_%1.%2").arg(day, QStringLiteral("TMP"));
}

TempCopyFolder ChooseTempCopyFolder(const QString& programFolder, const QString& userFolder)
{
    const QFileInfo program(programFolder);
    if (!programFolder.isEmpty() && program.isDir() && program.isWritable())
        return {WithSlash(programFolder), false};
    // A user folder equal to the program folder was refused just above and is no fallback. mkpath
    // creates a missing folder, so merely asking for the target can make a directory.
    if (userFolder.isEmpty() || QDir::cleanPath(userFolder) == QDir::cleanPath(programFolder) || !QDir().mkpath(userFolder))
        return {};
    return {WithSlash(userFolder), true};
}

CTempCopies::CTempCopies(QObject* parent)
    : QObject(parent), m_source([] { return DocumentShell().ActiveViewDocument(); }),
      m_clock([] { return QDateTime::currentDateTime(); })
{
    m_timer.setTimerType(Qt::CoarseTimer);
    // The result is dropped here, so a failed tick shows nothing and the next one tries again.
    connect(&m_timer, &QTimer::timeout, this, [this] { WriteCopy(); });
}

void CTempCopies::SetFolders(const QString& programFolder, const QString& userFolder)
{
    m_programFolder = programFolder;
    m_userFolder = userFolder;
    m_foldersSet = true;
}

int CTempCopies::Interval() const { return CurrentAutoSave().interval; }

TempCopyFolder CTempCopies::Folder() const
{
    if (m_foldersSet)
        return ChooseTempCopyFolder(m_programFolder, m_userFolder);
    return ChooseTempCopyFolder(ProgramFolder(), DefaultProgramFolderSources(QStringLiteral("Hosmera")).userDataDir);
}

void CTempCopies::StartFromSettings()
{
    if (Interval() > 0)
        m_timer.start(TempCopyPeriod(Interval()));
    else
        m_timer.stop();
}

void CTempCopies::SetInterval(int interval)
{
    AutoSaveSettings settings = CurrentAutoSave();
    settings.interval = interval;
    // Stored before WriteCopy, which puts its file name and creation time into the same structure;
    // storing this older snapshot afterwards would undo them.
    SetCurrentAutoSave(settings);
    if (interval > 0) {
        WriteCopy();
        // Started after the copy, so the first period runs from the end of that write.
        m_timer.start(interval);
    } else {
        m_timer.stop();
    }
}

void CTempCopies::OnSettingsCommand(const SettingsDialog& runDialog)
{
    // The dialog works on a local value, so cancelling leaves the interval and the timer
    // untouched.
    int interval = Interval();
    if (!runDialog || !runDialog(interval))
        return;
    if (interval > 0) {
        const TempCopyFolder target = Folder();
        // The box comes before SetInterval, which writes at once. When no folder can be used at
        // all, fallback is false and nothing is said.
        if (target.fallback)
            HosMessageBox(LoadResString(IDS_TEMP_COPY_FOLDER_FALLBACK,
                                        QStringLiteral("The program folder %1 cannot be written to; the temporary "
                                                       "copies go to %2 instead."))
                              .arg(QDir::toNativeSeparators(m_foldersSet ? m_programFolder : ProgramFolder()),
                                   QDir::toNativeSeparators(target.folder)),
                          LoadResString(IDS_PROMPT, QStringLiteral("Prompt")), MB_OK | MB_ICONINFORMATION);
    }
    SetInterval(interval);
}

QString CTempCopies::ClaimCopyName(const QString& folder, const QString& date)
{
    // One folder reached by two names (a link) is still one folder to the other program.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString base = WithSlash(canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical);
    // The same folder and day reuse the held name without new locking. After midnight or a change
    // of folder the old lock is released and the search starts again at the first name.
    if (m_claim.Owns() && m_claimedFolder == base && m_claimedDate == date)
        return m_claimedName;
    m_claim.Release();
    m_claimedName.clear();
    for (int n = 1; n <= kMaxTempCopyNames; ++n) {
        const QString name = TempCopyFileName(date, n);
        const QString path = base + name;
        // The path itself may be longer than a file name may be: the lock is named by its hash.
        const QByteArray key = QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha1).toHex();
        if (!m_claim.Create(QStringLiteral("Hosmera-TMP-") + QString::fromLatin1(key))) {
            // No lock can be made (no runtime folder): the copies go on under the day's first
            // name, as they would with no other program running.
            return TempCopyFileName(date);
        }
        if (m_claim.Owns()) {
            m_claimedFolder = base;
            m_claimedDate = date;
            m_claimedName = name;
            return name;
        }
        // Another program holds this name, so the handle is let go before the next number is
        // tried.
        m_claim.Release();
    }
    return QString();
}

CTempCopies::CopyResult CTempCopies::WriteCopy()
{
    // A save may still be in progress further up the call stack when a tick or command arrives;
    // the flag turns the second call away instead of writing the same file twice.
    if (m_writing)
        return CopyResult::Busy;
    m_writing = true;
    CopyResult result = CopyResult::NoDocument;
    if (CSockDoc* doc = m_source ? m_source() : nullptr) {
        // Set ahead of the steps below, so a missing date, folder or name or a failed save is
        // reported as Failed.
        result = CopyResult::Failed;
        const QString date = GetTimeString(QStringLiteral("%Y-%m-%d"), m_clock());
        const TempCopyFolder target = Folder();
        const QString name = date.isEmpty() || target.folder.isEmpty() ? QString() : ClaimCopyName(target.folder, date);
        if (!name.isEmpty()) {
            const QString path = target.folder + name;
            if (doc->SaveTempCopy(path)) {
                // Read after the save, so an interval changed in the meantime is kept. The
                // settings hold the bare name; the full path goes to m_lastPath.
                AutoSaveSettings settings = CurrentAutoSave();
                settings.fileName = name;
                settings.createTime = date;
                SetCurrentAutoSave(settings);
                m_lastPath = path;
                result = CopyResult::Written;
            }
        }
    }
    m_writing = false;
    return result;
}
