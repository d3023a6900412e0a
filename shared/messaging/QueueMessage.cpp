/*
 * Stores typed values as raw little-endian bytes under a tag and turns them back on reading. The
 * adders end in Add, which keeps tags unique, and the getters look their item up with Find. An
 * item does not record its type: the reader has to ask for the type that the writer used, and a
 * mismatch shows only when the bytes are too few. Records read from a queue come in through
 * AddItem, so the rule of one item per tag holds for them too.
 */
#include "shared/messaging/QueueMessage.h"

#include "shared/messaging/Bytes.h"

#include <bit>
#include <limits>

using namespace msg::bytes;

// The pointer aims into items_, so a later add or Clear may leave it dangling; callers use it at
// once and do not keep it.
const QueueItem* CQueueMessage::Find(int32_t tag) const {
    for (const QueueItem& item : items_) {
        if (item.Tag == tag)
            return &item;
    }
    return nullptr;
}

// A second item with the same tag is refused and the first value stays, so a field can be given a
// new value only after Clear.
int CQueueMessage::Add(int32_t tag, std::vector<uint8_t> data) {
    // A length must fit its 4-byte field.
    if (Find(tag) || data.size() > std::numeric_limits<uint32_t>::max())
        return -1;
    items_.push_back(QueueItem{tag, std::move(data)});
    return 0;
}

int CQueueMessage::AddItem(const QueueItem& item) {
    return Add(item.Tag, item.Data);
}

int CQueueMessage::AddLong(int32_t tag, int32_t value) {
    std::vector<uint8_t> data(4);
    PutU32(data.data(), static_cast<uint32_t>(value));
    return Add(tag, std::move(data));
}

int CQueueMessage::AddString(int32_t tag, std::string_view text) {
    return Add(tag, std::vector<uint8_t>(text.begin(), text.end()));
}

int CQueueMessage::AddDouble(int32_t tag, double value) {
    return AddDoubleArray(tag, {value});
}

// An empty array still adds an item of no bytes: the tag is then present, and GetDoubleArray
// returns 0 without appending anything.
int CQueueMessage::AddDoubleArray(int32_t tag, const std::vector<double>& values) {
    std::vector<uint8_t> data(values.size() * 8);
    for (size_t i = 0; i < values.size(); ++i)
        PutU64(data.data() + i * 8, std::bit_cast<uint64_t>(values[i]));
    return Add(tag, std::move(data));
}

int CQueueMessage::AddUIntArray(int32_t tag, const std::vector<uint32_t>& values) {
    std::vector<uint8_t> data(values.size() * 4);
    for (size_t i = 0; i < values.size(); ++i)
        PutU32(data.data() + i * 4, values[i]);
    return Add(tag, std::move(data));
}

int32_t CQueueMessage::GetLong(int32_t tag, int& err) const {
    const QueueItem* item = Find(tag);
    err = item && item->Data.size() >= 4 ? 0 : -1;
    return err == 0 ? static_cast<int32_t>(GetU32(item->Data.data())) : 0;
}

double CQueueMessage::GetDouble(int32_t tag, int& err) const {
    const QueueItem* item = Find(tag);
    err = item && item->Data.size() >= 8 ? 0 : -1;
    return err == 0 ? std::bit_cast<double>(GetU64(item->Data.data())) : 0.0;
}

std::string CQueueMessage::GetString(int32_t tag, int& err) const {
    const QueueItem* item = Find(tag);
    err = item ? 0 : -1;
    return item ? std::string(item->Data.begin(), item->Data.end()) : std::string();
}

int CQueueMessage::GetUIntArray(int32_t tag, std::vector<uint32_t>& values) const {
    values.clear();
    const QueueItem* item = Find(tag);
    if (!item)
        return -1;
    // Only whole elements count: 10 bytes give two values, from offsets 0 and 4, and the last 2
    // bytes are left out.
    for (size_t at = 0; at + 4 <= item->Data.size(); at += 4)
        values.push_back(GetU32(item->Data.data() + at));
    return 0;
}

int CQueueMessage::GetDoubleArray(int32_t tag, std::vector<double>& values) const {
    const QueueItem* item = Find(tag);
    if (!item)
        return -1;
    for (size_t at = 0; at + 8 <= item->Data.size(); at += 8)
        values.push_back(std::bit_cast<double>(GetU64(item->Data.data() + at)));
    return 0;
}

int CQueueMessage::GetSymbols(std::vector<std::string>& symbols) const {
    symbols.clear();
    const QueueItem* item = Find(msg::kTagSymbols);
    if (!item)
        return -1;
    // Each symbol ends with 0x01; the final NUL, and anything after the last 0x01, is not a symbol.
    std::string piece;
    // The bytes "AB", 1, "C", 1, 0 give "AB" and "C". Two 1 bytes in a row give an empty symbol,
    // which keeps later symbols at their places in the list.
    for (uint8_t byte : item->Data) {
        if (byte == 0x01) {
            symbols.push_back(piece);
            piece.clear();
        } else {
            piece += static_cast<char>(byte);
        }
    }
    return 0;
}

// Missing volumes end the call before prices is touched. When only the prices are missing, the
// result is -1 although volumes has already been extended.
int CQueueMessage::GetBuyBook(std::vector<double>& volumes, std::vector<double>& prices) const {
    int result = GetDoubleArray(msg::kTagBuyVolumes, volumes);
    return result != 0 ? result : GetDoubleArray(msg::kTagBuyPrices, prices);
}

int CQueueMessage::GetSellBook(std::vector<double>& volumes, std::vector<double>& prices) const {
    int result = GetDoubleArray(msg::kTagSellVolumes, volumes);
    return result != 0 ? result : GetDoubleArray(msg::kTagSellPrices, prices);
}
