/*
 * Looks through the live window titles for another program, starts that program if it may, and
 * makes the ids that messages carry. FindAppWindow goes from the connection check to a search,
 * then to the start and repeated searches until a title matches or time runs out. Ids and searches
 * have separate locks, so a slow start does not delay a new id.
 */
#include "shared/messaging/AppWindow.h"

#include "platform/ipc/Program.h"
#include "platform/ipc/WindowSocket.h"
#include "shared/messaging/MessagingSettings.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

constexpr size_t kTitleChars = 62;
constexpr auto kStartWait = std::chrono::milliseconds(1000);
constexpr auto kStartPoll = std::chrono::milliseconds(50);

std::atomic<bool (*)()> connectionCheck{nullptr};

std::optional<std::string> Search(const std::string& name) {
    for (const std::string& title : platform::ListWindows()) {
        std::string shown = title.substr(0, kTitleChars);
        if (shown.starts_with(name) && shown.find("Microsoft") == std::string::npos)
            return title;
    }
    return std::nullopt;
}

bool IsConnected() {
    // Loaded once, so that the null test and the call use the same pointer even while
    // SetConnectionCheck swaps it.
    bool (*check)() = connectionCheck.load();
    return check ? check() : msg::settings::IsConnected();
}

} // namespace

int32_t NewMessageId() {
    return NewMessageId(static_cast<int64_t>(std::time(nullptr)));
}

int32_t NewMessageId(int64_t nowSeconds) {
    static std::mutex mutex;
    static uint32_t counter = 0;
    std::lock_guard<std::mutex> hold(mutex);
    counter = counter >= 100 ? 0 : counter + 1;
    // Unsigned arithmetic lets the product wrap instead of overflowing: second 1700000000 with
    // counter 1 gives 2496275457, which comes out as -1798691839, so ids can be negative.
    return static_cast<int32_t>(static_cast<uint32_t>(nowSeconds) * 100u + counter);
}

std::optional<std::string> FindAppWindow(const std::string& name) {
    // One search at a time, so that two threads that find no agent do not both start one.
    static std::mutex mutex;
    std::lock_guard<std::mutex> hold(mutex);
    if (name == "Quenfetch" && !IsConnected())
        return std::nullopt;
    if (auto found = Search(name))
        return found;
    if (name == "Quenvar")
        return std::nullopt;
    pid_t pid = platform::StartProgram(name);
    if (pid < 0)
        return std::nullopt;
    platform::ReapWhenDone(pid);
    // Look again while the program comes up, for at most the second that it is given.
    auto deadline = std::chrono::steady_clock::now() + kStartWait;
    for (;;) {
        std::this_thread::sleep_for(kStartPoll);
        if (auto found = Search(name))
            return found;
        // Tested after the search, so that even a late wake-up gets one last look.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
    }
}

void SetConnectionCheck(bool (*isConnected)()) {
    connectionCheck.store(isConnected);
}
