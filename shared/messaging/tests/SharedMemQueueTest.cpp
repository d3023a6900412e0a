/*
 * Tests CSharedMemQueue between real processes and threads, along with the doorbell that wakes its
 * reader. A writer puts a message into a queue opened by name and then rings the window of the
 * reading program, which takes out what is waiting. PeerFixture supplies a private runtime folder
 * and a peer program as the other side; both sides turn messages into text with RecordLine, so
 * they can be compared as lines. Further tests cover the life of a queue's contents, a writer
 * killed while it holds the lock, and a damaged header.
 */
#include "shared/messaging/SharedMemQueue.h"

#include "platform/ipc/CrossProcessMutex.h"
#include "platform/ipc/SharedBlock.h"
#include "shared/messaging/AppWindow.h"
#include "shared/messaging/InboxReader.h"
#include "shared/messaging/tests/PeerFixture.h"
#include "shared/messaging/tests/PeerRecord.h"

#include <csignal>
#include <cstring>
#include <future>
#include <poll.h>

namespace {

using QueueTest = PeerFixture;

// Derives the ids and symbols from `id`, so that a mix of two messages cannot pass for either.
// Request(12) carries the ids 12 and 13 and the symbols S12 and S12b.
CQueueMessage Request(int32_t id) {
    std::string symbol = "S" + std::to_string(id);
    return CQueueMessage::MakeSecuritiesRequest(id, 5, {uint32_t(id), uint32_t(id) + 1}, {1, 2}, {0, 3},
                                                {symbol, symbol + "b"}, "xy");
}

// Writes until the record fits, ringing after every write as the programs do.
void WriteAndRing(CSharedMemQueue& queue, const CQueueMessage& message, const std::string& window) {
    // A full queue gets room only when its reader runs, so the bell is rung before each new
    // attempt. There is no limit on the attempts: the reader must be alive, and the message must
    // be one that can fit.
    while (queue.Write(message) != 0) {
        RingDoorbell(window);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    RingDoorbell(window);
}

TEST_F(QueueTest, ASecondOpenerSeesUnreadRecordsAndTheNextFirstOpenerClears) {
    auto first = CSharedMemQueue::Open("TestMq");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->Write(Request(1)), 0);
    ASSERT_EQ(first->Write(Request(2)), 0);
    auto second = CSharedMemQueue::Open("TestMq");
    ASSERT_TRUE(second);
    CQueueMessage read;
    ASSERT_EQ(second->Read(read), 0);
    EXPECT_EQ(RecordLine(read), RecordLine(Request(1)));
    // Request 2 is still unread when the last handle closes. The next Open is a first opener again
    // and must start empty.
    first.reset();
    second.reset();
    auto later = CSharedMemQueue::Open("TestMq");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->Read(read), -1);
}

TEST_F(QueueTest, AQueueThatCannotBeMadeEndsTheProgramWithMinusOne) {
    // The constructor ends the process where Open returns nothing. An exit status keeps only its
    // low 8 bits, so -1 is seen as 255. EXPECT_EXIT runs the statement in a child process, so the
    // test program survives.
    EXPECT_EXIT(CSharedMemQueue("bad/name"), testing::ExitedWithCode(255), "");
    EXPECT_FALSE(CSharedMemQueue::Open("bad/name"));
}

TEST_F(QueueTest, TenThousandRequestsReachAnotherProcessOnceInOrderAndIntact) {
    // The peer comes first: StartPeer waits for its window, so the doorbell has a target from the
    // first write on.
    pid_t peer = StartPeer({"--title", "Peer", "--inbox", "TestMq", "--count", "10000"}, "Peer");
    auto queue = CSharedMemQueue::Open("TestMq");
    ASSERT_TRUE(queue);
    std::vector<std::string> expected;
    for (int32_t id = 0; id < 10000; ++id) {
        CQueueMessage request = Request(id);
        expected.push_back(RecordLine(request));
        WriteAndRing(*queue, request, "Peer");
    }
    // The record is compared only after the peer has ended, when it can add no more lines.
    ASSERT_EQ(WaitForExit(peer), 0);
    EXPECT_EQ(Recorded(), expected);
}

TEST_F(QueueTest, TwoWriterThreadsLoseAndMixNothing) {
    pid_t peer = StartPeer({"--title", "Peer", "--inbox", "TestMq", "--count", "10000"}, "Peer");
    auto queue = CSharedMemQueue::Open("TestMq");
    ASSERT_TRUE(queue);
    // Both threads share this one queue object, so the test covers threads of one process as well
    // as the process boundary.
    auto writer = [&queue](int32_t base) {
        for (int32_t i = 0; i < 5000; ++i)
            WriteAndRing(*queue, Request(base + i), "Peer");
    };
    // The bases keep the ids apart: 0 to 4999 and 1,000,000 to 1,004,999.
    std::thread a(writer, 0), b(writer, 1'000'000);
    a.join();
    b.join();
    ASSERT_EQ(WaitForExit(peer), 0);
    // Each writer's requests arrive in its own order; together, every one exactly once.
    std::vector<std::string> fromA, fromB;
    for (int32_t i = 0; i < 5000; ++i) {
        fromA.push_back(RecordLine(Request(i)));
        fromB.push_back(RecordLine(Request(1'000'000 + i)));
    }
    std::vector<std::string> gotA, gotB;
    // A line that is not one of a's goes to b's list, so a damaged line also ends up there and
    // breaks the comparison with fromB.
    for (const std::string& line : Recorded())
        (std::find(fromA.begin(), fromA.end(), line) != fromA.end() ? gotA : gotB).push_back(line);
    EXPECT_EQ(gotA, fromA);
    EXPECT_EQ(gotB, fromB);
}

TEST_F(QueueTest, AWriterKilledWhileHoldingTheLockLeavesAUsableQueue) {
    auto queue = CSharedMemQueue::Open("TestMq");
    ASSERT_TRUE(queue);
    ASSERT_EQ(queue->Write(Request(1)), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        // Another program in the middle of a write: it holds the queue's lock and never lets go.
        auto lock = platform::CrossProcessMutex::Open("TestMq");
        lock->lock();
        (void)!write(ready[1], "L", 1);
        pause();
        // Keeps the child from ever running on into the rest of the test; _exit also skips the
        // parent's exit handlers.
        _exit(0);
    }
    char byte;
    // Blocks until the child has sent its byte, which it does only after taking the lock.
    // Otherwise the parent could get to the queue first.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // Runs on its own thread because Write is expected to block on the lock, and the test must go
    // on to kill the child.
    auto used = std::async(std::launch::async, [&queue] {
        CQueueMessage read;
        int wrote = queue->Write(Request(2));
        int first = queue->Read(read);
        return std::make_tuple(wrote, first, RecordLine(read));
    });
    EXPECT_EQ(used.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout); // the lock holds
    // SIGKILL gives the child no chance to unlock, so the waiting writer can go on only if the
    // lock recovers from a dead owner.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_EQ(used.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    auto [wrote, first, line] = used.get();
    EXPECT_EQ(wrote, 0);
    EXPECT_EQ(first, 0);
    // The record written before the kill is still there and still first.
    EXPECT_EQ(line, RecordLine(Request(1)));
    close(ready[0]);
    close(ready[1]);
}

TEST_F(QueueTest, AHeaderOverwrittenWithGarbageMakesReadFailThenTheQueueWorks) {
    auto queue = CSharedMemQueue::Open("TestMq");
    ASSERT_TRUE(queue);
    ASSERT_EQ(queue->Write(Request(1)), 0);
    auto block = platform::SharedBlock::Open("TestMq", 12 + CSharedMemQueue::kCapacity);
    ASSERT_TRUE(block);
    // R, E and W all become 0xA5A5A5A5, which no ring of this size can have. The failed read
    // resets the queue, so Request 1 is lost and Request 2 is the next to come out.
    std::memset(block->Data(), 0xA5, 12);
    CQueueMessage read;
    EXPECT_EQ(queue->Read(read), -1);
    EXPECT_EQ(queue->Write(Request(2)), 0);
    EXPECT_EQ(queue->Read(read), 0);
    EXPECT_EQ(RecordLine(read), RecordLine(Request(2)));
}

TEST_F(QueueTest, ThePeerAnswersARequestThroughOurInboxAndDoorbell) {
    // Each line pairs a request type with the reply type expected for it: 5 is answered by 13 and
    // 8 by 16. The variable must be set before StartPeer, since a process gets its environment
    // when it starts.
    std::ofstream(root + "/script.txt") << "5 13\n8 16\n";
    setenv("NORVALE_PEER_SCRIPT", (root + "/script.txt").c_str(), 1);
    auto mainInbox = CSharedMemQueue::Open(kMainInboxName);
    ASSERT_TRUE(mainInbox);
    auto reader = CInboxReader::Open("Quenvar - test", *mainInbox);
    ASSERT_TRUE(reader);
    StartPeer({"--title", "Quenfetch"}, "Quenfetch");
    auto agentInbox = CSharedMemQueue::Open(kAgentInboxName);
    ASSERT_TRUE(agentInbox);
    auto agent = FindAppWindow("Quenfetch");
    ASSERT_TRUE(agent);
    EXPECT_EQ(*agent, "Quenfetch");
    ASSERT_EQ(agentInbox->Write(Request(12)), 0);
    ASSERT_EQ(agentInbox->Write(CQueueMessage::MakeUrlRequest(NewMessageId(), 77, 100)), 0);
    // One ring is enough for both writes, as the peer answers each of them.
    EXPECT_TRUE(RingDoorbell(*agent));

    std::vector<CQueueMessage> replies;
    // The two replies may arrive under one doorbell or two, so this polls until both are there,
    // for at most 500 rounds of 10 ms, about 5 seconds.
    for (int i = 0; i < 500 && replies.size() < 2; ++i) {
        pollfd watch{reader->Fd(), POLLIN, 0};
        if (poll(&watch, 1, 10) == 1)
            reader->OnReadable([&replies](const CQueueMessage& m) {
                replies.push_back(m);
                return true;
            });
    }
    ASSERT_EQ(replies.size(), 2u);
    int err = 0;
    EXPECT_EQ(replies[0].GetType(err), 13);
    std::vector<uint32_t> ids;
    replies[0].GetSecIDs(ids);
    // These are the ids of Request(12), and the load kind below repeats the type 5 of that
    // request.
    EXPECT_EQ(ids, (std::vector<uint32_t>{12, 13}));
    EXPECT_EQ(replies[0].GetLong(msg::kTagLoadKind, err), 5);
    EXPECT_EQ(replies[1].GetType(err), 16);
    EXPECT_EQ(replies[1].GetUrl(err), "http://peer.test/77");
    EXPECT_EQ(replies[1].GetInfoType(err), 100);
    EXPECT_EQ(Recorded().size(), 2u);
}

TEST_F(QueueTest, AReaderStopsWhereItsHandlerSaysAndKeepsTheRestForTheNextDoorbell) {
    auto inbox = CSharedMemQueue::Open("TestMq");
    auto reader = CInboxReader::Open("Reader", *inbox);
    ASSERT_TRUE(inbox && reader);
    // Has an id but no type, which is what makes the handler below return false.
    CQueueMessage noType;
    noType.AddLong(msg::kTagId, 1);
    inbox->Write(Request(1));
    inbox->Write(noType);
    inbox->Write(Request(3));
    // Three messages are waiting, but without a doorbell the reader does not look at the queue.
    EXPECT_EQ(reader->OnReadable([](const CQueueMessage&) { return true; }), 0); // nothing rang
    ASSERT_TRUE(RingDoorbell("Reader"));
    ASSERT_TRUE(RingDoorbell("Reader"));
    std::vector<std::string> seen;
    auto untilNoType = [&seen](const CQueueMessage& m) {
        seen.push_back(RecordLine(m));
        return m.HasTag(msg::kTagType) == 1;
    };
    // The count includes the message at which the handler said stop. That message is used up; only
    // Request(3) remains for the next ring.
    EXPECT_EQ(reader->OnReadable(untilNoType), 2);
    EXPECT_EQ(seen, (std::vector<std::string>{RecordLine(Request(1)), RecordLine(noType)}));
    ASSERT_TRUE(RingDoorbell("Reader"));
    EXPECT_EQ(reader->OnReadable(untilNoType), 1);
    EXPECT_EQ(seen.back(), RecordLine(Request(3)));
}

} // namespace
