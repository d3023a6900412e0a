#pragma once

#include <cstdint>

// Message types and tags of the messages between the main program and the load agent.
namespace msg {

// Requests to the load agent, written into its inbox.
enum Request : int32_t {
    kCheckQuotes = 0,
    kCheckNotifications = 1,
    kLoadMarketList = 2,
    kUpdateAll = 3,
    kUpdateAllDetails = 4,
    kLoadQuotes = 5,
    kLoadDetails = 6,
    kLoadHistory = 7,
    kFindInfoPageUrl = 8,
    kFindGeneralSites = 9,
    kCountSiteVisit = 10,
    kGetMonitorQuote = 11,
    kLoadLevel2 = 12,
};

// Replies and notices to the main program, written into its inbox.
enum Reply : int32_t {
    kLoadDone = 13,
    kMarketListLoaded = 14,
    kQuotesChecked = 15,
    kInfoPageUrl = 16,
    kGeneralSite = 17,
    kNews = 18,
    kRankChange = 19,
    kMonitorQuote = 20,
    kLevel2Quotes = 21,
};

enum Tag : int32_t {
    kTagId = -1,
    kTagType = -2,
    kTagMarket = 0,    // MarketID (type 2); (MarketID << 16) + SubID per security
    kTagSubId = 1,     // SubID (type 2)
    kTagSymbolIds = 2, // u32[]
    kTagSymbolId = 3,  // types 8, 16
    kTagInfoType = 4,  // types 8, 16
    kTagSiteIndex = 5, // types 10, 17
    kTagUrl = 6,       // text
    kTagName = 7,      // name initials in requests; the site's name in type 17
    kTagSiteFlag = 8,  // type 17
    kTagSymbols = 9,   // each symbol followed by 0x01, then one NUL
    kTagReplySymbolId = 10,
    kTagNewsValue = 12,
    kTagRank = 13,
    kTagNewsText = 14,
    kTagLoadKind = 15,  // 5 quotes, 7 history (type 13)
    kTagQuoteTime = 16, // type 20
    kTagLast = 17,
    kTagHigh = 18,
    kTagLow = 19,
    kTagChange = 20,
    kTagVolume = 21,
    kTagBuyVolumes = 22,
    kTagBuyPrices = 23,
    kTagSellVolumes = 24,
    kTagSellPrices = 25,
};

// The quote monitor's web mode, asked for with request 8.
constexpr int32_t kMonitorWebPage = 100;

} // namespace msg
