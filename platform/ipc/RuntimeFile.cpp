/*
 * Turns plain names into paths in the runtime folder, and opens and locks the files there. A
 * refused name becomes an empty path, which OpenPrivateFile turns into -1, so callers can nest the
 * two calls and test only the descriptor.
 */
#include "platform/ipc/RuntimeFile.h"

#include "platform/paths/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::detail {

std::string RuntimePath(const std::string& name, const char* suffix) {
    // The length 2 keeps the NUL in the search set; without it the string would end after "/".
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string("/\0", 2)) != std::string::npos)
        return {};
    std::string folder = RuntimeFolder();
    if (folder.empty())
        return {};
    return folder + "/" + name + suffix;
}

int OpenPrivateFile(const std::string& path) {
    if (path.empty())
        return -1;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid() ||
        ((info.st_mode & 077) != 0 && fchmod(fd, 0600) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool Flock(int fd, int operation) {
    while (flock(fd, operation) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace platform::detail
