/*
 * Runs CHttpRequest against a real web server on the loopback interface and checks both ends: what
 * the server received and what landed in the output file. Each fixture test gets its own temporary
 * folder and server. The handlers run on the server's threads and copy the request into `seen`
 * under `mutex`, and the tests read it under the same mutex once Send has returned. The last test
 * checks UrlEncode by itself and needs no server.
 */
#include "shared/messaging/HttpRequest.h"

#include "shared/messaging/tests/HttpServer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/socket.h>

namespace fs = std::filesystem;

namespace {

class HttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/http-test-XXXXXX";
        root = mkdtemp(pattern);
        out = root + "/answer.html";
        server.Routes().Get("/page", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> hold(mutex);
            seen = request;
            // The explicit length keeps what follows the NUL: 8 letters and spaces, CR, LF, NUL
            // and 6 more letters make 17. Without it the body would end at the NUL.
            response.set_content(std::string("line one\r\n\0binary", 17), "text/html");
        });
        server.Routes().Post("/form", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> hold(mutex);
            seen = request;
            response.set_content("posted", "text/plain");
        });
        server.Routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("not here", "text/plain");
        });
        server.Routes().Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/page");
        });
    }
    void TearDown() override { fs::remove_all(root); }

    std::mutex mutex;
    httplib::Request seen;
    std::string root, out;
    HttpServer server; // last: stopped before what its handlers use goes away
};

TEST_F(HttpRequestTest, Status200ReplacesTheFileWithTheWholeAnswerAndSendsOurHeaders) {
    // The old text has 39 bytes and the answer 17, so overwriting without truncation would leave a
    // visible tail. The temporary stream closes at the end of the statement, before Send runs.
    std::ofstream(out) << "an older and longer answer that must go";
    CHttpRequest request(server.Base() + "/page?a=1", out, "GET", {}, {}, {}, CHttpRequest::kReload);
    ASSERT_TRUE(request.Send());
    EXPECT_EQ(request.Status(), 200);
    EXPECT_EQ(FileContents(out), std::string("line one\r\n\0binary", 17));
    std::lock_guard<std::mutex> hold(mutex);
    EXPECT_EQ(seen.target, "/page?a=1");
    EXPECT_EQ(seen.get_header_value("Accept"), "*/*");
    EXPECT_EQ(seen.get_header_value("Accept-Language"), "en");
    EXPECT_EQ(seen.get_header_value("User-Agent"), "Norvale");
    EXPECT_EQ(seen.get_header_value("Cache-Control"), "no-cache");
    EXPECT_EQ(seen.get_header_value("Pragma"), "no-cache");
    // The one entry is answer.html itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1); // no temporary left
}

TEST_F(HttpRequestTest, OtherStatusesLeaveTheFileAsItWasAndStillCountAsSent) {
    std::ofstream(out) << "kept";
    CHttpRequest request(server.Base() + "/missing", out);
    // True means that an answer came back; Status tells which one.
    EXPECT_TRUE(request.Send());
    EXPECT_EQ(request.Status(), 404);
    EXPECT_EQ(FileContents(out), "kept");
    // Request replaces every part and sends again; a redirect is followed to its page.
    EXPECT_TRUE(request.Request(server.Base() + "/moved", out, "GET", {}, {}, {}, CHttpRequest::kNoFlags));
    // The status is that of the page finally reached, not that of the redirect.
    EXPECT_EQ(request.Status(), 200);
    EXPECT_EQ(FileContents(out).substr(0, 8), "line one");
}

TEST_F(HttpRequestTest, DataGoesAsTheBodyWithTheVerbAndLogin) {
    CHttpRequest request(server.Base() + "/form", out, "POST", "x=1&y=2", "user", "secret");
    ASSERT_TRUE(request.Send());
    EXPECT_EQ(FileContents(out), "posted");
    std::lock_guard<std::mutex> hold(mutex);
    EXPECT_EQ(seen.body, "x=1&y=2");
    // The Basic scheme joins name and password with a colon and sends them in Base64.
    EXPECT_EQ(seen.get_header_value("Authorization"), "Basic dXNlcjpzZWNyZXQ=");
}

TEST_F(HttpRequestTest, RefusedConnectionsOtherSchemesAndUnwritableFilesFail) {
    // A port that was just free: nothing listens there.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks bind to choose a free one, and getsockname then reads back which it
    // was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    // sin_port is in network byte order, so ntohs must turn it round before it is printed.
    std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/page";
    EXPECT_FALSE(CHttpRequest(refused, out).Send());
    EXPECT_FALSE(CHttpRequest("file:///etc/passwd", out).Send());
    // The server would answer this one; it fails because the folder for the file does not exist.
    EXPECT_FALSE(CHttpRequest(server.Base() + "/page", root + "/no-such-folder/answer.html").Send());
    EXPECT_FALSE(fs::exists(out));
}

TEST(UrlEncode, FormEncodesEveryByteButLettersAndDigits) {
    // A space becomes '+', so a real '+' has to be escaped as %2B. The lone byte E9 is not valid
    // UTF-8 and shows that encoding goes byte by byte. The last text needs its length of 4,
    // because it starts with a NUL.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A&B c/d", "A%26B+c%2Fd"},
        {"\xE9", "%E9"},
        {"", ""},
        {"az09AZ", "az09AZ"},
        {"a-b_c.d~*", "a%2Db%5Fc%2Ed%7E%2A"},
        {std::string("\0\n+=", 4), "%00%0A%2B%3D"},
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(UrlEncode(text), encoded) << text;
}

} // namespace
