// The user's settings: what the Windows programs keep under the current user's software key of
// the company and the build's client. Stored as an ini file in the user's config folder
// (HOS_CONFIG_DIR overrides the folder, for tests), in the ini syntax of Qt's settings, so that
// files written before still read.
//
// The file is outside input, and nothing but this store touches it. The values live in memory;
// the file is read through the guarded read when the store opens and again at each Sync (where
// the program's changes are laid over what is in the file then, so that several stores on one
// file keep each other's values), and written through the safe write (a temporary beside, then a
// rename) at each Sync. Each read and each write looks at the path anew: a regular file, a
// symbolic link to one (the link stays a link: its file is written) or a file not there yet (its
// own folders are made) is used. Anything else (a FIFO, a device, a folder, a link to one of
// them, a file that cannot be read or is far too large, a link into a folder that does not exist,
// a folder whose parent is no folder) is neither read nor replaced: what the program sets stays in
// memory for the run, and the store says why it cannot keep the settings, once per file and run.
#pragma once

#include "platform/WinTypes.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

class CSettingsStore
{
public:
    // company and client name the key path, as Software\<company>\<client>.
    CSettingsStore(const QString& company, const QString& client);
    // Writes what Sync has not written yet.
    ~CSettingsStore();
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    QVariant GetValue(const QString& section, const QString& entry, const QVariant& def = {}) const;
    int GetInt(const QString& section, const QString& entry, int def) const;
    QString GetString(const QString& section, const QString& entry, const QString& def = {}) const;
    void SetValue(const QString& section, const QString& entry, const QVariant& value);
    // Removes the entry; an empty entry removes the whole section.
    void Remove(const QString& section, const QString& entry);
    // Writes the changes into the file. True when the file holds them (or there were none);
    // false when it cannot keep them: they stay in memory, and the first failure of the file in
    // this run is told (SetReporter).
    bool Sync();

    QString FilePath() const;

    // Why the file cannot be used, as found when the store opened, in the interface language;
    // empty when it is used.
    QString UnusableReason() const;
    // The message that tells the user which file cannot be used and why, in the interface
    // language; empty when the file is used.
    QString UnusableMessage() const;
    // Why the last Sync could not write the file; empty after one that did.
    QString SyncFailure() const { return m_strSyncFailure; }

    // True the first time it is asked for this store's file in this run: the caller then tells
    // the user. Every later failure of the file stays unsaid.
    bool ClaimReport() const;
    // A run's end: what was told is forgotten, so that the next run in this process (a test's)
    // tells its own troubles.
    static void ForgetReports();

    // Who tells the user that a Sync failed (a message box of the program); none: it is not told.
    using Reporter = std::function<void(const QString& message)>;
    static void SetReporter(Reporter reporter);

    // The folder that holds the settings files.
    static QString ConfigFolder();

    // The file's content parsed the way Qt's ini settings parse it, and written back the way they
    // write it (for tests and for the store itself): full keys ("section/entry", an entry of the
    // general section without a section) with their raw ini value text, in file order.
    using Entries = std::vector<std::pair<QString, QByteArray>>;
    static Entries ParseIni(const QByteArray& bytes);
    static QByteArray SerializeIni(const Entries& entries);
    static QByteArray EscapeValue(const QVariant& value);
    static QVariant UnescapeValue(const QByteArray& raw);

private:
    struct Change
    {
        bool remove = false;
        QString key;
        QByteArray raw;
    };

    void Load(const QByteArray& bytes);
    void Put(Entries& entries, QHash<QString, qsizetype>& index, const Change& change) const;
    void Apply(const Change& change);
    QString NotKeptMessage(const QString& reason) const;

    QString m_strPath;
    QString m_strUnusable;   // why the file was not used, as found when the store was made
    bool m_bCannotMake = false; // the file is not there and cannot be made
    QString m_strSyncFailure;
    Entries m_entries;                 // the values, the program's changes included
    QHash<QString, qsizetype> m_index; // full key -> its place in m_entries
    std::vector<Change> m_changes;     // what Sync has not written yet, in order
};

// The text of the message (in the reasons' range of the string tables): "%1" the file, "%2" why.
inline constexpr UINT IDS_SETTINGS_FILE_UNUSABLE = 49080;
// The settings cannot be written into their file: "%1" the file, "%2" why.
inline constexpr UINT IDS_SETTINGS_NOT_KEPT = 49081;
