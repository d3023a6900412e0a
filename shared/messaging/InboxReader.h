#pragma once

#include "shared/messaging/SharedMemQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class WindowSocket;
}

// The doorbell: after each write into another program's inbox the sender posts this message
// (WM_USER + 108) to that program's window, also when the write failed.
constexpr uint32_t kDoorbellMessage = 0x0400 + 108;

// Rings the doorbell of the window with this title (as FindAppWindow gives it). False when the
// window is gone or already has a full queue of posted messages; a full queue holds doorbells
// that the receiver has yet to take, so nothing is lost.
bool RingDoorbell(const std::string& windowTitle);

// The receiving end of a program's inbox: the program's window, which its event loop watches
// through Fd(), and the reading that a doorbell starts.
class CInboxReader {
public:
    // Null when the window cannot be made (the title is taken by a live window).
    static std::unique_ptr<CInboxReader> Open(const std::string& windowTitle, CSharedMemQueue& inbox);
    ~CInboxReader();

    int Fd() const;
    // Takes every message posted to the window. When a doorbell was among them, reads the inbox
    // and hands each message to handle until the inbox is empty or handle returns false (a
    // message that lacks its id or type, say). The number of messages handed over.
    int OnReadable(const std::function<bool(const CQueueMessage&)>& handle);

private:
    CInboxReader(std::unique_ptr<platform::WindowSocket> window, CSharedMemQueue& inbox);
    std::unique_ptr<platform::WindowSocket> window_;
    CSharedMemQueue& inbox_;
};
