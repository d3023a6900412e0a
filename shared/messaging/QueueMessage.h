#pragma once

#include "shared/messaging/Catalogue.h"
#include "shared/quotes/Quote.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One field of a message: a tag and its raw bytes (the length is the size of the bytes).
struct QueueItem {
    int32_t Tag = 0;
    std::vector<uint8_t> Data;
};

// The typed-field message that the main program and the load agent exchange through their
// queues: items in the order they were added, at most one per tag. Tag -1 holds the message id,
// tag -2 the message type; every message carries both, -1 first. Whole numbers are 4 bytes
// little-endian, doubles 8 bytes (IEEE, little-endian), texts their bytes without a NUL.
//
// Adders return 0, or -1 without adding anything when the tag is present already. Getters set
// err to 0 when the tag is there and to -1 when it is missing.
class CQueueMessage {
public:
    int AddItem(const QueueItem& item);
    int AddLong(int32_t tag, int32_t value);
    int AddString(int32_t tag, std::string_view text);
    int AddDouble(int32_t tag, double value);
    int AddDoubleArray(int32_t tag, const std::vector<double>& values);
    int AddUIntArray(int32_t tag, const std::vector<uint32_t>& values);

    // The first 4 bytes; 0 when missing. An item shorter than 4 bytes counts as missing.
    int32_t GetLong(int32_t tag, int& err) const;
    // The first 8 bytes; 0 when missing. An item shorter than 8 bytes counts as missing.
    double GetDouble(int32_t tag, int& err) const;
    int32_t GetId(int& err) const { return GetLong(msg::kTagId, err); }
    int32_t GetType(int& err) const { return GetLong(msg::kTagType, err); }
    // "" when missing or empty.
    std::string GetString(int32_t tag, int& err) const;
    // Empties values and fills it with the 4-byte elements of the tag; -1 when missing, else 0.
    int GetUIntArray(int32_t tag, std::vector<uint32_t>& values) const;
    // Appends the 8-byte elements of the tag to values; -1 when missing, else 0.
    int GetDoubleArray(int32_t tag, std::vector<double>& values) const;
    int GetSecIDs(std::vector<uint32_t>& ids) const { return GetUIntArray(msg::kTagSymbolIds, ids); }
    // Empties symbols and fills it with the pieces of the symbol list (tag 9), one per SymbolID of
    // tag 2; -1 when missing, else 0.
    int GetSymbols(std::vector<std::string>& symbols) const;

    int32_t GetSecID(int& err) const { return GetLong(msg::kTagSymbolId, err); }
    int32_t GetInfoType(int& err) const { return GetLong(msg::kTagInfoType, err); }
    int32_t GetIndex(int& err) const { return GetLong(msg::kTagSiteIndex, err); }
    std::string GetUrl(int& err) const { return GetString(msg::kTagUrl, err); }
    std::string GetName(int& err) const { return GetString(msg::kTagName, err); }
    int32_t GetFlag(int& err) const { return GetLong(msg::kTagSiteFlag, err); }
    int32_t GetReplySecID(int& err) const { return GetLong(msg::kTagReplySymbolId, err); }
    // The order book of a level-2 reply: volumes first, then prices unless the volumes are
    // missing; the first failure's result.
    int GetBuyBook(std::vector<double>& volumes, std::vector<double>& prices) const;
    int GetSellBook(std::vector<double>& volumes, std::vector<double>& prices) const;

    int HasTag(int32_t tag) const { return Find(tag) ? 1 : 0; }
    const std::vector<QueueItem>& Items() const { return items_; }
    void Clear() { items_.clear(); }

    // Requests to the load agent (types 0 to 12). MakeBasic also makes replies 14 and 15.
    static CQueueMessage MakeBasic(int32_t id, int32_t type);
    static CQueueMessage MakeListRequest(int32_t id, int32_t marketId, int32_t subId);
    // The list form for the types 5, 6 and 7: the arrays run in parallel, initials holds the
    // first character of each security's name.
    static CQueueMessage
    MakeSecuritiesRequest(int32_t id, int32_t type, const std::vector<uint32_t>& symbolIds,
                          const std::vector<uint32_t>& marketIds, const std::vector<uint32_t>& subIds,
                          const std::vector<std::string>& symbols, std::string_view initials);
    // The single form for the types 6, 7, 11 and 12.
    static CQueueMessage MakeSecurityRequest(int32_t id, int32_t type, uint32_t symbolId, uint32_t marketId,
                                             uint32_t subId, const std::string& symbol,
                                             std::string_view initials);
    static CQueueMessage MakeUrlRequest(int32_t id, int32_t symbolId, int32_t infoType);
    static CQueueMessage MakeVisitRequest(int32_t id, int32_t index);

    // Replies and notices of the load agent (types 13 to 21).
    static CQueueMessage MakeLoadDoneReply(int32_t id, const std::vector<uint32_t>& symbolIds, int32_t kind);
    static CQueueMessage MakeLoadDoneReplyForOne(int32_t id, uint32_t symbolId, int32_t kind);
    static CQueueMessage MakeUrlReply(int32_t id, int32_t symbolId, int32_t infoType, std::string_view url);
    static CQueueMessage MakeGeneralUrlReply(int32_t id, std::string_view url, std::string_view name,
                                             int32_t flag, int32_t index);
    static CQueueMessage MakeNewsReply(int32_t id, int32_t symbolId, int32_t value,
                                       std::string_view description, std::string_view url);
    static CQueueMessage MakeRankReply(int32_t id, int32_t symbolId, int32_t rank, std::string_view url);
    // The volume keeps its 4-byte field: a larger one is clamped, never wrapped.
    static CQueueMessage MakeMonitorQuoteReply(int32_t id, int32_t symbolId, const Quote& quote);
    static CQueueMessage MakeLevel2Reply(int32_t id, int32_t symbolId, const std::vector<double>& buyVolumes,
                                         const std::vector<double>& buyPrices,
                                         const std::vector<double>& sellVolumes,
                                         const std::vector<double>& sellPrices);

private:
    const QueueItem* Find(int32_t tag) const;
    int Add(int32_t tag, std::vector<uint8_t> data);
    std::vector<QueueItem> items_;
};
