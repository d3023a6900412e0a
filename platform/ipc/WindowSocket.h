#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A program's top-level window, as the other programs see it: a datagram socket in the runtime
// folder named after the window's title. Finding a window is finding a live socket of that name;
// posting a message is sending its number there; the owner's event loop watches Fd().
namespace platform {

class WindowSocket {
public:
    // Null when a live window already has this title or the socket cannot be bound (the title
    // may be too long for a socket address).
    static std::unique_ptr<WindowSocket> Create(const std::string& title);
    ~WindowSocket();
    WindowSocket(const WindowSocket&) = delete;
    WindowSocket& operator=(const WindowSocket&) = delete;

    const std::string& Title() const { return title_; }
    // Readable when a message has been posted; never blocks.
    int Fd() const { return fd_; }
    // The numbers of every message posted since the last call, oldest first.
    std::vector<uint32_t> TakePosted();

private:
    WindowSocket(std::string title, std::string path, int fd)
        : title_(std::move(title)), path_(std::move(path)), fd_(fd) {}
    std::string title_;
    std::string path_;
    int fd_;
};

// Titles of the live windows, in the order of their titles. A socket file left by a program
// that ended without removing it is passed over: a window is live only when its socket answers.
std::vector<std::string> ListWindows();

// Posts the message number to the live window with exactly this title, without waiting. False
// when there is no such window or its queue of posted messages is full.
bool PostWindowMessage(const std::string& title, uint32_t number);

} // namespace platform
