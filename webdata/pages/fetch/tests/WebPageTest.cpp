#include "shared/settings/Settings.h"
#include "webdata/pages/fetch/PageEntries.h"
#include "webdata/pages/fetch/tests/TestServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;
using htmlscan::FetchSettings;
using htmlscan::WebPage;
using htmlscan::testing::ReceivedRequest;
using htmlscan::testing::TestServer;

namespace {

// Hands an opened page back through FreePage, also when a failed assertion leaves the test early.
struct PageCloser {
    void operator()(WebPage* page) const { htmlscan::FreePage(page); }
};
using Page = std::unique_ptr<WebPage, PageCloser>;

std::string ContentOf(WebPage* page) {
    long length = -1;
    char* content = htmlscan::GetPageContent(page, &length);
    return content ? std::string(content, static_cast<size_t>(length)) : std::string("<none>");
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A body of the given size whose bytes differ from place to place, so a lost or repeated chunk
// shows.
std::string PatternBody(size_t size) {
    std::string body(size, '\0');
    // Since 7 and 26 share no factor, i * 7 runs through all 26 letters before repeating, and i /
    // 4096 shifts the sequence by one more letter after every 4096 bytes. For example, i = 1 gives
    // 'h', and i = 4096 gives 'v' where the unshifted sequence would give 'u'.
    for (size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return body;
}

// Gives each test its own server and folder. The server is a member and so stops only after the
// test body has ended; a handler that refers to locals of the body must therefore have no request
// running by then.
class WebPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The local server is reached directly, whatever proxy the machine names.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        char pattern[] = "/tmp/webpage-test-XXXXXX";
        folder = mkdtemp(pattern);
        // Settings come from a store of this test's own, never the user's.
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Records every request and answers it with the given text.
    void Answer(const std::string& pattern, const std::string& text) {
        // The text is captured by value because the handler runs on the server's threads, long
        // after this call has returned.
        auto handler = [text](const httplib::Request&, httplib::Response& response) {
            response.set_content(text, "text/html");
        };
        // The server library also sends HEAD requests to the GET routes, so HEAD needs no route of
        // its own.
        server.Get(pattern, handler);
        server.Post(pattern, handler);
        server.Put(pattern, handler);
    }

    // Answers the requests of one connection on 127.0.0.1 with the given raw replies in turn,
    // then closes it. Returns the URL of the port.
    std::string StartRawServer(std::vector<std::string> replies) {
        // The port in the address stays 0, which lets the system choose a free one; getsockname
        // then reads it back for the URL. Listening starts before the thread does, so a client can
        // connect at once even if accept has not been reached.
        rawListener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(rawListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(rawListener, 1);
        socklen_t size = sizeof address;
        getsockname(rawListener, reinterpret_cast<sockaddr*>(&address), &size);
        rawThread = std::thread([this, replies] {
            // Waits until a client connects, so a test that starts this server must make at least
            // one fetch, or StopRawServer never returns.
            int client = accept(rawListener, nullptr, nullptr);
            for (const std::string& reply : replies) {
                std::string request;
                char chunk[4096];
                // A blank line ends the request header. A request body is not waited for, so this
                // server suits only requests without one.
                while (request.find("\r\n\r\n") == std::string::npos) {
                    ssize_t got = read(client, chunk, sizeof chunk);
                    if (got <= 0)
                        break;
                    request.append(chunk, static_cast<size_t>(got));
                }
                if (write(client, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size()))
                    break;
            }
            close(client);
        });
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }
    void StopRawServer() {
        // The thread must end before its listening socket is closed, as it may still be waiting in
        // accept.
        rawThread.join();
        close(rawListener);
    }
    int rawListener = -1;
    std::thread rawThread;

    // The body at "/sized" with a Content-Length and at "/chunked" in chunks without one.
    void ServeWithAndWithoutLength(const std::string& body, size_t chunkSize) {
        // The body is captured by reference to avoid copying megabytes, so the caller's string
        // must outlive the requests.
        server.Get("/sized", [&body](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "text/html");
        });
        server.Get("/chunked", [&body, chunkSize](const httplib::Request&, httplib::Response& response) {
            // The library calls the provider repeatedly with the number of bytes sent so far,
            // until done() is called. A body of 1000 bytes in chunks of 100 takes ten calls with
            // data and an eleventh that ends it.
            response.set_chunked_content_provider(
                "text/html", [&body, chunkSize](size_t offset, httplib::DataSink& sink) {
                    if (offset < body.size())
                        sink.write(body.data() + offset, std::min(chunkSize, body.size() - offset));
                    else
                        sink.done();
                    // Returning false would abort the reply instead of continuing it.
                    return true;
                });
        });
    }

    // Gives an empty request when none has arrived, so the comparisons in a test fail instead of
    // reading past an empty list.
    ReceivedRequest LastRequest() const {
        auto received = server.Received();
        return received.empty() ? ReceivedRequest{} : received.back();
    }

    TestServer server;
    std::string folder;
};

TEST_F(WebPageTest, GetSendsTheBrowserRequestAndHoldsTheContentWithANul) {
    Answer("/quote", "<html>IBM 101.5</html>");
    server.Start();

    Page page(htmlscan::OpenUrl(server.Url("/quote?s=IBM").c_str()));
    ASSERT_TRUE(page);
    long length = 0;
    char* content = htmlscan::GetPageContent(page.get(), &length);
    EXPECT_EQ(length, 22);
    EXPECT_STREQ(content, "<html>IBM 101.5</html>");

    ReceivedRequest request = LastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/quote?s=IBM");
    EXPECT_EQ(request.body, "");
    // The whole header map is compared, so an additional header fails the test just as a missing
    // one does.
    std::multimap<std::string, std::string> expected{
        {"accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, "
                   "application/msword, application/vnd.ms-powerpoint, */*"},
        {"accept-language", "en-us"},
        {"content-type", "application/x-www-form-urlencoded"},
        {"host", "127.0.0.1:" + std::to_string(server.Port())},
        {"user-agent", "Mozilla/4.0 (compatible; MSIE 5.0; Windows NT; DigExt"},
    };
    EXPECT_EQ(request.headers, expected);
    // Without a redirect the page keeps the URL it was opened with.
    EXPECT_STREQ(htmlscan::GetPageUrl(page.get()), server.Url("/quote?s=IBM").c_str());
}

TEST_F(WebPageTest, VerbAndBodyGoAsABrowserSendsThem) {
    Answer("/form", "ok");
    server.Start();
    struct Case {
        const char* verb;
        const char* body;
        const char* method;
        // An empty string means that the header must be absent, since Header() returns "" in that
        // case. A POST without a body still announces a length of 0.
        const char* contentLength;
    } cases[] = {
        {nullptr, nullptr, "GET", ""},
        {"GET", nullptr, "GET", ""},
        {"POST", "s=IBM&d=2001-06-15", "POST", "18"},
        {"post", "a=%26b", "POST", "6"},
        {"POST", nullptr, "POST", "0"},
        {"PUT", "v=1", "PUT", "3"},
        {"get", nullptr, "GET", ""},
        {"head", nullptr, "HEAD", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.verb ? c.verb : "(none)") + " " + (c.body ? c.body : "(none)"));
        Page page(htmlscan::OpenUrlEx(server.Url("/form").c_str(), c.body, c.verb));
        ASSERT_TRUE(page);
        ReceivedRequest request = LastRequest();
        EXPECT_EQ(request.method, c.method);
        // The body must arrive byte for byte: "a=%26b" stays six characters and is neither decoded
        // nor encoded again.
        EXPECT_EQ(request.body, c.body ? c.body : "");
        EXPECT_EQ(request.Header("content-type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(request.Header("content-length"), c.contentLength);
        EXPECT_EQ(request.headers.count("expect"), 0u);
    }
}

TEST_F(WebPageTest, StatusOutside2xxGivesNoPage) {
    // The 302 carries no Location header, so there is nothing to follow and the status itself
    // decides the result.
    server.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        response.set_content("body of " + request.matches[1].str(), "text/plain");
    });
    server.Start();
    struct Case {
        int status;
        bool opens;
    } cases[] = {{200, true},  {201, true},  {299, true},  {302, false},
                 {401, false}, {404, false}, {500, false}, {503, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // A WebPage is used directly because OpenUrl returns null on failure, which would leave no
        // object to ask for the status.
        WebPage page(server.Url("/status/" + std::to_string(c.status)).c_str());
        EXPECT_EQ(page.Fetch(), c.opens ? 0 : 1);
        EXPECT_EQ(page.GetStatus(), c.status);
        EXPECT_EQ(ContentOf(&page), c.opens ? "body of " + std::to_string(c.status) : "<none>");
    }
}

TEST_F(WebPageTest, FailedFetchKeepsTheEarlierContent) {
    bool missing = false;
    // The flag is captured by reference so the test can change the answer between two fetches; it
    // is written only while no request is running.
    server.Get("/flaky", [&missing](const httplib::Request&, httplib::Response& response) {
        if (missing)
            response.status = 404;
        response.set_content(missing ? "gone" : "first", "text/plain");
    });
    server.Start();
    WebPage page(server.Url("/flaky").c_str());
    EXPECT_EQ(page.GetContent(nullptr), nullptr);
    ASSERT_EQ(page.Fetch(), 0);
    missing = true;
    // The 404 makes FetchOverHttp return before the new body is taken over, and Fetch replaces the
    // content only after success.
    EXPECT_EQ(page.Fetch(), 1);
    EXPECT_EQ(ContentOf(&page), "first");
}

TEST_F(WebPageTest, FiveMegabytePageIsReadWholeWithAndWithoutContentLength) {
    // The odd 17 bytes leave a last chunk that is not full: 52 chunks of 100000 bytes are followed
    // by one of 42897.
    const std::string body = PatternBody(5 * 1024 * 1024 + 17);
    ServeWithAndWithoutLength(body, 100000);
    server.Start();
    for (const char* target : {"/sized", "/chunked"}) {
        SCOPED_TRACE(target);
        Page page(htmlscan::OpenUrl(server.Url(target).c_str()));
        ASSERT_TRUE(page);
        long length = 0;
        char* content = htmlscan::GetPageContent(page.get(), &length);
        ASSERT_EQ(static_cast<size_t>(length), body.size());
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of five
        // megabytes.
        EXPECT_TRUE(std::string(content, body.size()) == body);
        EXPECT_EQ(content[length], '\0');
    }
}

TEST_F(WebPageTest, SizeLimitFailsALargerPageAtTheExactByte) {
    const std::string body = PatternBody(1000);
    ServeWithAndWithoutLength(body, 100);
    server.Start();
    for (const char* target : {"/sized", "/chunked"}) {
        // One limit is a byte below the body's 1000 and the other equals it, so the limit itself
        // is still allowed. The chunked reply announces no length, so there the excess can be
        // noticed only while data arrives.
        for (size_t limit : {999u, 1000u}) {
            SCOPED_TRACE(std::string(target) + " limit " + std::to_string(limit));
            FetchSettings settings;
            settings.maxPageBytes = limit;
            WebPage page(server.Url(target).c_str());
            EXPECT_EQ(page.Fetch(settings), limit >= body.size() ? 0 : 1);
            EXPECT_EQ(page.GetContent(nullptr) != nullptr, limit >= body.size());
        }
    }
}

TEST_F(WebPageTest, SlowServerRunsIntoTheTotalTimeout) {
    server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
        // The server answers after two seconds and the fetch may take one. Returning within 1.8
        // seconds shows that the timeout ended the fetch, not the late answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        response.set_content("late", "text/plain");
    });
    server.Start();
    FetchSettings settings;
    settings.totalTimeoutSeconds = 1;
    WebPage page(server.Url("/slow").c_str());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(page.Fetch(settings), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1800));
    EXPECT_EQ(page.GetContent(nullptr), nullptr);
}

TEST_F(WebPageTest, RedirectsAreFollowedWithinBounds) {
    // The number in the path is the count of redirects still to come: "/hop/10" takes exactly the
    // ten that are allowed, and "/hop/11" would need one more.
    server.Get(R"(/hop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        int left = std::stoi(request.matches[1]);
        if (left == 0)
            response.set_content("arrived", "text/plain");
        else
            response.set_redirect("/hop/" + std::to_string(left - 1));
    });
    // A page from the web must not lead to a local file through a redirect either, nor to a scheme
    // other than http and https.
    server.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("file:///etc/hostname");
    });
    server.Get("/to-ftp", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("ftp://127.0.0.1/x");
    });
    server.Start();
    struct Case {
        std::string target;
        bool opens;
    } cases[] = {
        {"/hop/1", true}, {"/hop/10", true}, {"/hop/11", false}, {"/to-file", false}, {"/to-ftp", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Page page(htmlscan::OpenUrl(server.Url(c.target).c_str()));
        ASSERT_EQ(page != nullptr, c.opens);
        if (page) {
            EXPECT_EQ(ContentOf(page.get()), "arrived");
            // Relative links resolve against where the page came from.
            EXPECT_STREQ(htmlscan::GetPageUrl(page.get()), server.Url("/hop/0").c_str());
        }
    }
}

TEST_F(WebPageTest, PostRedirectedBySeeOtherBecomesAGet) {
    // SetMethod sends a POST through curl's own POST options and sets no custom verb. curl would
    // repeat a custom verb after the redirect, whereas its own POST turns into a GET without a
    // body on a 303.
    server.Post("/submit", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/done", 303);
    });
    Answer("/done", "thanks");
    server.Start();
    Page page(htmlscan::OpenUrlEx(server.Url("/submit").c_str(), "a=1", "POST"));
    ASSERT_TRUE(page);
    EXPECT_EQ(ContentOf(page.get()), "thanks");
    // The last recorded request is the one for "/done", which came after the redirect.
    EXPECT_EQ(LastRequest().method, "GET");
    EXPECT_EQ(LastRequest().body, "");
}

// Answers 401 with a Basic challenge until the request carries the expected credentials.
void RequireLogin(TestServer& server, const std::string& pattern, TestServer::Handler onSuccess) {
    server.Get(pattern, [onSuccess](const httplib::Request& request, httplib::Response& response) {
        // The header is compared as a whole, so a request with no credentials and one with the
        // wrong ones both get the challenge.
        if (request.get_header_value("Authorization") != "Basic dXNlcjpwYXNz") {
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"quotes\"");
            return;
        }
        onSuccess(request, response);
    });
}

TEST_F(WebPageTest, CredentialsAnswerTheServersChallenge) {
    RequireLogin(server, "/private", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("portfolio", "text/plain");
    });
    server.Start();
    // Without credentials, or with ones the server refuses again, the final status stays 401,
    // which is outside 200 to 299 and fails the fetch.
    struct Case {
        const char* user;
        const char* password;
        bool opens;
    } cases[] = {{"user", "pass", true}, {"user", "wrong", false}, {nullptr, nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user ? c.password : "no credentials");
        WebPage page(server.Url("/private").c_str());
        page.SetCredentials(c.user, c.password);
        EXPECT_EQ(page.Fetch(), c.opens ? 0 : 1);
        if (c.opens) {
            EXPECT_EQ(ContentOf(&page), "portfolio");
        }
    }
}

TEST_F(WebPageTest, CredentialsAreNotSentToAnotherHostAfterARedirect) {
    // The second server shares the address and differs only in its port, which is enough for curl
    // to treat it as another host.
    TestServer other;
    other.Get("/collect", [](const httplib::Request&, httplib::Response& response) {
        // This server asks for a login itself, so the credentials must be withheld even in reply
        // to a challenge.
        response.status = 401;
        response.set_header("WWW-Authenticate", "Basic realm=\"other\"");
    });
    other.Start();
    // The redirect is sent only after a successful login, so the credentials are already in use
    // when the other server is reached.
    RequireLogin(server, "/login", [&other](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(other.Url("/collect"));
    });
    server.Start();

    WebPage page(server.Url("/login").c_str());
    page.SetCredentials("user", "pass");
    EXPECT_EQ(page.Fetch(), 1);
    // If the redirect had not been followed, the loop below would have nothing to check and would
    // pass without proving anything.
    ASSERT_FALSE(other.Received().empty());
    for (const ReceivedRequest& request : other.Received())
        EXPECT_EQ(request.headers.count("authorization"), 0u);
}

TEST_F(WebPageTest, CookieSetByOnePageIsSentWithTheNext) {
    server.Get("/login", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "session=abc123; Path=/");
        response.set_content("welcome", "text/plain");
    });
    Answer("/account", "balance");
    server.Start();
    // The two pages are separate objects, so the cookie can reach the second request only through
    // the shared store.
    Page login(htmlscan::OpenUrl(server.Url("/login").c_str()));
    ASSERT_TRUE(login);
    Page account(htmlscan::OpenUrl(server.Url("/account").c_str()));
    ASSERT_TRUE(account);
    EXPECT_EQ(LastRequest().Header("cookie"), "session=abc123");
}

TEST_F(WebPageTest, HundredFetchesShareOneConnection) {
    // An idle connection stays open for up to one second here. With the default of 0 the server
    // would close it after each answer and leave nothing to reuse.
    TestServer patient(1);
    patient.Get("/small", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<p>1</p>", "text/html");
    });
    patient.Start();
    // Each page is freed at the end of its statement, yet the connection stays open because it
    // belongs to the shared pool and not to the page.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(Page(htmlscan::OpenUrl(patient.Url("/small").c_str())));
    std::set<int> connections;
    // The client's port identifies its connection, so a single distinct value means that all
    // requests used the same one.
    for (const ReceivedRequest& request : patient.Received())
        connections.insert(request.remotePort);
    EXPECT_EQ(patient.Received().size(), 100u);
    EXPECT_EQ(connections.size(), 1u);
}

TEST_F(WebPageTest, FetchesOnManyThreadsAllSucceed) {
    Answer("/small", "<p>1</p>");
    server.Start();
    // The threads only count their successes, atomically, and the check is made once after they
    // have been joined.
    std::atomic<int> succeeded{0};
    std::vector<std::thread> threads;
    // Eight threads with 25 fetches each make the 200 expected below. They all use the same cookie
    // store and connection pool, which puts the locks of the share to work.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i)
                if (Page page{htmlscan::OpenUrl(server.Url("/small").c_str())};
                    page && ContentOf(page.get()) == "<p>1</p>")
                    ++succeeded;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(succeeded.load(), 200);
}

TEST_F(WebPageTest, UrlsBeyondTheSplitBoundsFail) {
    Answer(R"(/p.*)", "ok");
    server.Start();
    // Path and query together may have 499 characters, counting the "?". "/p" with 497 more
    // reaches that, as does "/p?" with 496. The host of 200 characters is one above its own limit
    // of 199.
    std::string path499 = "/p" + std::string(497, 'x');
    struct Case {
        std::string url;
        bool opens;
    } cases[] = {
        {server.Url(path499), true},
        {server.Url(path499 + "y"), false},
        {server.Url("/p?" + std::string(496, 'q')), true},
        {server.Url("/p?" + std::string(497, 'q')), false},
        {"http://" + std::string(200, 'h') + "/", false},
        {"ftp://127.0.0.1/x", false},
        {"not a url", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 60));
        EXPECT_EQ(Page(htmlscan::OpenUrl(c.url.c_str())) != nullptr, c.opens);
    }
    EXPECT_EQ(htmlscan::OpenUrl(nullptr), nullptr);
}

TEST_F(WebPageTest, AnswerWithoutAStatusLineCountsAsSuccessOnAFreshConnection) {
    // The reply has no status line and no length, so the end of the connection marks the end of
    // the page. curl reports status 0 for it, and FetchOverHttp turns that into 200 because the
    // connection was new.
    std::string base = StartRawServer({"price 42\n"});
    Page page(htmlscan::OpenUrl((base + "/raw").c_str()));
    // The raw server is stopped before the first assertion that can leave the test, since
    // destroying a thread that has not been joined ends the whole program.
    StopRawServer();
    ASSERT_TRUE(page);
    EXPECT_EQ(ContentOf(page.get()), "price 42\n");
    EXPECT_EQ(page->GetStatus(), 200);
}

TEST_F(WebPageTest, LeftoverBytesOnAReusedConnectionAreNoPage) {
    // The first answer sends more than it announces; its rest arrives in front of the second.
    std::string base = StartRawServer({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                                       "staleHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfresh"});
    Page first(htmlscan::OpenUrl((base + "/one").c_str()));
    // The raw server serves a single connection, so this fetch depends on the one the first page
    // left in the pool. The word "stale" stands where the status line belongs, and on a reused
    // connection a missing status is not taken as 200.
    Page second(htmlscan::OpenUrl((base + "/two").c_str()));
    StopRawServer();
    ASSERT_TRUE(first);
    EXPECT_EQ(ContentOf(first.get()), "ok");
    EXPECT_FALSE(second);
}

TEST_F(WebPageTest, FileUrlsReadTheLocalFile) {
    // The length is given because the text contains a NUL: 12 characters, the NUL and 4 more make
    // 17. Reading the file back in full shows that the content does not end at the NUL.
    std::ofstream(folder + "/page.htm", std::ios::binary) << std::string("<b>local</b>\0tail", 17);
    fs::create_directory(folder + "/sub");
    struct Case {
        std::string url;
        std::string content; // "<none>" when it does not open
    } cases[] = {
        {"file://" + folder + "/page.htm", std::string("<b>local</b>\0tail", 17)},
        {"FILE://" + folder + "/page.htm", std::string("<b>local</b>\0tail", 17)},
        {"file://" + folder + "/missing.htm", "<none>"},
        {"file://" + folder + "/sub", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Page page(htmlscan::OpenUrl(c.url.c_str()));
        EXPECT_EQ(ContentOf(page.get()), c.content);
    }
    FetchSettings settings;
    // One byte below the size of the file.
    settings.maxPageBytes = 16;
    WebPage tooLarge(("file://" + folder + "/page.htm").c_str());
    EXPECT_EQ(tooLarge.Fetch(settings), 1);
}

TEST_F(WebPageTest, RelativeUrlOpensOnTheSameHostAndNeverALocalFile) {
    Answer("/a/c.htm", "sibling");
    server.Start();
    // The file really exists, so the null result below cannot come from a missing file.
    std::ofstream(folder + "/secret.txt") << "secret";
    Page page(htmlscan::OpenUrl(server.Url("/a/c.htm").c_str()));
    ASSERT_TRUE(page);
    Page sibling(htmlscan::OpenRelativeUrl(page.get(), "c.htm?x=1"));
    ASSERT_TRUE(sibling);
    // The link replaces the last segment of the page's path and brings its own query along.
    EXPECT_EQ(LastRequest().target, "/a/c.htm?x=1");
    EXPECT_EQ(htmlscan::OpenRelativeUrl(page.get(), ("file://" + folder + "/secret.txt").c_str()), nullptr);
    EXPECT_EQ(htmlscan::OpenRelativeUrl(page.get(), ("x" + std::string(300, 'y')).c_str()), nullptr);
    EXPECT_EQ(htmlscan::OpenRelativeUrl(nullptr, "c.htm"), nullptr);
}

TEST_F(WebPageTest, SaveToFileWritesTheNamedFileOrTheUrlsLastSegment) {
    server.Get("/data/quotes.csv", [](const httplib::Request&, httplib::Response& response) {
        // The 14 bytes include a NUL, so a save that stopped there would be noticed when the file
        // is read back.
        response.set_content(std::string("IBM,101.5\n\0end", 14), "text/csv");
    });
    server.Get("/empty", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("", "text/plain");
    });
    server.Start();
    Page page(htmlscan::OpenUrl(server.Url("/data/quotes.csv").c_str()));
    ASSERT_TRUE(page);
    fs::create_directory(folder + "/out");
    // A target path of 300 characters or more is refused; names stay below the file-name limit.
    const std::string deep = folder + "/out/" + std::string(200, 'd') + "/";
    fs::create_directory(deep);
    struct Case {
        std::string target;
        // SavePage reports failure as -1, whereas SaveToFile on the page itself returns 1.
        int result;
        std::string written; // "" when nothing is written
    } cases[] = {
        {folder + "/out/", 0, folder + "/out/quotes.csv"},
        {folder + "/out/x.htm", 0, folder + "/out/x.htm"},
        {folder + "/missing/x.htm", -1, ""},
        {folder + "/out", -1, ""}, // a folder without its "/" names the file itself
        {deep + std::string(299 - deep.size(), 'n'), 0, deep + std::string(299 - deep.size(), 'n')},
        {deep + std::string(300 - deep.size(), 'n'), -1, ""},
    };
    // The two long targets have 299 and 300 characters. With a deep folder of 230 characters,
    // their names have 69 and 70, so the total length decides and not the length of the name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ASSERT_EQ(htmlscan::SavePage(page.get(), c.target.c_str()), c.result);
        if (!c.written.empty()) {
            EXPECT_EQ(ReadFile(c.written), std::string("IBM,101.5\n\0end", 14));
        }
    }
    // The three entries are quotes.csv, x.htm and the deep folder, so the failed saves left
    // nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/out"), fs::directory_iterator()), 3);

    Page empty(htmlscan::OpenUrl(server.Url("/empty").c_str()));
    ASSERT_TRUE(empty);
    // An empty page opens like others but has nothing to save, and SaveToFile returns before it
    // creates a file.
    EXPECT_EQ(htmlscan::SavePage(empty.get(), (folder + "/out/empty.htm").c_str()), -1);
    EXPECT_FALSE(fs::exists(folder + "/out/empty.htm"));
    EXPECT_EQ(htmlscan::SavePage(nullptr, (folder + "/out/none.htm").c_str()), -1);
    WebPage unfetched(server.Url("/data/quotes.csv").c_str());
    EXPECT_EQ(unfetched.SaveToFile((folder + "/out/").c_str()), 1);
}

TEST_F(WebPageTest, LimitsComeFromTheSettings) {
    server.Get("/ten", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("0123456789", "text/plain");
    });
    server.Start();
    ASSERT_TRUE(Page(htmlscan::OpenUrl(server.Url("/ten").c_str())));
    // Settings are loaded anew for each fetch that is not given its own, so the change applies to
    // the next page. The page has ten bytes, so a limit of 9 fails it and 10 lets it through.
    ASSERT_EQ(RegWriteDefault(htmlscan::kMaxPageBytesKey, "9"), 0);
    EXPECT_FALSE(Page(htmlscan::OpenUrl(server.Url("/ten").c_str())));
    ASSERT_EQ(RegWriteDefault(htmlscan::kMaxPageBytesKey, "10"), 0);
    EXPECT_TRUE(Page(htmlscan::OpenUrl(server.Url("/ten").c_str())));
}

TEST_F(WebPageTest, SettingsThatAreNoPositiveWholeNumberKeepTheirDefault) {
    const FetchSettings defaults;
    // Besides empty, zero, negative and plain text values, the list has digits with a trailing
    // letter, a number after a space, and one too large for 64 bits. None may be taken in part or
    // clipped.
    for (const char* text : {"", "0", "-5", "abc", "10x", " 7", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        for (const char* key :
             {htmlscan::kMaxPageBytesKey, htmlscan::kConnectTimeoutKey, htmlscan::kTotalTimeoutKey})
            ASSERT_EQ(RegWriteDefault(key, text), 0);
        FetchSettings read = htmlscan::LoadFetchSettings();
        EXPECT_EQ(read.maxPageBytes, defaults.maxPageBytes);
        EXPECT_EQ(read.connectTimeoutSeconds, defaults.connectTimeoutSeconds);
        EXPECT_EQ(read.totalTimeoutSeconds, defaults.totalTimeoutSeconds);
    }
    // Valid values must take effect; otherwise the loop above would also pass if the settings were
    // never read.
    ASSERT_EQ(RegWriteDefault(htmlscan::kConnectTimeoutKey, "5"), 0);
    ASSERT_EQ(RegWriteDefault(htmlscan::kTotalTimeoutKey, "45"), 0);
    ASSERT_EQ(RegWriteDefault(htmlscan::kPrintCommandKey, "/usr/bin/print-page --quiet"), 0);
    FetchSettings read = htmlscan::LoadFetchSettings();
    EXPECT_EQ(read.connectTimeoutSeconds, 5);
    EXPECT_EQ(read.totalTimeoutSeconds, 45);
    EXPECT_EQ(read.printCommand, "/usr/bin/print-page --quiet");
}

} // namespace
