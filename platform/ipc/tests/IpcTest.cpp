/*
 * Tests shared blocks, the cross-process lock, window sockets and program start, with child
 * processes as the other party where one is needed. The fixture makes a new temporary folder the
 * XDG_RUNTIME_DIR of each test, so names such as "Box" or "Q" cannot meet those of running
 * programs. PostWindowMessage includes that variable in the key of its cached address, so an
 * address from one test is not reused in the next.
 */
#include "platform/ipc/CrossProcessMutex.h"
#include "platform/ipc/Program.h"
#include "platform/ipc/SharedBlock.h"
#include "platform/ipc/WindowSocket.h"
#include "platform/paths/Paths.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class IpcTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/ipc-test-XXXXXX";
        root = mkdtemp(pattern);
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        // Creates "norvale" below root as well as naming it; tests place and look up files there
        // directly.
        folder = platform::RuntimeFolder();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { fs::remove_all(root); }
    std::string root;
    std::string folder;
};

// Runs body in a child process that stops itself once body is done, so the test can kill it
// at a known point; returns the stopped child's pid.
template <class Body> pid_t StoppedChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        body();
        raise(SIGSTOP);
        _exit(0);
    }
    int status = 0;
    // WUNTRACED makes waitpid return when the child stops; without it the call would wait for an
    // exit that does not come.
    waitpid(pid, &status, WUNTRACED);
    return pid;
}

void Kill(pid_t pid) {
    kill(pid, SIGKILL);
    // Once waitpid returns, the child has ended and its descriptors are closed, so the checks that
    // follow do not race with its exit.
    waitpid(pid, nullptr, 0);
}

TEST_F(IpcTest, FirstOpenerClearsLaterOpenerKeepsAndCrashedOwnerLeavesNothing) {
    auto first = platform::SharedBlock::Open("Box", 64);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Cleared());
    std::memcpy(first->Data(), "kept", 4);

    auto second = platform::SharedBlock::Open("Box", 64);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->Cleared());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(second->Data()), 4), "kept");
    // An flock lasts as long as its open file does. Both blocks must be closed here, or their
    // shared locks would keep a later opener from being the first.
    second.reset();
    first.reset();

    // A program that wrote and then died without closing: the next opener is first again.
    pid_t child = StoppedChild([] {
        auto block = platform::SharedBlock::Open("Box", 64);
        std::memcpy(block->Data(), "junk", 4);
    });
    Kill(child);
    auto next = platform::SharedBlock::Open("Box", 64);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->Cleared());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(next->Data()), 4), std::string(4, '\0'));

    struct stat info {};
    ASSERT_EQ(stat((folder + "/Box.shm").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(IpcTest, ShortBlockFileIsLengthenedAndBadNamesAreRefused) {
    std::ofstream(folder + "/Short.shm") << "ab";
    auto holder = platform::SharedBlock::Open("Short", 8); // first: cleared to 8 bytes
    ASSERT_TRUE(holder);
    truncate((folder + "/Short.shm").c_str(), 2);
    // The holder's shared lock makes this opener a later one, so nothing is cleared: the file
    // grows from 2 to 4096 bytes only because it is shorter than the size asked for.
    auto later = platform::SharedBlock::Open("Short", 4096);
    ASSERT_TRUE(later);
    EXPECT_EQ(fs::file_size(folder + "/Short.shm"), 4096u);
    EXPECT_EQ(later->Data()[4095], 0); // readable, no SIGBUS

    for (const char* name : {"", ".", "..", "a/b"}) {
        EXPECT_FALSE(platform::SharedBlock::Open(name, 8)) << name;
        EXPECT_FALSE(platform::CrossProcessMutex::Open(name)) << name;
    }
}

TEST_F(IpcTest, LockHeldByKilledProcessIsFree) {
    pid_t child = StoppedChild([] {
        auto mutex = platform::CrossProcessMutex::Open("Q");
        mutex->lock();
    });
    auto mutex = platform::CrossProcessMutex::Open("Q");
    ASSERT_TRUE(mutex);
    Kill(child);
    auto start = std::chrono::steady_clock::now();
    mutex->lock();
    mutex->unlock();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(IpcTest, LockExcludesThreadsAndOtherProcesses) {
    auto block = platform::SharedBlock::Open("Count", sizeof(int));
    ASSERT_TRUE(block);
    // A read-yield-write increment: without exclusion, increments get lost.
    auto work = [](int* counter) {
        auto mutex = platform::CrossProcessMutex::Open("Q");
        // Copying this closure into two threads needs a copyable capture, which a unique_ptr is
        // not; the shared_ptr also makes both copies use the same lock object.
        return [counter, mutex = std::shared_ptr<platform::CrossProcessMutex>(std::move(mutex))] {
            for (int i = 0; i < 2000; ++i) {
                std::lock_guard<platform::CrossProcessMutex> hold(*mutex);
                int seen = *counter;
                sched_yield();
                *counter = seen + 1;
            }
        };
    };
    // The block is mapped MAP_SHARED, so after the fork parent and child still count in the same
    // memory. It starts at 0 because the first opener cleared it.
    int* counter = reinterpret_cast<int*>(block->Data());
    pid_t child = fork();
    if (child == 0) {
        work(counter)();
        _exit(0);
    }
    // Made after the fork, so the child has opened a lock object of its own and the two processes
    // meet only through the name "Q".
    auto mine = work(counter); // one lock object shared by this process's threads
    std::thread t1(mine), t2(mine);
    t1.join();
    t2.join();
    waitpid(child, nullptr, 0);
    // Three workers, one in the child and two threads here, add 2000 each.
    EXPECT_EQ(*counter, 6000);
}

TEST_F(IpcTest, PostedNumbersArriveInOrderAtTheWindowOfThatTitle) {
    auto window = platform::WindowSocket::Create("Quenvar - a/b");
    ASSERT_TRUE(window);
    EXPECT_FALSE(platform::WindowSocket::Create("Quenvar - a/b")); // title taken by a live window
    EXPECT_TRUE(platform::PostWindowMessage("Quenvar - a/b", 1132));
    // Four different bytes, the highest above 0x7F, show up a wrong byte order or a sign
    // extension; they travel as D4 C3 B2 A1.
    EXPECT_TRUE(platform::PostWindowMessage("Quenvar - a/b", 0xA1B2C3D4));
    // Only the exact title matches; the beginning of a live title finds nothing.
    EXPECT_FALSE(platform::PostWindowMessage("Quenvar", 1));
    EXPECT_EQ(window->TakePosted(), (std::vector<uint32_t>{1132, 0xA1B2C3D4}));
    EXPECT_TRUE(window->TakePosted().empty());
}

TEST_F(IpcTest, ListWindowsGivesLiveTitlesInOrderAndPassesOverLeftSockets) {
    auto b = platform::WindowSocket::Create("Quenfetch");
    // Both the leading "." and the "%" must be encoded: the file is "%2Ehidden%25title.win". The
    // list below holds the decoded title, first because "." sorts before "Q", although this window
    // was created second.
    auto a = platform::WindowSocket::Create(".hidden%title");
    ASSERT_TRUE(a && b);
    // A socket file whose program died: it no longer answers.
    pid_t child = StoppedChild([] { platform::WindowSocket::Create("Ghost").release(); });
    // The release() above kept the destructor from unlinking the file, so the kill closes the
    // socket but leaves Ghost.win with nothing bound to it.
    Kill(child);
    ASSERT_TRUE(fs::exists(folder + "/Ghost.win"));
    EXPECT_EQ(platform::ListWindows(), (std::vector<std::string>{".hidden%title", "Quenfetch"}));
    EXPECT_FALSE(platform::PostWindowMessage("Ghost", 1));

    auto ghost = platform::WindowSocket::Create("Ghost"); // takes the left file's place
    ASSERT_TRUE(ghost);
    // The failed post above has already cached this address. It holds just the path, so it reaches
    // the new socket bound there.
    EXPECT_TRUE(platform::PostWindowMessage("Ghost", 7));
    EXPECT_EQ(ghost->TakePosted(), std::vector<uint32_t>{7});
    b.reset();
    EXPECT_FALSE(fs::exists(folder + "/Quenfetch.win"));
}

TEST_F(IpcTest, StartProgramRunsOnlyAPlainNameBesideTheRunningProgram) {
    EXPECT_EQ(platform::StartProgram("../bin/true"), -1);
    EXPECT_EQ(platform::StartProgram("/bin/true"), -1);
    EXPECT_EQ(platform::StartProgram("no-such-program-here"), -1);
    // This test program itself lies beside the running program: run one of its cases.
    pid_t pid =
        platform::StartProgram(fs::canonical("/proc/self/exe").filename().string(),
                               {"--gtest_filter=IpcTest.PostedNumbersArriveInOrderAtTheWindowOfThatTitle"});
    // The filter keeps the started copy from running this test too, which would start yet another
    // copy. Its own SetUp gives it a separate runtime folder.
    ASSERT_GT(pid, 0);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
