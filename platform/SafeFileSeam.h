// The system calls of the safe write and of the guarded read, replaceable so that tests can make
// any step fail. Each entry behaves like the call it stands for: -1 (with errno set) on failure.
#pragma once

namespace safefile {

struct SafeFileOps
{
    long long (*write)(int fd, const void* data, long long size); // one write(2)
    int (*syncData)(int fd);                                       // fdatasync of the temporary
    int (*close)(int fd);                                          // close of the temporary
    int (*rename)(const char* from, const char* to);               // temporary over the target
    int (*syncFolder)(int fd);                                     // fsync of the target's folder
    // One read(2) of a file being read or copied; none given: the system's.
    long long (*read)(int fd, void* data, long long size) = nullptr;
};

// The calls of the system.
SafeFileOps SystemFileOps();
// The calls the safe write uses now.
const SafeFileOps& CurrentFileOps();
void SetFileOps(const SafeFileOps& ops);

// Puts ops in place for its lifetime (tests).
class ScopedFileOps
{
public:
    explicit ScopedFileOps(const SafeFileOps& ops) : m_saved(CurrentFileOps()) { SetFileOps(ops); }
    ~ScopedFileOps() { SetFileOps(m_saved); }
    ScopedFileOps(const ScopedFileOps&) = delete;
    ScopedFileOps& operator=(const ScopedFileOps&) = delete;

private:
    SafeFileOps m_saved;
};

} // namespace safefile
