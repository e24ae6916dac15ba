// The periodic temporary copy of the open pattern: while it is switched on, a timer writes the
// pattern of the active view in the TMP format into the program folder, one file per day
// ("TMP_2024-05-01.TMP"), each copy of a day replacing the one before. The interval lives in the
// temporary-copy settings of the run (CurrentAutoSave), which shut-down writes back.
//
// Each running program keeps its own copy of the day: the first takes "TMP_<date>.TMP", a second
// one running at the same time the next free name ("TMP_<date>_2.TMP", ...), and holds it for the
// run (a lock in the user's runtime folder, named after the copy's path), so that neither
// overwrites the other's work. A name whose holder has ended is free again.
//
// A copy is written through the safe write: a failed copy leaves the day's previous copy as it
// was, changes none of the kept names and shows nothing (a timer never opens a box); the next
// tick tries again. When the program folder cannot be written, the copies go to the per-user
// data folder; the settings command says so.
#pragma once

#include "platform/NamedLock.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class CSockDoc;

// The local time formatted with the standard date and time directives ("%Y-%m-%d"); empty when
// the result would be longer than 80 characters.
QString GetTimeString(const QString& format, const QDateTime& when = QDateTime::currentDateTime());

// The shortest period of the copies: one minute. A stored interval below it (an ini written by
// hand, say 1 ms) would rewrite the day's copy without pause.
inline constexpr int kMinTempCopyInterval = 60000;
// The period an interval gives: 0 and below stay off (0), 1..59999 ms count as one minute.
inline constexpr int TempCopyPeriod(int interval)
{
    return interval <= 0 ? 0 : interval < kMinTempCopyInterval ? kMinTempCopyInterval : interval;
}

// "TMP_" + the date text + ".TMP"; the n-th name of the day (n from 2) ends "_<n>.TMP".
QString TempCopyFileName(const QString& dateText, int n = 1);
// How many names of a day the programs running at the same time may take.
inline constexpr int kMaxTempCopyNames = 99;

// Where the copies go: the program folder when it is a folder that can be written, else the
// per-user data folder (fallback set); an empty folder when there is no user folder either.
struct TempCopyFolder
{
    QString folder; // ends with '/'
    bool fallback = false;
};
TempCopyFolder ChooseTempCopyFolder(const QString& programFolder, const QString& userFolder);

class CTempCopies : public QObject
{
    Q_OBJECT
public:
    // The document whose pattern is copied (the active view's), NULL when there is none.
    using DocumentSource = std::function<CSockDoc*()>;
    using Clock = std::function<QDateTime()>;
    // The settings dialog on the current interval; true after OK with the new interval.
    using SettingsDialog = std::function<bool(int& interval)>;

    // The copies of the active view's document, at the local time, into the program folder (or
    // the per-user data folder of the program).
    explicit CTempCopies(QObject* parent = nullptr);

    void SetDocumentSource(DocumentSource source) { m_source = std::move(source); }
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void SetFolders(const QString& programFolder, const QString& userFolder);

    // The interval in milliseconds, 0 = off.
    int Interval() const;
    bool IsTimerActive() const { return m_timer.isActive(); }
    int TimerPeriod() const { return m_timer.interval(); }
    // The folder the next copy goes to.
    TempCopyFolder Folder() const;

    // The interval kept from an earlier run starts the timer (no copy at once), never with less
    // than a minute; off or negative leaves it stopped.
    void StartFromSettings();
    // An accepted interval: kept for shut-down; above 0 a copy is written at once and the timer
    // (re)started with that period (the settings dialog accepts no less than a minute),
    // otherwise the timer stops.
    void SetInterval(int interval);
    // The settings command: runs the dialog on the interval and takes the interval it accepted;
    // when copies will go to the per-user folder instead of the program folder, says so.
    void OnSettingsCommand(const SettingsDialog& runDialog);
    // The settings command's item is ticked while the copies are on.
    bool IsSettingsChecked() const { return Interval() != 0; }

    enum class CopyResult
    {
        Written,
        NoDocument,
        Failed,
        Busy, // a copy is being written
    };
    // One tick: writes the copy of the day; on success the kept file name and creation time are
    // the copy's.
    CopyResult WriteCopy();
    // The path of the last copy this object wrote (empty before the first).
    QString LastCopyPath() const { return m_lastPath; }

private:
    // The name of the day's copy in folder that this program holds (claimed at its first copy of
    // the day there); empty when every name is held by other programs.
    QString ClaimCopyName(const QString& folder, const QString& date);

    QTimer m_timer;
    DocumentSource m_source;
    Clock m_clock;
    QString m_programFolder; // empty: the program folder of the process
    QString m_userFolder;    // empty: the per-user data folder of the program
    bool m_foldersSet = false;
    bool m_writing = false;
    QString m_lastPath;
    CNamedLock m_claim; // held while this program writes its copies of m_claimedDate under m_claimedName
    QString m_claimedFolder;
    QString m_claimedDate;
    QString m_claimedName;
};
