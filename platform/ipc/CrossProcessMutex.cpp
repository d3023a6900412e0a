#include "platform/ipc/CrossProcessMutex.h"

#include "platform/ipc/RuntimeFile.h"

#include <sys/file.h>
#include <unistd.h>

namespace platform {

std::unique_ptr<CrossProcessMutex> CrossProcessMutex::Open(const std::string& name) {
    int fd = detail::OpenPrivateFile(detail::RuntimePath(name, ".lock"));
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<CrossProcessMutex>(new CrossProcessMutex(fd));
}

CrossProcessMutex::~CrossProcessMutex() {
    close(fd_);
}

void CrossProcessMutex::lock() {
    threads_.lock();
    // flock on an open regular file fails only for a bad descriptor or lack of kernel memory;
    // neither can be mended here, and the thread mutex still holds within this process.
    detail::Flock(fd_, LOCK_EX);
}

void CrossProcessMutex::unlock() {
    detail::Flock(fd_, LOCK_UN);
    threads_.unlock();
}

} // namespace platform
