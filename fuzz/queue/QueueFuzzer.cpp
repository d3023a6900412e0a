// Arbitrary bytes as a queue block (header and record area), read until the ring gives up, and
// every getter asked of every message read. A write then has to succeed on whatever is left.
#include "shared/messaging/QueueRing.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr uint32_t kCapacity = 1024;
    std::vector<uint8_t> block(QueueRing::kHeaderBytes + kCapacity);
    std::memcpy(block.data(), data, size < block.size() ? size : block.size());
    QueueRing ring(block.data(), kCapacity);
    CQueueMessage message;
    for (int reads = 0; reads < 256 && ring.Read(message) == 0; ++reads) {
        int err = 0;
        std::vector<uint32_t> ids;
        std::vector<double> volumes, prices;
        std::vector<std::string> symbols;
        for (const QueueItem& item : message.Items()) {
            message.GetLong(item.Tag, err);
            message.GetDouble(item.Tag, err);
            message.GetString(item.Tag, err);
            message.GetUIntArray(item.Tag, ids);
            message.GetDoubleArray(item.Tag, volumes);
        }
        message.GetSecIDs(ids);
        message.GetSymbols(symbols);
        message.GetBuyBook(volumes, prices);
        message.GetSellBook(volumes, prices);
        message.GetUrl(err);
        message.GetName(err);
        message.GetReplySecID(err);
    }
    CQueueMessage small = CQueueMessage::MakeBasic(1, 0);
    while (ring.Read(message) == 0) {
    }
    if (ring.Write(small) != 0)
        __builtin_trap(); // an emptied ring must take a small record
    return 0;
}
