/*
 * Checks how message ids are numbered and how a program's window is found or its program started.
 * The id tests share one process-wide counter, so they either bring it to a known value or make
 * whole rounds of it. The window tests open windows of their own and read the recorded process ids
 * to tell whether a search started a program.
 */
#include "shared/messaging/AppWindow.h"

#include "platform/ipc/WindowSocket.h"
#include "shared/messaging/tests/PeerFixture.h"

#include <map>

namespace {

using AppWindowTest = PeerFixture;

TEST(NewMessageId, TheCounterRunsOneToAHundredThenZero) {
    const int64_t t = 1'700'000'000;
    // An id equal to t * 100 means that the counter has just given 0, so the next call has to give
    // 1 whatever ran before.
    while (NewMessageId(t) != static_cast<int32_t>(uint32_t(t) * 100u)) {
    } // bring the process-wide counter to 0
    for (int32_t counter = 1; counter <= 100; ++counter)
        ASSERT_EQ(NewMessageId(t), static_cast<int32_t>(uint32_t(t) * 100u + counter));
    // The 101st id in the second has counter 0: only counter 100 at t can meet counter 0 at t + 1.
    EXPECT_EQ(NewMessageId(t + 1), static_cast<int32_t>(uint32_t(t + 1) * 100u));
    // 32-bit arithmetic that wraps: 2^31 / 100 seconds and later.
    EXPECT_EQ(NewMessageId(0x7FFFFFFF), static_cast<int32_t>(0x7FFFFFFFu * 100u + 1));
}

TEST(NewMessageId, ThreadsNeverShareACounterValue) {
    const int64_t t = 1000;
    std::vector<int32_t> ids[4];
    std::vector<std::thread> threads;
    for (auto& mine : ids)
        threads.emplace_back([&mine] {
            // 1010 calls are ten rounds of 101 values, so the four threads together make 40 whole
            // rounds and the counter's starting point does not matter. Each thread fills its own
            // vector, which needs no lock.
            for (int i = 0; i < 1010; ++i)
                mine.push_back(NewMessageId(t));
        });
    for (auto& thread : threads)
        thread.join();
    std::map<int32_t, int> seen;
    for (const auto& mine : ids)
        for (int32_t id : mine)
            ++seen[id];
    // 4040 calls go round the 101 counter values exactly 40 times.
    ASSERT_EQ(seen.size(), 101u);
    for (const auto& [id, times] : seen)
        EXPECT_EQ(times, 40) << id;
}

TEST_F(AppWindowTest, ARunningAgentIsFoundAndMicrosoftTitlesArePassedOver) {
    // Both extra windows are near misses: one has the name in a Microsoft title, the other differs
    // only in case. "Quenvar - Markets" shows that a title may go on after the name.
    auto help = platform::WindowSocket::Create("Quenfetch help - Microsoft Internet Explorer");
    auto agent = platform::WindowSocket::Create("Quenfetch");
    auto lower = platform::WindowSocket::Create("quenfetch");
    auto main = platform::WindowSocket::Create("Quenvar - Markets");
    ASSERT_TRUE(help && agent && lower && main);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FindAppWindow("Quenfetch"), std::optional<std::string>("Quenfetch"));
    EXPECT_EQ(FindAppWindow("Quenvar"), std::optional<std::string>("Quenvar - Markets"));
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(500)); // nothing was started
    EXPECT_TRUE(RecordedPids().empty());
}

TEST_F(AppWindowTest, WithoutAnAgentTheProgramBesideIsStartedAndFound) {
    // With only this window open the search has to count as having found no agent, or nothing
    // would be started.
    auto help = platform::WindowSocket::Create("Quenfetch help - Microsoft Internet Explorer");
    EXPECT_EQ(FindAppWindow("Quenfetch"), std::optional<std::string>("Quenfetch"));
    std::vector<pid_t> pids = RecordedPids();
    ASSERT_EQ(pids.size(), 1u);
    started.push_back(pids[0]); // ended by the fixture
    EXPECT_EQ(FindAppWindow("Quenfetch"), std::optional<std::string>("Quenfetch"));
    EXPECT_EQ(RecordedPids().size(), 1u); // started once
}

TEST_F(AppWindowTest, AnAgentThatDoesNotComeUpGivesNothingAfterItsSecond) {
    setenv("NORVALE_PEER_NO_WINDOW", "1", 1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FindAppWindow("Quenfetch"), std::nullopt);
    // Only the lower bound is checked, so a slow machine cannot fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

TEST_F(AppWindowTest, OfflineOrForTheMainProgramNothingIsSearchedOrStarted) {
    auto agent = platform::WindowSocket::Create("Quenfetch");
    // The agent's window is open here, so an empty result shows that being offline outweighs a
    // window that could be found.
    SetConnectionCheck([] { return false; });
    EXPECT_EQ(FindAppWindow("Quenfetch"), std::nullopt);
    SetConnectionCheck(nullptr);
    // From here on no window is left to find, so the next two searches would have a reason to
    // start a program.
    agent.reset();
    EXPECT_EQ(FindAppWindow("Quenvar"), std::nullopt);
    SetConnectionCheck([] { return false; });
    EXPECT_EQ(FindAppWindow("Quenfetch"), std::nullopt);
    SetConnectionCheck(nullptr);
    // A program started by mistake needs a moment to record its id; without the wait the empty
    // record would prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(RecordedPids().empty());
    EXPECT_TRUE(platform::ListWindows().empty());
}

} // namespace
