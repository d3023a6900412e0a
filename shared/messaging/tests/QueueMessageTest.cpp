/*
 * Checks CQueueMessage as an ordered list of tagged items: what the adders refuse, how the getters
 * report missing or short data, and what the Make functions produce. Messages are compared item by
 * item after a trip through a QueueRing, and once byte by byte inside the ring's block, which pins
 * the record layout. Some getters report through `err` and others through their result, 0 for
 * success and -1 for failure; the tests often preset `err` to another value to prove that it is
 * written.
 */
#include "shared/messaging/QueueMessage.h"

#include "shared/messaging/QueueRing.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Takes ints and narrows each to a byte, so that one list can mix hexadecimal, decimal and
// character literals without casts.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    return std::vector<uint8_t>(values.begin(), values.end());
}

// Keeps the item order, so comparing the result checks the sequence of the tags as well as their
// presence.
std::vector<int32_t> Tags(const CQueueMessage& message) {
    std::vector<int32_t> tags;
    for (const QueueItem& item : message.Items())
        tags.push_back(item.Tag);
    return tags;
}

// Writes the message into an empty ring and reads it back.
CQueueMessage ThroughRing(const CQueueMessage& message) {
    // The ring works in memory that the caller owns, so the block must outlive it. A zeroed header
    // is an empty ring.
    std::vector<uint8_t> block(QueueRing::kHeaderBytes + 16384);
    QueueRing ring(block.data(), 16384);
    CQueueMessage read;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_EQ(ring.Write(message), 0);
    EXPECT_EQ(ring.Read(read), 0);
    return read;
}

TEST(QueueMessage, AddersRefuseASecondItemOfATagAndKeepTheFirst) {
    CQueueMessage message;
    EXPECT_EQ(message.AddLong(5, 11), 0);
    // The tag alone decides: the value and the kind of the second item make no difference, as the
    // next three adders show.
    EXPECT_EQ(message.AddLong(5, 22), -1);
    EXPECT_EQ(message.AddString(5, "x"), -1);
    EXPECT_EQ(message.AddItem(QueueItem{5, {1, 2}}), -1);
    EXPECT_EQ(message.AddDoubleArray(5, {1.0}), -1);
    int err = 1;
    EXPECT_EQ(message.GetLong(5, err), 11);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(message.Items().size(), 1u);
}

TEST(QueueMessage, GettersReportMissingAndShortItems) {
    CQueueMessage message;
    message.AddString(6, "");
    message.AddItem(QueueItem{3, {1, 2, 3}}); // too short for a whole number
    message.AddDoubleArray(22, {1.5, -2.25, 1e300});
    message.AddLong(-1, -5);
    int err = 7;
    // An empty string that is present and a string that is missing both come back as ""; only
    // `err` tells them apart, 0 here and -1 for tag 14 below.
    EXPECT_EQ(message.GetString(6, err), "");
    EXPECT_EQ(err, 0);
    EXPECT_EQ(message.GetLong(7, err), 0);
    EXPECT_EQ(err, -1);
    // Reset, since the previous call left -1 and the next one must be seen to set it. Tag 3 exists
    // but has three bytes, and a whole number needs four.
    err = 0;
    EXPECT_EQ(message.GetSecID(err), 0);
    EXPECT_EQ(err, -1);
    EXPECT_EQ(message.GetString(14, err), "");
    EXPECT_EQ(err, -1);
    // A negative id is a valid value; failure shows only in `err`.
    EXPECT_EQ(message.GetId(err), -5);
    EXPECT_EQ(err, 0);
    message.GetType(err);
    EXPECT_EQ(err, -1);
    EXPECT_EQ(message.HasTag(22), 1);
    EXPECT_EQ(message.HasTag(23), 0);

    std::vector<double> values{9.0};
    // This getter appends. Two calls on a vector that holds 9.0 give 1 + 3 + 3 = 7 values.
    EXPECT_EQ(message.GetDoubleArray(22, values), 0);
    EXPECT_EQ(message.GetDoubleArray(22, values), 0);
    EXPECT_EQ(values, (std::vector<double>{9.0, 1.5, -2.25, 1e300, 1.5, -2.25, 1e300}));
    EXPECT_EQ(message.GetDoubleArray(23, values), -1);
    // Unlike GetDoubleArray, this getter empties the vector first, so the 99 is gone even though
    // the call fails.
    std::vector<uint32_t> ids{99};
    EXPECT_EQ(message.GetSecIDs(ids), -1);
    EXPECT_TRUE(ids.empty());
    // The buy book stops at its missing volumes and leaves the prices alone.
    std::vector<double> volumes, prices{4.0};
    EXPECT_EQ(message.GetSellBook(volumes, prices), -1);
    EXPECT_EQ(prices, std::vector<double>{4.0});
}

TEST(QueueMessage, TheTypeFiveRequestForIbmAndTIsTheseExactBytes) {
    CQueueMessage request =
        CQueueMessage::MakeSecuritiesRequest(7, 5, {12, 40}, {1, 1}, {0, 2}, {"IBM", "T"}, "IT");
    std::vector<uint8_t> block(QueueRing::kHeaderBytes + 16384);
    QueueRing ring(block.data(), 16384);
    ASSERT_EQ(ring.Write(request), 0);
    // Every number is little-endian. The record starts with its length L and its item count, 8
    // bytes, and each item has 8 bytes of tag and length before its data: 8 + 6 * 8 + (4 + 4 + 8 +
    // 8 + 7 + 2) = 89.
    std::vector<uint8_t> expected = Bytes({
        0x59, 0,    0,    0,    6, 0, 0, 0,                                 // L = 89, 6 items
        0xff, 0xff, 0xff, 0xff, 4, 0, 0, 0, 7,   0,   0,   0,               // -1: id 7
        0xfe, 0xff, 0xff, 0xff, 4, 0, 0, 0, 5,   0,   0,   0,               // -2: type 5
        2,    0,    0,    0,    8, 0, 0, 0, 12,  0,   0,   0, 40,  0, 0, 0, // 2: SymbolIDs 12, 40
        0,    0,    0,    0,    8, 0, 0, 0, 0,   0,   1,   0, 2,   0, 1, 0, // 0: (1 << 16) + 0, (1 << 16) + 2
        9,    0,    0,    0,    7, 0, 0, 0, 'I', 'B', 'M', 1, 'T', 1, 0,    // 9: symbol list with its NUL
        7,    0,    0,    0,    2, 0, 0, 0, 'I', 'T',                       // 7: name initials
    });
    // The records start at byte 12, after the three header words R, E and W.
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 12, block.begin() + 12 + 89), expected);
    // After one write from empty, R is 0 while E and W both stand at 89. This has to be checked
    // before the read below, which moves R.
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 12),
              Bytes({0, 0, 0, 0, 89, 0, 0, 0, 89, 0, 0, 0}));

    CQueueMessage read;
    ASSERT_EQ(ring.Read(read), 0);
    std::vector<std::string> symbols;
    EXPECT_EQ(read.GetSymbols(symbols), 0);
    EXPECT_EQ(symbols, (std::vector<std::string>{"IBM", "T"}));
    std::vector<uint32_t> codes;
    EXPECT_EQ(read.GetUIntArray(msg::kTagMarket, codes), 0);
    EXPECT_EQ(codes, (std::vector<uint32_t>{0x10000, 0x10002}));
}

// One row of the catalogue. It holds its message by value, so the message can be sent through a
// ring again after the loop.
struct CatalogueCase {
    const char* name;
    CQueueMessage message;
    int32_t type;
    std::vector<int32_t> tags; // besides -1 and -2, in order
};

TEST(QueueMessage, EveryConstructorRoundTripsThroughTheRingWithAllItsTags) {
    Quote quote;
    quote.Last = 101.25;
    quote.High = 102.5;
    quote.Low = 99.75;
    quote.Change = -1.5;
    quote.Vol = 5'000'000'000; // beyond 32 bits: clamped
    quote.TimeStamp = 1'700'000'000;
    // The checks after the loop pick rows by index (4, 7, 9, 10, 12 and 13), so a new row belongs
    // at the end.
    const std::vector<CatalogueCase> cases = {
        {"basic", CQueueMessage::MakeBasic(1, 9), 9, {}},
        {"list", CQueueMessage::MakeListRequest(2, 3, 4), 2, {0, 1}},
        {"securities",
         CQueueMessage::MakeSecuritiesRequest(3, 6, {1, 2, 3}, {1, 1, 2}, {0, 0, 1}, {"A", "B", "C"}, "abc"),
         6,
         {2, 0, 9, 7}},
        {"security", CQueueMessage::MakeSecurityRequest(4, 12, 77, 2, 3, "MSFT", "M"), 12, {2, 0, 9, 7}},
        {"url", CQueueMessage::MakeUrlRequest(5, 77, msg::kMonitorWebPage), 8, {3, 4}},
        {"visit", CQueueMessage::MakeVisitRequest(6, 3), 10, {5}},
        {"load done", CQueueMessage::MakeLoadDoneReply(7, {5, 6}, 7), 13, {2, 15}},
        {"load done for one", CQueueMessage::MakeLoadDoneReplyForOne(8, 5, 5), 13, {2, 15}},
        {"url reply", CQueueMessage::MakeUrlReply(9, 77, 2, "http://x/"), 16, {3, 4, 6}},
        {"general site", CQueueMessage::MakeGeneralUrlReply(10, "http://s/", "Site", 1, 4), 17, {6, 7, 8, 5}},
        {"news",
         CQueueMessage::MakeNewsReply(11, 77, 1'700'000'000, "Big news", "http://n/"),
         18,
         {10, 12, 14, 6}},
        {"rank", CQueueMessage::MakeRankReply(12, 77, 9, "http://r/"), 19, {10, 13, 6}},
        {"monitor quote",
         CQueueMessage::MakeMonitorQuoteReply(13, 77, quote),
         20,
         {10, 16, 17, 18, 19, 20, 21}},
        {"level 2",
         CQueueMessage::MakeLevel2Reply(14, 77, {100, 200}, {1.5, 1.25}, {}, {}),
         21,
         {10, 22, 23, 24, 25}},
    };
    for (const CatalogueCase& c : cases) {
        SCOPED_TRACE(c.name);
        CQueueMessage read = ThroughRing(c.message);
        std::vector<int32_t> tags{-1, -2};
        tags.insert(tags.end(), c.tags.begin(), c.tags.end());
        EXPECT_EQ(Tags(read), tags);
        // Fatal, because the loop below indexes both item lists with the same i.
        ASSERT_EQ(read.Items().size(), c.message.Items().size());
        for (size_t i = 0; i < read.Items().size(); ++i)
            EXPECT_EQ(read.Items()[i].Data, c.message.Items()[i].Data) << "tag " << read.Items()[i].Tag;
        int err = 1;
        EXPECT_EQ(read.GetType(err), c.type);
        EXPECT_EQ(read.GetId(err), c.message.GetId(err));
    }

    int err = 1;
    CQueueMessage monitor = ThroughRing(cases[12].message);
    // 5,000,000,000 does not fit the 32-bit item and arrives as 2,147,483,647. The time stamp of
    // 1,700,000,000 is still below that limit and passes unchanged.
    EXPECT_EQ(monitor.GetLong(msg::kTagVolume, err), INT32_MAX);
    EXPECT_EQ(monitor.GetLong(msg::kTagQuoteTime, err), 1'700'000'000);
    EXPECT_EQ(monitor.GetDouble(msg::kTagLast, err), 101.25);
    EXPECT_EQ(monitor.GetDouble(msg::kTagChange, err), -1.5);
    EXPECT_EQ(err, 0);

    CQueueMessage url = ThroughRing(cases[4].message);
    EXPECT_EQ(url.GetSecID(err), 77);
    // The row was built with kMonitorWebPage, so this also pins the number that the constant has
    // in the message.
    EXPECT_EQ(url.GetInfoType(err), 100);

    CQueueMessage one = ThroughRing(cases[7].message);
    // Items 0 and 1 are the id and the type, so item 2 is the list of tag 2. Two equal ids at the
    // call give a single entry of four bytes.
    EXPECT_EQ(one.Items()[2].Data, Bytes({5, 0, 0, 0}));

    CQueueMessage level2 = ThroughRing(cases[13].message);
    // With -1, -2, 10, 22 and 23 in front, positions 5 and 6 are tags 24 and 25. Empty arrays
    // still travel as items without data, which is why GetSellBook below succeeds and does not
    // report them missing.
    for (size_t i : {5u, 6u})
        EXPECT_TRUE(level2.Items()[i].Data.empty());
    std::vector<double> volumes, prices;
    EXPECT_EQ(level2.GetBuyBook(volumes, prices), 0);
    EXPECT_EQ(volumes, (std::vector<double>{100, 200}));
    EXPECT_EQ(prices, (std::vector<double>{1.5, 1.25}));
    EXPECT_EQ(level2.GetSellBook(volumes, prices), 0);
    EXPECT_EQ(volumes.size(), 2u); // appended nothing

    CQueueMessage site = ThroughRing(cases[9].message);
    EXPECT_EQ(site.GetUrl(err), "http://s/");
    EXPECT_EQ(site.GetName(err), "Site");
    EXPECT_EQ(site.GetFlag(err), 1);
    EXPECT_EQ(site.GetIndex(err), 4);
    CQueueMessage news = ThroughRing(cases[10].message);
    // A reply carries its security under tag 10, while GetSecID above reads the tag 3 of a
    // request.
    EXPECT_EQ(news.GetReplySecID(err), 77);
    EXPECT_EQ(news.GetString(msg::kTagNewsText, err), "Big news");
}

} // namespace
