// The named constructors of the request and reply catalogue.
#include "shared/messaging/QueueMessage.h"

#include <algorithm>
#include <limits>

using namespace msg;

namespace {

// Starts every message of the catalogue: the id first, then the type. The constructors below
// append their own tags after these two.
CQueueMessage Header(int32_t id, int32_t type) {
    CQueueMessage message;
    message.AddLong(kTagId, id);
    message.AddLong(kTagType, type);
    return message;
}

// The four tags that name securities: SymbolIDs, packed market codes, the symbol list and the
// name initials, in that order.
void AddSecurities(CQueueMessage& message, const std::vector<uint32_t>& symbolIds,
                   const std::vector<uint32_t>& marketIds, const std::vector<uint32_t>& subIds,
                   const std::vector<std::string>& symbols, std::string_view initials) {
    // symbolIds sets the number of entries. A shorter marketIds or subIds is filled up with 0, and
    // surplus entries are ignored.
    std::vector<uint32_t> codes;
    for (size_t i = 0; i < symbolIds.size(); ++i) {
        uint32_t market = i < marketIds.size() ? marketIds[i] : 0;
        uint32_t sub = i < subIds.size() ? subIds[i] : 0;
        // The market goes into the upper 16 bits and the sub id is added below it: market 2 with
        // sub 5 gives 131077. A sub id must stay below 65536, or it would carry into the market.
        codes.push_back((market << 16) + sub);
    }
    // A missing symbol still gets its separator, so that the n-th entry keeps belonging to the
    // n-th id. Two ids with the single symbol "AB" give "AB", 0x01, 0x01 and the closing NUL.
    std::string list;
    for (size_t i = 0; i < symbolIds.size(); ++i) {
        list += i < symbols.size() ? symbols[i] : std::string();
        list += '\x01';
    }
    // Appended as a character, so that the NUL counts in the string's length. With no ids at all
    // the list is this one byte.
    list += '\0';
    message.AddUIntArray(kTagSymbolIds, symbolIds);
    message.AddUIntArray(kTagMarket, codes);
    message.AddString(kTagSymbols, list);
    message.AddString(kTagName, initials);
}

// Limits a 64-bit value to the range that a 32-bit tag can hold. 3000000000 becomes 2147483647,
// where a plain cast would turn it into -1294967296.
int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

CQueueMessage CQueueMessage::MakeBasic(int32_t id, int32_t type) {
    return Header(id, type);
}

// Sends the two ids apart, each under its own tag, unlike the packed codes that AddSecurities
// writes under the same market tag.
CQueueMessage CQueueMessage::MakeListRequest(int32_t id, int32_t marketId, int32_t subId) {
    CQueueMessage message = Header(id, kLoadMarketList);
    message.AddLong(kTagMarket, marketId);
    message.AddLong(kTagSubId, subId);
    return message;
}

// The caller picks the type, which is written unchecked, so that one layout serves the different
// requests that name securities.
CQueueMessage CQueueMessage::MakeSecuritiesRequest(
    int32_t id, int32_t type, const std::vector<uint32_t>& symbolIds, const std::vector<uint32_t>& marketIds,
    const std::vector<uint32_t>& subIds, const std::vector<std::string>& symbols, std::string_view initials) {
    CQueueMessage message = Header(id, type);
    AddSecurities(message, symbolIds, marketIds, subIds, symbols, initials);
    return message;
}

// Wraps each value in a list of one and goes through AddSecurities, so that the tags are laid out
// just as in MakeSecuritiesRequest. The symbol "ABC" is sent as "ABC", 0x01, NUL.
CQueueMessage CQueueMessage::MakeSecurityRequest(int32_t id, int32_t type, uint32_t symbolId,
                                                 uint32_t marketId, uint32_t subId, const std::string& symbol,
                                                 std::string_view initials) {
    CQueueMessage message = Header(id, type);
    AddSecurities(message, {symbolId}, {marketId}, {subId}, {symbol}, initials);
    return message;
}

CQueueMessage CQueueMessage::MakeUrlRequest(int32_t id, int32_t symbolId, int32_t infoType) {
    CQueueMessage message = Header(id, kFindInfoPageUrl);
    message.AddLong(kTagSymbolId, symbolId);
    message.AddLong(kTagInfoType, infoType);
    return message;
}

// The index goes under the same tag that MakeGeneralUrlReply uses for its own index.
CQueueMessage CQueueMessage::MakeVisitRequest(int32_t id, int32_t index) {
    CQueueMessage message = Header(id, kCountSiteVisit);
    message.AddLong(kTagSiteIndex, index);
    return message;
}

// An empty symbolIds is passed on as an empty array; the kind is written as given.
CQueueMessage CQueueMessage::MakeLoadDoneReply(int32_t id, const std::vector<uint32_t>& symbolIds,
                                               int32_t kind) {
    CQueueMessage message = Header(id, kLoadDone);
    message.AddUIntArray(kTagSymbolIds, symbolIds);
    message.AddLong(kTagLoadKind, kind);
    return message;
}

CQueueMessage CQueueMessage::MakeLoadDoneReplyForOne(int32_t id, uint32_t symbolId, int32_t kind) {
    // The braces build a list that holds symbolId as its one element, not a list of that length.
    return MakeLoadDoneReply(id, {symbolId}, kind);
}

// Carries the symbol id and info type under the same tags as MakeUrlRequest, so that an answer can
// be matched to what was asked.
CQueueMessage CQueueMessage::MakeUrlReply(int32_t id, int32_t symbolId, int32_t infoType,
                                          std::string_view url) {
    CQueueMessage message = Header(id, kInfoPageUrl);
    message.AddLong(kTagSymbolId, symbolId);
    message.AddLong(kTagInfoType, infoType);
    message.AddString(kTagUrl, url);
    return message;
}

CQueueMessage CQueueMessage::MakeGeneralUrlReply(int32_t id, std::string_view url, std::string_view name,
                                                 int32_t flag, int32_t index) {
    CQueueMessage message = Header(id, kGeneralSite);
    message.AddString(kTagUrl, url);
    message.AddString(kTagName, name);
    message.AddLong(kTagSiteFlag, flag);
    message.AddLong(kTagSiteIndex, index);
    return message;
}

// From here on the symbol id goes under kTagReplySymbolId, not the kTagSymbolId of the URL
// messages; a reader that looks for the other tag will not find it.
CQueueMessage CQueueMessage::MakeNewsReply(int32_t id, int32_t symbolId, int32_t value,
                                           std::string_view description, std::string_view url) {
    CQueueMessage message = Header(id, kNews);
    message.AddLong(kTagReplySymbolId, symbolId);
    message.AddLong(kTagNewsValue, value);
    message.AddString(kTagNewsText, description);
    message.AddString(kTagUrl, url);
    return message;
}

CQueueMessage CQueueMessage::MakeRankReply(int32_t id, int32_t symbolId, int32_t rank, std::string_view url) {
    CQueueMessage message = Header(id, kRankChange);
    message.AddLong(kTagReplySymbolId, symbolId);
    message.AddLong(kTagRank, rank);
    message.AddString(kTagUrl, url);
    return message;
}

CQueueMessage CQueueMessage::MakeMonitorQuoteReply(int32_t id, int32_t symbolId, const Quote& quote) {
    CQueueMessage message = Header(id, kMonitorQuote);
    message.AddLong(kTagReplySymbolId, symbolId);
    message.AddLong(kTagQuoteTime, quote.TimeStamp);
    message.AddDouble(kTagLast, quote.Last);
    message.AddDouble(kTagHigh, quote.High);
    message.AddDouble(kTagLow, quote.Low);
    message.AddDouble(kTagChange, quote.Change);
    // The only quote field that is narrowed: very large volumes stop at the 32-bit limit rather
    // than wrap to a wrong or negative number.
    message.AddLong(kTagVolume, ClampToInt32(quote.Vol));
    return message;
}

// Writes four separate arrays as they are given. Their lengths are not compared here, so the
// caller has to keep the volumes and prices of each side in step.
CQueueMessage CQueueMessage::MakeLevel2Reply(int32_t id, int32_t symbolId,
                                             const std::vector<double>& buyVolumes,
                                             const std::vector<double>& buyPrices,
                                             const std::vector<double>& sellVolumes,
                                             const std::vector<double>& sellPrices) {
    CQueueMessage message = Header(id, kLevel2Quotes);
    message.AddLong(kTagReplySymbolId, symbolId);
    message.AddDoubleArray(kTagBuyVolumes, buyVolumes);
    message.AddDoubleArray(kTagBuyPrices, buyPrices);
    message.AddDoubleArray(kTagSellVolumes, sellVolumes);
    message.AddDoubleArray(kTagSellPrices, sellPrices);
    return message;
}
