#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace platform {

// A lock that every thread of every process of this user shares by name: an in-process mutex
// plus an flock on <runtime>/<name>.lock. The system drops the flock of a process that dies, so
// a crashed holder never leaves it locked. Meets BasicLockable, for std::lock_guard.
class CrossProcessMutex {
public:
    // Null when the runtime folder is unsafe, name is not a plain file name, or the file cannot
    // be opened.
    static std::unique_ptr<CrossProcessMutex> Open(const std::string& name);
    ~CrossProcessMutex();
    CrossProcessMutex(const CrossProcessMutex&) = delete;
    CrossProcessMutex& operator=(const CrossProcessMutex&) = delete;

    void lock();
    void unlock();

private:
    explicit CrossProcessMutex(int fd) : fd_(fd) {}
    // flock excludes open files, not threads: threads of one process share the file, so the
    // mutex orders them first.
    std::mutex threads_;
    int fd_;
};

} // namespace platform
