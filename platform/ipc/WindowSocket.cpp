#include "platform/ipc/WindowSocket.h"

#include "platform/ipc/RuntimeFile.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr const char* kSuffix = ".win";
constexpr size_t kMessageBytes = 4;

bool IsKeptAsIs(unsigned char c, bool first) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_' || (c == '.' && !first);
}

// A title as a file name: bytes other than letters, digits, blank, "-", "_" and an inner "."
// become "%" and two hexadecimal digits, so that any title is one plain, reversible name.
std::string EncodeTitle(const std::string& title) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string name;
    for (size_t i = 0; i < title.size(); ++i) {
        auto c = static_cast<unsigned char>(title[i]);
        if (IsKeptAsIs(c, i == 0)) {
            name += static_cast<char>(c);
        } else {
            name += '%';
            name += kHex[c >> 4];
            name += kHex[c & 15];
        }
    }
    return name;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The title of a window's file name; false for a name that EncodeTitle cannot have made.
bool DecodeTitle(const std::string& name, std::string& title) {
    title.clear();
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '%') {
            title += name[i];
            continue;
        }
        if (i + 2 >= name.size())
            return false;
        int high = HexValue(name[i + 1]), low = HexValue(name[i + 2]);
        if (high < 0 || low < 0)
            return false;
        title += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return !title.empty();
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string WindowPath(const std::string& title) {
    return detail::RuntimePath(EncodeTitle(title), kSuffix);
}

// A socket file answers when a live socket is bound to it; one left behind refuses.
bool Answers(const std::string& path) {
    sockaddr_un address;
    if (!SocketAddress(path, address))
        return false;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool live = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return live;
}

} // namespace

std::unique_ptr<WindowSocket> WindowSocket::Create(const std::string& title) {
    std::string path = WindowPath(title);
    sockaddr_un address;
    if (title.empty() || !SocketAddress(path, address))
        return nullptr;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // A file of that name that does not answer was left by a program that ended; take its place.
    if (!bound && errno == EADDRINUSE && !Answers(path) && unlink(path.c_str()) == 0)
        bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!bound) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<WindowSocket>(new WindowSocket(title, path, fd));
}

WindowSocket::~WindowSocket() {
    unlink(path_.c_str());
    close(fd_);
}

std::vector<uint32_t> WindowSocket::TakePosted() {
    std::vector<uint32_t> numbers;
    unsigned char buffer[16];
    for (;;) {
        ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Anything but a 4-byte message number is not ours and is dropped.
        if (got == static_cast<ssize_t>(kMessageBytes))
            numbers.push_back(uint32_t(buffer[0]) | uint32_t(buffer[1]) << 8 | uint32_t(buffer[2]) << 16 |
                              uint32_t(buffer[3]) << 24);
    }
    return numbers;
}

std::vector<std::string> ListWindows() {
    std::vector<std::string> titles;
    std::string folder = RuntimeFolder();
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!dir)
        return titles;
    const size_t suffixLength = std::strlen(kSuffix);
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() <= suffixLength ||
            name.compare(name.size() - suffixLength, suffixLength, kSuffix) != 0)
            continue;
        std::string title;
        if (DecodeTitle(name.substr(0, name.size() - suffixLength), title) && Answers(folder + "/" + name))
            titles.push_back(title);
    }
    closedir(dir);
    std::sort(titles.begin(), titles.end());
    return titles;
}

bool PostWindowMessage(const std::string& title, uint32_t number) {
    // A program rings the same window again and again: the address of the last one is kept, so
    // that a post costs one system call instead of the checks of the runtime folder.
    thread_local std::string lastKey;
    thread_local sockaddr_un address{};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string key = (runtime ? runtime : "") + std::string(1, '\0') + title;
    if (key != lastKey) {
        lastKey.clear();
        if (!SocketAddress(WindowPath(title), address))
            return false;
        lastKey = key;
    }
    // One unbound socket serves every post of the process; sendto on it is safe from any thread.
    static const int sender = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sender < 0)
        return false;
    const unsigned char message[kMessageBytes] = {
        static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8),
        static_cast<unsigned char>(number >> 16), static_cast<unsigned char>(number >> 24)};
    for (;;) {
        ssize_t sent = sendto(sender, message, sizeof message, MSG_DONTWAIT | MSG_NOSIGNAL,
                              reinterpret_cast<sockaddr*>(&address), sizeof address);
        if (sent == static_cast<ssize_t>(sizeof message))
            return true;
        if (sent < 0 && errno == EINTR)
            continue;
        return false;
    }
}

} // namespace platform
