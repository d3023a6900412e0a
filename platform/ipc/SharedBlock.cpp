#include "platform/ipc/SharedBlock.h"

#include "platform/ipc/RuntimeFile.h"

#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

// Holds an open file descriptor and closes it when it goes out of scope.
struct FdGuard {
    int fd;
    ~FdGuard() {
        if (fd >= 0)
            close(fd);
    }
    int Release() { return std::exchange(fd, -1); }
};

} // namespace

std::unique_ptr<SharedBlock> SharedBlock::Open(const std::string& name, size_t size) {
    if (size == 0)
        return nullptr;
    // Every opener holds a shared flock on the block for as long as it has it open; an opener
    // that can take it exclusively is alone and clears. The .init lock makes the test and the
    // clearing one step, so that two programs starting together cannot both clear.
    FdGuard init{detail::OpenPrivateFile(detail::RuntimePath(name, ".init"))};
    if (init.fd < 0 || !detail::Flock(init.fd, LOCK_EX))
        return nullptr;
    FdGuard block{detail::OpenPrivateFile(detail::RuntimePath(name, ".shm"))};
    if (block.fd < 0)
        return nullptr;
    bool first = flock(block.fd, LOCK_EX | LOCK_NB) == 0;
    struct stat info {};
    if (fstat(block.fd, &info) != 0)
        return nullptr;
    if (first && ftruncate(block.fd, 0) != 0)
        return nullptr;
    // A block shorter than asked (made by an older program, or cut) is lengthened with zeros, so
    // that no access through the mapping runs past the end of the file.
    if ((first || static_cast<size_t>(info.st_size) < size) &&
        ftruncate(block.fd, static_cast<off_t>(size)) != 0)
        return nullptr;
    if (!detail::Flock(block.fd, LOCK_SH))
        return nullptr;
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, block.fd, 0);
    if (data == MAP_FAILED)
        return nullptr;
    return std::unique_ptr<SharedBlock>(
        new SharedBlock(block.Release(), static_cast<uint8_t*>(data), size, first));
}

SharedBlock::~SharedBlock() {
    munmap(data_, size_);
    close(fd_);
}

} // namespace platform
