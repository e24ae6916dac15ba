// A named lock held for the life of a program, standing in for a named mutex created with initial
// ownership: a file in the user's runtime folder, locked while the owner runs. A second holder
// of the same name is not refused: it opens the same file without owning it, and may ask whether
// another holder has it.
#pragma once

#include <QString>

class CNamedLock
{
public:
    CNamedLock() = default;
    ~CNamedLock();
    CNamedLock(const CNamedLock&) = delete;
    CNamedLock& operator=(const CNamedLock&) = delete;

    // Creates (or opens) the lock file of the name in folder (the user's runtime folder when
    // empty) and tries to own it. False only when the file could not be created or opened;
    // error then says why. A name is made fit for a file name: anything but letters, digits,
    // '-', '_', '.', '{' and '}' becomes '_'.
    bool Create(const QString& name, const QString& folder = QString(), QString* error = nullptr);
    // Gives the lock up: unlocks, removes the file when this holder owned it, closes it.
    void Release();

    bool IsOpen() const { return m_fd >= 0; }
    // This holder owns the lock (no other holder had it when it was created).
    bool Owns() const { return m_owner; }
    // Another holder owned the lock when this one was created.
    bool AlreadyExisted() const { return IsOpen() && !m_owner; }
    const QString& FilePath() const { return m_path; }

    // The file name a lock name is kept under.
    static QString FileNameFor(const QString& name);

private:
    int m_fd = -1;
    bool m_owner = false;
    QString m_path;
};
