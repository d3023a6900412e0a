#include "shared/messaging/QueueRing.h"

#include "shared/messaging/Bytes.h"

#include <cstring>

using namespace msg::bytes;

namespace {

constexpr uint64_t kRecordHead = 8; // L and n
constexpr uint64_t kItemHead = 8;   // tag and length

uint64_t RecordLength(const CQueueMessage& message) {
    uint64_t length = kRecordHead;
    for (const QueueItem& item : message.Items())
        length += kItemHead + item.Data.size();
    return length;
}

void PutRecord(uint8_t* at, const CQueueMessage& message, uint32_t length) {
    PutU32(at, length);
    PutU32(at + 4, static_cast<uint32_t>(message.Items().size()));
    at += kRecordHead;
    for (const QueueItem& item : message.Items()) {
        PutU32(at, static_cast<uint32_t>(item.Tag));
        PutU32(at + 4, static_cast<uint32_t>(item.Data.size()));
        if (!item.Data.empty())
            std::memcpy(at + kItemHead, item.Data.data(), item.Data.size());
        at += kItemHead + item.Data.size();
    }
}

// Reads the record that starts at `at` and may use `room` bytes; its length, or 0 when the record
// does not fit in them exactly or repeats a tag.
uint32_t GetRecord(const uint8_t* at, uint64_t room, CQueueMessage& message) {
    if (room < kRecordHead)
        return 0;
    uint64_t length = GetU32(at);
    uint32_t count = GetU32(at + 4);
    if (length < kRecordHead || length > room)
        return 0;
    uint64_t pos = kRecordHead;
    for (uint32_t i = 0; i < count; ++i) {
        if (length - pos < kItemHead)
            return 0;
        QueueItem item;
        item.Tag = static_cast<int32_t>(GetU32(at + pos));
        uint64_t size = GetU32(at + pos + 4);
        pos += kItemHead;
        if (size > length - pos)
            return 0;
        item.Data.assign(at + pos, at + pos + size);
        pos += size;
        if (message.AddItem(item) != 0)
            return 0;
    }
    return pos == length ? static_cast<uint32_t>(length) : 0;
}

} // namespace

QueueRing::Header QueueRing::Load() const {
    return Header{GetU32(block_), GetU32(block_ + 4), GetU32(block_ + 8)};
}

void QueueRing::Store(const Header& header) {
    PutU32(block_, header.R);
    PutU32(block_ + 4, header.E);
    PutU32(block_ + 8, header.W);
}

void QueueRing::Reset() {
    Store(Header{0, 0, 0});
}

// Unwrapped (W = E) records lie from R up to W; wrapped (W < E) from R up to E, then from 0 up
// to W, with W < R. Any other header was not made by this ring.
bool QueueRing::IsSound(const Header& h) const {
    if (h.E > capacity_)
        return false;
    if (h.W == h.E)
        return h.R <= h.W;
    return h.W < h.E && h.W < h.R && h.R <= h.E;
}

int QueueRing::Write(const CQueueMessage& message) {
    uint64_t length = RecordLength(message);
    if (length > capacity_)
        return -1;
    uint32_t size = static_cast<uint32_t>(length);
    Header h = Load();
    if (!IsSound(h)) {
        // What the block held cannot be read back; start it afresh rather than write past it.
        h = Header{0, 0, 0};
    }
    bool empty = h.R == h.W && h.W == h.E;
    if (empty)
        h = Header{0, 0, 0};
    uint32_t at;
    if (h.W == h.E) {
        if ((empty && size <= capacity_) || uint64_t(h.E) + size < capacity_) {
            at = h.W;
            h.E = h.W = h.W + size;
        } else if (size < h.R) {
            at = 0; // the ring wraps; E keeps the end of the lap
            h.W = size;
        } else {
            return -1;
        }
    } else if (uint64_t(h.W) + size < h.R) {
        at = h.W;
        h.W += size;
    } else {
        return -1;
    }
    PutRecord(Area() + at, message, size);
    Store(h);
    return 0;
}

int QueueRing::Read(CQueueMessage& message) {
    message.Clear();
    Header h = Load();
    if (!IsSound(h)) {
        Reset();
        return -1;
    }
    if (h.W < h.E && h.R == h.E)
        h = Header{0, h.W, h.W}; // the lap is read: unwrap
    if (h.R == h.W && h.W == h.E) {
        Store(h);
        return -1;
    }
    uint32_t end = h.W < h.E ? h.E : h.W;
    uint32_t length = GetRecord(Area() + h.R, end - h.R, message);
    if (length == 0) {
        message.Clear();
        Reset();
        return -1;
    }
    h.R += length;
    if (h.W == h.E && h.R == h.W)
        h = Header{0, 0, 0};
    else if (h.W < h.E && h.R == h.E)
        h = Header{0, h.W, h.W};
    Store(h);
    return 0;
}
