/*
 * Tests QueueRing on a plain vector, without shared memory or a second process. The helpers build
 * records of an exact length that carry a sequence number, so a read shows which record came out
 * and whether its bytes are intact. The ring is driven by scripted steps with an expected header
 * R, E, W, by random operations compared with a deque, and by overwriting its header or a record's
 * lengths. The rules under test are that records leave in the order they came, that a refused
 * write loses no unread record, and that a read which finds corruption empties the ring.
 */
#include "shared/messaging/QueueRing.h"

#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <random>

namespace {

constexpr uint32_t kCapacity = 16384;
// 8 bytes of record head, 12 for tag 0 (8 of item head and 4 of data) and 8 for the head of the
// empty tag 1.
constexpr uint32_t kSmallest = 28; // a record of a sequence number and no padding

// A record of exactly `length` bytes: tag 0 holds its sequence number, tag 1 padding that
// repeats it.
CQueueMessage Record(uint32_t length, int32_t seq) {
    CQueueMessage message;
    message.AddLong(0, seq);
    // The length must be at least kSmallest, or the unsigned subtraction wraps to a huge size. The
    // padding keeps the low 8 bits of the number: 300 gives bytes of 44.
    message.AddItem(QueueItem{1, std::vector<uint8_t>(length - kSmallest, static_cast<uint8_t>(seq))});
    return message;
}

// The sequence number of a record that arrived intact, -1 otherwise.
int32_t SeqOf(const CQueueMessage& message) {
    int err = 0;
    int32_t seq = message.GetLong(0, err);
    // A message left empty by a failed read ends here as well, so -1 also stands for nothing read.
    // Sequence numbers must therefore not be negative.
    if (err != 0 || message.Items().size() != 2)
        return -1;
    for (uint8_t byte : message.Items()[1].Data) {
        if (byte != static_cast<uint8_t>(seq))
            return -1;
    }
    return seq;
}

// A ring with its own memory. The block is declared first because the ring takes its address; a
// copied Ring would still point into the block of the original.
struct Ring {
    std::vector<uint8_t> block = std::vector<uint8_t>(QueueRing::kHeaderBytes + kCapacity);
    QueueRing ring{block.data(), kCapacity};
    std::vector<uint32_t> Header() const {
        std::vector<uint32_t> h(3);
        std::memcpy(h.data(), block.data(), 12);
        return h;
    }
    // Writes past the ring's own bookkeeping, to plant headers that it would not produce itself.
    void SetHeader(uint32_t r, uint32_t e, uint32_t w) {
        uint32_t h[3] = {r, e, w};
        std::memcpy(block.data(), h, 12);
    }
};

// One step of a case: write a record of that length (expecting 0 or -1), or read (expecting
// that sequence number, or -1 for an empty ring).
struct Step {
    char op;
    uint32_t length;
    int expect;
};

struct RingCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<uint32_t> header; // R, E, W afterwards
};

TEST(QueueRing, EdgeCases) {
    // In the wrap cases two writes of 6000 and one read leave R at 6000 and W at 12000. A record
    // of 5000 would end at 17000, past 16384, so it goes to offset 0: E stays at 12000 as the end
    // of the lap and W becomes 5000. A wrapped W must stay below R, so 1000 more, ending at 6000,
    // is refused, while 999 fits. In the last case 10000 + 6384 would end exactly at the capacity
    // and is still refused, as the ring is not empty.
    const std::vector<RingCase> cases = {
        {"a record of the whole capacity fits an empty ring", {{'W', 16384, 0}}, {0, 16384, 16384}},
        {"one byte more never fits", {{'W', 16385, -1}, {'R', 0, -1}}, {0, 0, 0}},
        {"three come out in order and a fourth read empties the header",
         {{'W', 100, 0}, {'W', 200, 0}, {'W', 300, 0}, {'R', 0, 0}, {'R', 0, 1}, {'R', 0, 2}, {'R', 0, -1}},
         {0, 0, 0}},
        {"a writer at the end wraps; the rest of the lap is read first",
         {{'W', 6000, 0}, {'W', 6000, 0}, {'R', 0, 0}, {'W', 5000, 0}, {'W', 500, 0}},
         {6000, 12000, 5500}},
        {"the reader finishes the lap, then reads the wrapped records in order",
         {{'W', 6000, 0},
          {'W', 6000, 0},
          {'R', 0, 0},
          {'W', 5000, 0},
          {'W', 500, 0},
          {'R', 0, 1},
          {'R', 0, 2},
          {'R', 0, 3},
          {'R', 0, -1}},
         {0, 0, 0}},
        {"a wrapped writer that would reach R fails and keeps every unread record",
         {{'W', 6000, 0},
          {'W', 6000, 0},
          {'R', 0, 0},
          {'W', 5000, 0},
          {'W', 1000, -1},
          {'W', 999, 0},
          {'R', 0, 1},
          {'R', 0, 2},
          {'R', 0, 4},
          {'R', 0, -1}},
         {0, 0, 0}},
        {"an unwrapped ring without room before R fails",
         {{'W', 10000, 0}, {'W', 6000, 0}, {'W', 1000, -1}},
         {0, 16000, 16000}},
        {"only an empty ring fills to the last byte", {{'W', 10000, 0}, {'W', 6384, -1}}, {0, 10000, 10000}},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ring r;
        int32_t seq = 0;
        for (const Step& step : c.steps) {
            if (step.op == 'W') {
                // The number advances on refused writes too. In the case that would reach R,
                // record 3 is refused, so the reads give 1, 2 and then 4.
                EXPECT_EQ(r.ring.Write(Record(step.length, seq++)), step.expect)
                    << "write of " << step.length;
            } else {
                CQueueMessage read;
                int result = r.ring.Read(read);
                // A read that should fail is judged by its return code, any other by the number in
                // the record.
                EXPECT_EQ(step.expect < 0 ? result : SeqOf(read), step.expect);
            }
        }
        EXPECT_EQ(r.Header(), c.header);
    }
}

TEST(QueueRing, RandomWritesAndReadsBehaveAsAFifo) {
    // The fixed seed produces the same random sequence on every run, so a failure can be repeated.
    std::mt19937 random(20261218);
    std::uniform_int_distribution<uint32_t> length(kSmallest, 3000);
    Ring r;
    std::deque<int32_t> model;
    int32_t next = 0, refused = 0;
    for (int i = 0; i < 50000; ++i) {
        if (random() % 2) {
            bool empty = model.empty();
            if (r.ring.Write(Record(length(random), next)) == 0) {
                model.push_back(next);
            } else {
                // Refusal is normal in a ring with unread records, but an empty one has room for
                // 16384 bytes and no record here exceeds 3000.
                ASSERT_FALSE(empty) << "an empty ring refused a record";
                ++refused;
            }
            // Refused numbers are skipped and not reused, so a refused record that got into the
            // ring anyway would show up as a mismatch.
            ++next;
        } else {
            CQueueMessage read;
            int result = r.ring.Read(read);
            if (model.empty()) {
                ASSERT_EQ(result, -1);
            } else {
                ASSERT_EQ(result, 0);
                ASSERT_EQ(SeqOf(read), model.front());
                model.pop_front();
            }
        }
    }
    EXPECT_GT(refused, 0); // the ring did fill up on the way
}

TEST(QueueRing, AHeaderThatNoRingMakesIsResetAndReadsNothing) {
    const std::vector<std::vector<uint32_t>> headers = {
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, // all past the area
        {100, 50, 50},                        // unwrapped with R beyond W
        {0, 20000, 20000},                    // E beyond the capacity
        {5, 3, 10},                           // W beyond E
        {100, 200, 150},                      // wrapped with W not below R
    };
    for (const auto& h : headers) {
        SCOPED_TRACE(testing::PrintToString(h));
        Ring r;
        // Puts a valid record at offset 0, so a read that trusted the area despite the bad header
        // would find something.
        r.ring.Write(Record(100, 1));
        r.SetHeader(h[0], h[1], h[2]);
        CQueueMessage read;
        EXPECT_EQ(r.ring.Read(read), -1);
        EXPECT_TRUE(read.Items().empty());
        EXPECT_EQ(r.Header(), (std::vector<uint32_t>{0, 0, 0}));
        // The read has already reset the header, so it is damaged again to let a write be the
        // first to meet it.
        r.SetHeader(h[0], h[1], h[2]);
        EXPECT_EQ(r.ring.Write(Record(64, 2)), 0); // a write starts the ring afresh
        EXPECT_EQ(r.ring.Read(read), 0);
        EXPECT_EQ(SeqOf(read), 2);
    }
}

TEST(QueueRing, ARecordWhoseLengthsDoNotFitIsCorruption) {
    // The record at 0 is Record(64): L at 0, n at 4, tag 0 at 8 (length at 12), tag 1 at 20
    // (length at 24, 36 bytes of padding).
    struct Patch {
        const char* name;
        uint32_t offset;
        uint32_t value;
    };
    // Record(64) has 28 fixed bytes and 36 of padding, so 65, 60 and 37 each miss the true value
    // by a little. The wrapping length is aimed at 32-bit sums: tag 1's data starts at 28, and 28
    // + 0xFFFFFFF8 comes out as 20, which looks in range. Writing 0 at offset 20 turns tag 1 into
    // a second tag 0.
    const std::vector<Patch> patches = {
        {"L past the end of the records", 0, 65},
        {"L below its own head", 0, 4},
        {"L short of its items", 0, 60},
        {"more items than the record holds", 4, 3},
        {"an item length past the record", 24, 37},
        {"an item length that wraps 32 bits", 24, 0xFFFFFFF8},
        {"a tag given twice", 20, 0},
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.name);
        Ring r;
        ASSERT_EQ(r.ring.Write(Record(64, 1)), 0);
        // The 12 skips the ring's header; the patch offsets count from the start of the record.
        std::memcpy(r.block.data() + 12 + p.offset, &p.value, 4);
        CQueueMessage read;
        EXPECT_EQ(r.ring.Read(read), -1);
        // In some patches tag 0 is still well formed, yet no part of a damaged record may reach
        // the caller.
        EXPECT_TRUE(read.Items().empty());
        EXPECT_EQ(r.Header(), (std::vector<uint32_t>{0, 0, 0}));
    }
}

} // namespace
