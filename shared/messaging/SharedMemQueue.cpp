/*
 * Joins a named shared block, a lock opened under the same name and the ring logic into one queue.
 * The public constructor and Open both go through OpenParts and differ only in how they fail. The
 * ring's state lives in the block itself, so each call builds a short-lived QueueRing over it and
 * holds the lock from loading the header to storing it.
 */
#include "shared/messaging/SharedMemQueue.h"

#include "platform/ipc/CrossProcessMutex.h"
#include "platform/ipc/SharedBlock.h"
#include "shared/messaging/QueueRing.h"

#include <cstdlib>
#include <mutex>

struct CSharedMemQueue::Parts {
    std::unique_ptr<platform::SharedBlock> block;
    std::unique_ptr<platform::CrossProcessMutex> lock;
    uint32_t capacity = 0;
};

bool CSharedMemQueue::OpenParts(const std::string& name, uint32_t capacity, Parts& parts) {
    if (capacity == 0)
        return false;
    // Header and record area together: 12 + 16384 = 16396 bytes at the default capacity. Both
    // programs need the same capacity, since an E beyond the reader's own makes the ring look
    // corrupt and Read resets it.
    parts.block = platform::SharedBlock::Open(name, size_t(QueueRing::kHeaderBytes) + capacity);
    parts.lock = platform::CrossProcessMutex::Open(name);
    parts.capacity = capacity;
    return parts.block && parts.lock;
}

CSharedMemQueue::CSharedMemQueue(Parts parts)
    : block_(std::move(parts.block)), lock_(std::move(parts.lock)), capacity_(parts.capacity) {}

CSharedMemQueue::Parts CSharedMemQueue::OpenOrExit(const std::string& name, uint32_t capacity) {
    Parts parts;
    if (!OpenParts(name, capacity, parts))
        std::exit(-1);
    return parts;
}

CSharedMemQueue::CSharedMemQueue(const std::string& name, uint32_t capacity)
    : CSharedMemQueue(OpenOrExit(name, capacity)) {}

std::unique_ptr<CSharedMemQueue> CSharedMemQueue::Open(const std::string& name, uint32_t capacity) {
    Parts parts;
    if (!OpenParts(name, capacity, parts))
        return nullptr;
    return std::unique_ptr<CSharedMemQueue>(new CSharedMemQueue(std::move(parts)));
}

// Defaulted here, where the block and lock types are complete, because unique_ptr needs that to
// delete them.
CSharedMemQueue::~CSharedMemQueue() = default;

int CSharedMemQueue::Write(const CQueueMessage& message) {
    std::lock_guard<platform::CrossProcessMutex> hold(*lock_);
    return QueueRing(block_->Data(), capacity_).Write(message);
}

int CSharedMemQueue::Read(CQueueMessage& message) {
    std::lock_guard<platform::CrossProcessMutex> hold(*lock_);
    return QueueRing(block_->Data(), capacity_).Read(message);
}

void CSharedMemQueue::Reset() {
    std::lock_guard<platform::CrossProcessMutex> hold(*lock_);
    QueueRing(block_->Data(), capacity_).Reset();
}

// A local static is initialised once, even when several threads make the first call together.
CSharedMemQueue& AgentInbox() {
    static CSharedMemQueue queue(kAgentInboxName);
    return queue;
}

CSharedMemQueue& MainInbox() {
    static CSharedMemQueue queue(kMainInboxName);
    return queue;
}
