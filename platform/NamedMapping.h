// Named shared memory between two of our programs, standing in for page-file-backed named file
// mappings. The objects live in POSIX shared memory under a name made per user
// ("/<name>.<uid>"), readable and writable by that user alone (mode 0600).
//
// Unlike a Windows mapping, a POSIX object outlives the processes that hold it: it stays until
// its name is removed. The rule of this layer is that the creator removes it: a holder that
// created the object removes the name when it is closed (or destroyed) unless it was told to
// leave it (LeaveOnClose), and a reader that only opened it never does.
//
// The object is read and written through its descriptor, never through a mapping in memory:
// another process of the user may shrink the object at any time (even while a copy runs), and a
// mapping would then fault the reader. Every read and write is checked against the object's real
// size at that moment, and a read that the object changed under (its size or its change time
// differ afterwards, or it came up short) fails, so a short, shrinking or hostile object from
// outside can never crash the reader nor hand it a torn copy.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class CNamedMapping
{
public:
    CNamedMapping() = default;
    ~CNamedMapping();
    CNamedMapping(const CNamedMapping&) = delete;
    CNamedMapping& operator=(const CNamedMapping&) = delete;

    // Creates the object of size bytes, or opens it when it already exists; an existing object
    // keeps its own size. False (error says why) when it cannot be created, opened or mapped, or
    // size is not positive.
    bool CreateOrOpen(const QString& name, qint64 size, QString* error = nullptr);
    // Creates a new object of size bytes; false when one of that name exists already.
    bool CreateNew(const QString& name, qint64 size, QString* error = nullptr);
    // Opens an existing object with its own size; false when there is none (or it is empty).
    bool OpenExisting(const QString& name, QString* error = nullptr);

    // Closes; a holder that created the object removes its name too.
    void Close();
    // The created object stays after Close (for a reader in another process).
    void LeaveOnClose() { m_removeOnClose = false; }

    bool IsOpen() const { return m_fd >= 0; }
    bool Created() const { return m_created; }
    // The object's size in bytes when it was opened (0 when closed).
    qint64 Size() const { return m_size; }
    const QString& Name() const { return m_name; }

    // Copies count bytes at offset out of the object; false when the range does not lie inside
    // the size it was opened with and inside its real size now, or the object is not open. A
    // read that fails leaves dest as it was; one that the object changed under (resized or
    // written meanwhile by another process) fails.
    bool Read(qint64 offset, void* dest, qint64 count) const;
    // Copies count bytes into the object at offset; false when the range does not lie inside the
    // object's real size at this moment (whatever it was when opened), or it is not open.
    bool Write(qint64 offset, const void* source, qint64 count);

    // The system name of a mapping name: "/" + name + "." + the user's id, with every character
    // but letters, digits, '-', '_' and '.' replaced by '_'.
    static QString SystemName(const QString& name);
    // Removes the object of the name (whoever created it); false when there was none.
    static bool Remove(const QString& name);
    // The real size of an existing object, -1 when there is none.
    static qint64 ExistingSize(const QString& name);
    // The names of the objects this user holds (as SystemName made them, without the slash and
    // the user's id), to find the left-overs of an earlier run.
    static QStringList OwnNames();

private:
    enum class Mode { CreateOrOpen, CreateNew, OpenExisting };
    bool Open(const QString& name, qint64 size, Mode mode, QString* error);

    int m_fd = -1;
    qint64 m_size = 0;
    bool m_created = false;
    bool m_removeOnClose = true;
    QString m_name;
};
