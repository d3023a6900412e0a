// Messages per second from one process to another: through a shared-memory queue with a
// doorbell after every write, and, as the yardstick, through a plain Unix datagram socket.
#include "platform/ipc/WindowSocket.h"
#include "shared/messaging/InboxReader.h"
#include "shared/messaging/SharedMemQueue.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A type-5 request for two securities, as the security lists send them.
CQueueMessage TypicalRequest(int32_t id) {
    return CQueueMessage::MakeSecuritiesRequest(id, 5, {12, 40}, {1, 1}, {0, 2}, {"IBM", "T"}, "IT");
}
// The length of each datagram in the socket benchmark. It is a plain constant and does not follow
// when TypicalRequest changes.
constexpr size_t kTypicalRecordBytes = 89;

// The folder is made on the first call and shared by both benchmarks. The call must come before a
// queue is opened or a child is forked, so that both processes see the same XDG_RUNTIME_DIR.
// mkdtemp writes the final name into its argument, hence the writable array.
std::string PrivateRuntimeFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/queue-bench-XXXXXX";
        std::string made = mkdtemp(pattern);
        setenv("XDG_RUNTIME_DIR", made.c_str(), 1);
        return made;
    }();
    return folder;
}

// Looks every 10 ms, up to 500 times, so it returns after about five seconds even if the window
// has not appeared.
void WaitForWindow(const std::string& title) {
    for (int i = 0; i < 500; ++i) {
        for (const std::string& up : platform::ListWindows())
            if (up == title)
                return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The parent writes and a forked child reads. The child learns from max_iterations how many
// messages to expect, and ends by itself once it has counted them all.
void QueueWithDoorbell(benchmark::State& state) {
    PrivateRuntimeFolder();
    const int64_t count = state.max_iterations;
    auto queue = CSharedMemQueue::Open("BenchMq");
    pid_t receiver = fork();
    if (receiver == 0) {
        auto inbox = CSharedMemQueue::Open("BenchMq");
        auto reader = CInboxReader::Open("BenchReader", *inbox);
        for (int64_t received = 0; received < count;) {
            pollfd watch{reader->Fd(), POLLIN, 0};
            // The timeout lets the loop look into the inbox at least every 100 ms, even when no
            // doorbell wakes it.
            poll(&watch, 1, 100);
            received += reader->OnReadable([](const CQueueMessage&) { return true; });
        }
        // _exit skips the exit handlers and buffered output that the child copied from the parent,
        // which would otherwise run or print twice.
        _exit(0);
    }
    // Waiting here keeps the child's start-up out of the timed loop.
    WaitForWindow("BenchReader");
    int32_t id = 0;
    for (auto _ : state) {
        CQueueMessage request = TypicalRequest(++id);
        while (queue->Write(request) != 0)
            RingDoorbell("BenchReader"); // full: let the reader catch up
        RingDoorbell("BenchReader");
    }
    // The timer stopped when the loop ended, so reading what is still queued is not measured.
    waitpid(receiver, nullptr, 0); // every message has been read
    state.SetItemsProcessed(state.iterations());
}

void UnixDatagramSocket(benchmark::State& state) {
    std::string path = PrivateRuntimeFolder() + "/bench.sock";
    // bind fails if the path already exists, as it does when the benchmark runs a second time.
    unlink(path.c_str());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    int in = socket(AF_UNIX, SOCK_DGRAM, 0);
    // Bound before the fork, so the parent can connect at once and the child inherits a socket
    // that already collects datagrams.
    bind(in, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int64_t count = state.max_iterations;
    pid_t receiver = fork();
    if (receiver == 0) {
        char buffer[512];
        // One recv takes exactly one datagram, so counting calls counts messages.
        for (int64_t received = 0; received < count; ++received)
            recv(in, buffer, sizeof buffer, 0);
        _exit(0);
    }
    // With the parent's copy closed, the receiving end lives only as long as the child.
    close(in);
    int out = socket(AF_UNIX, SOCK_DGRAM, 0);
    connect(out, reinterpret_cast<sockaddr*>(&address), sizeof address);
    char payload[kTypicalRecordBytes] = {};
    for (auto _ : state)
        send(out, payload, sizeof payload, 0); // blocks while the receiver's queue is full
    waitpid(receiver, nullptr, 0);
    close(out);
    state.SetItemsProcessed(state.iterations());
}

// The fixed iteration count is what the child is told to expect. Real time is used because the
// work is spread over two processes, and the parent's CPU time would leave out the child's share
// and the waiting.
BENCHMARK(QueueWithDoorbell)->Iterations(200000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(UnixDatagramSocket)->Iterations(200000)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
