#pragma once

#include "shared/messaging/QueueMessage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class CrossProcessMutex;
class SharedBlock;
} // namespace platform

// A one-way queue of messages between two programs: a named shared block holding a QueueRing,
// under a lock that every thread of both programs shares. Whoever opens the queue first clears
// it; a later opener keeps the records it finds.
class CSharedMemQueue {
public:
    static constexpr uint32_t kCapacity = 16384;

    // Creates or opens the queue; a program that cannot have its queue ends at once with the
    // exit code -1.
    explicit CSharedMemQueue(const std::string& name, uint32_t capacity = kCapacity);
    // The same without ending the program: null when the block cannot be made or mapped.
    static std::unique_ptr<CSharedMemQueue> Open(const std::string& name, uint32_t capacity = kCapacity);
    ~CSharedMemQueue();
    CSharedMemQueue(const CSharedMemQueue&) = delete;
    CSharedMemQueue& operator=(const CSharedMemQueue&) = delete;

    // 0, or -1 when the record does not fit (the message is dropped).
    int Write(const CQueueMessage& message);
    // 0, or -1 when the queue is empty (or was corrupt and has been reset).
    int Read(CQueueMessage& message);
    void Reset();

private:
    struct Parts;
    explicit CSharedMemQueue(Parts parts);
    static bool OpenParts(const std::string& name, uint32_t capacity, Parts& parts);
    static Parts OpenOrExit(const std::string& name, uint32_t capacity);
    std::unique_ptr<platform::SharedBlock> block_;
    std::unique_ptr<platform::CrossProcessMutex> lock_;
    uint32_t capacity_;
};

// The two inboxes, each made on first use; both programs open both when they start.
constexpr const char* kAgentInboxName = "QuenfetchMq"; // the load agent's, written by the main program
constexpr const char* kMainInboxName = "QuenvarMq";    // the main program's, written by the load agent
CSharedMemQueue& AgentInbox();
CSharedMemQueue& MainInbox();
