#pragma once

#include "platform/ipc/Program.h"
#include "platform/ipc/WindowSocket.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

// A private runtime folder per test, and the test peer program run as a real second process.
class PeerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/queue-test-XXXXXX";
        root = mkdtemp(pattern);
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1); // the connection check's settings
        recordPath = root + "/record.txt";
        setenv("NORVALE_PEER_RECORD", recordPath.c_str(), 1);
        unsetenv("NORVALE_PEER_SCRIPT");
        unsetenv("NORVALE_PEER_NO_WINDOW");
    }
    void TearDown() override {
        for (pid_t pid : started) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::filesystem::remove_all(root);
    }

    static bool WindowIsUp(const std::string& title) {
        auto titles = platform::ListWindows();
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    }

    // Starts the peer and waits until its window answers.
    pid_t StartPeer(const std::vector<std::string>& args, const std::string& title) {
        pid_t pid = platform::StartProgram("queue_test_peer", args);
        EXPECT_GT(pid, 0);
        started.push_back(pid);
        for (int i = 0; i < 500 && !WindowIsUp(title); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(WindowIsUp(title));
        return pid;
    }

    // The peer's exit status once it has ended by itself, -1 when it did not within the time.
    int WaitForExit(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(120)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::erase(started, pid);
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    // The lines that the peer recorded, without its "pid" lines.
    std::vector<std::string> Recorded() const {
        std::vector<std::string> lines;
        std::ifstream in(recordPath);
        for (std::string line; std::getline(in, line);) {
            if (!line.starts_with("pid "))
                lines.push_back(line);
        }
        return lines;
    }

    // The pids that the peer wrote into its record.
    std::vector<pid_t> RecordedPids() const {
        std::vector<pid_t> pids;
        std::ifstream in(recordPath);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("pid "))
                pids.push_back(std::atoi(line.c_str() + 4));
        }
        return pids;
    }

    std::string root;
    std::string recordPath;
    std::vector<pid_t> started;
};
