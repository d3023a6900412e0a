#pragma once

#include <httplib.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace htmlscan::testing {

// What the server received in one request.
struct ReceivedRequest {
    std::string method;
    std::string target;
    std::multimap<std::string, std::string> headers; // names in lower case, as sent on the wire
    std::string body;
    int remotePort = 0;

    std::string Header(const std::string& lowerName) const {
        auto found = headers.find(lowerName);
        return found == headers.end() ? std::string() : found->second;
    }
};

// A real HTTP server on 127.0.0.1 with an ephemeral port. Routes are added before Start();
// each records its request before it answers. An idle connection is closed after
// keepAliveSeconds (0: at once), since the server's end waits for its idle connections.
class TestServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit TestServer(int keepAliveSeconds = 0) {
        http_.set_keep_alive_max_count(1000000);
        http_.set_keep_alive_timeout(keepAliveSeconds);
        http_.set_tcp_nodelay(true);
    }
    ~TestServer() {
        http_.stop();
        if (thread_.joinable())
            thread_.join();
    }

    void Get(const std::string& pattern, Handler handler) { http_.Get(pattern, Recording(handler)); }
    void Post(const std::string& pattern, Handler handler) { http_.Post(pattern, Recording(handler)); }
    void Put(const std::string& pattern, Handler handler) { http_.Put(pattern, Recording(handler)); }

    void Start() {
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
    }

    std::string Url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }
    int Port() const { return port_; }

    std::vector<ReceivedRequest> Received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    Handler Recording(Handler handler) {
        return [this, handler](const httplib::Request& request, httplib::Response& response) {
            ReceivedRequest received{request.method, request.target, {}, request.body, request.remote_port};
            for (const auto& [name, value] : request.headers) {
                // The server library adds the socket's addresses as headers of its own.
                if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
                    name == "LOCAL_PORT")
                    continue;
                std::string lower = name;
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                received.headers.emplace(lower, value);
            }
            {
                std::lock_guard lock(mutex_);
                received_.push_back(std::move(received));
            }
            handler(request, response);
        };
    }

    httplib::Server http_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> received_;
};

} // namespace htmlscan::testing
