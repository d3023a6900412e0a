#pragma once

#include "shared/messaging/QueueMessage.h"

#include <cstdint>

// The ring of message records inside a queue block, with no lock of its own (CSharedMemQueue
// holds one around every call). The block is a 12-byte header, R (next record to read), E (end
// of the current lap) and W (where the next record goes), then the record area of `capacity`
// bytes that these offsets count in. A record is L (its length), n (its item count) and n items
// of tag, length and bytes; all fields are little-endian u32 but the tag, which is signed.
//
// Another process writes the block too, so nothing read from it is trusted: an offset or a
// length that does not fit the ring or its record counts as corruption, and the ring is reset.
class QueueRing {
public:
    static constexpr uint32_t kHeaderBytes = 12;

    // block holds kHeaderBytes + capacity bytes and outlives the ring.
    QueueRing(uint8_t* block, uint32_t capacity) : block_(block), capacity_(capacity) {}

    // Appends the message as one record; 0, or -1 when it does not fit (nothing is changed).
    int Write(const CQueueMessage& message);
    // Empties message and fills it with the oldest record; 0, or -1 when the ring is empty or was
    // found corrupt (and was reset).
    int Read(CQueueMessage& message);
    // Sets R, E and W to 0.
    void Reset();

private:
    struct Header {
        uint32_t R, E, W;
    };
    Header Load() const;
    void Store(const Header& header);
    bool IsSound(const Header& header) const;
    uint8_t* Area() const { return block_ + kHeaderBytes; }
    uint8_t* block_;
    uint32_t capacity_;
};
