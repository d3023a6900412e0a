#pragma once

#include <fstream>
#include <httplib.h>
#include <iterator>
#include <string>
#include <thread>

// A web server on 127.0.0.1 with a port of the system's choosing, for the duration of a test.
class HttpServer {
public:
    HttpServer() : port_(server_.bind_to_any_port("127.0.0.1")) {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~HttpServer() {
        server_.stop();
        thread_.join();
    }
    httplib::Server& Routes() { return server_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_;
    std::thread thread_;
};

// Every byte of a file the request wrote; "" when there is none.
inline std::string FileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
