/*
 * Turns posted window messages into inbox reading: the event loop watches Fd() and calls
 * OnReadable, where one doorbell among the posted messages is enough to read on until the inbox
 * gives no more or the handler returns false.
 */
#include "shared/messaging/InboxReader.h"

#include "platform/ipc/WindowSocket.h"

#include <algorithm>

bool RingDoorbell(const std::string& windowTitle) {
    return platform::PostWindowMessage(windowTitle, kDoorbellMessage);
}

CInboxReader::CInboxReader(std::unique_ptr<platform::WindowSocket> window, CSharedMemQueue& inbox)
    : window_(std::move(window)), inbox_(inbox) {}

CInboxReader::~CInboxReader() = default;

std::unique_ptr<CInboxReader> CInboxReader::Open(const std::string& windowTitle, CSharedMemQueue& inbox) {
    auto window = platform::WindowSocket::Create(windowTitle);
    if (!window)
        return nullptr;
    return std::unique_ptr<CInboxReader>(new CInboxReader(std::move(window), inbox));
}

int CInboxReader::Fd() const {
    return window_->Fd();
}

int CInboxReader::OnReadable(const std::function<bool(const CQueueMessage&)>& handle) {
    std::vector<uint32_t> posted = window_->TakePosted();
    if (std::find(posted.begin(), posted.end(), kDoorbellMessage) == posted.end())
        return 0;
    // Several doorbells ask for the same thing: one reading empties the inbox for all of them.
    int handed = 0;
    CQueueMessage message;
    // Read empties message first, so one object serves the whole loop; a corrupt ring ends the
    // loop just as an empty one does.
    while (inbox_.Read(message) == 0) {
        ++handed;
        // The refused message has already left the inbox and is counted; those behind it wait for
        // a later doorbell.
        if (!handle(message))
            break;
    }
    return handed;
}
