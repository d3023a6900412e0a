/*
 * Moves whole buffers between memory and file descriptors, looping because a single read or write
 * may handle fewer bytes than asked.
 */
#include "webdata/pages/loader/FileBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wbd {

bool ReadFileBytes(const char* path, std::vector<uint8_t>& bytes) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        bytes.resize(std::size_t(info.st_size));
        std::size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            // A read of 0 before the size reported by fstat is reached means the file became
            // shorter, which counts as failure; `bytes` may then be left partly filled.
            ok = got > 0;
            done += ok ? std::size_t(got) : 0;
        }
    }
    close(fd);
    return ok;
}

bool WriteAllBytes(int fd, std::span<const uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += std::size_t(put);
    }
    return true;
}

} // namespace wbd
