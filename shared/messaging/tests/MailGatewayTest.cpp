/*
 * Checks SendMail and MailSenderAddress through the settings that steer them. SetUp stores a
 * private resource directory and the address of a local web server as the gateway, so a mail sent
 * here becomes a GET request to that server. The handler records the request target and chooses
 * its answer by the recipient; SendMail puts a 200 answer into temp.html in the resource
 * directory.
 */
#include "shared/messaging/MailGateway.h"

#include "shared/messaging/MessagingSettings.h"
#include "shared/messaging/tests/HttpServer.h"
#include "shared/settings/Settings.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// A gateway on 127.0.0.1 named by the settings, and a resource directory of the test's own.
class MailGatewayTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mail-test-XXXXXX";
        root = mkdtemp(pattern);
        // Set before the first RegWriteDefault, so that what the tests store lands under root and
        // goes away with it.
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        resources = root + "/resources";
        fs::create_directories(resources);
        // A failed ASSERT in SetUp makes googletest skip the test body, so no mail is sent with
        // half the settings in place.
        ASSERT_EQ(RegWriteDefault(kResourceDirKey, resources), 0);
        ASSERT_EQ(RegWriteDefault(msg::settings::kMailGatewayKey, server.Base()), 0);
        server.Routes().Get("/SendEmail.asp",
                            [this](const httplib::Request& request, httplib::Response& response) {
                                std::lock_guard<std::mutex> hold(mutex);
                                targets.push_back(request.target);
                                // The 404 still carries the body set below, so a client that
                                // ignored the status would save it.
                                if (request.get_param_value("to") == "nobody")
                                    response.status = 404;
                                // The pause outlasts the total timeout that the slow gateway test
                                // stores. The mutex stays held meanwhile, so a call to Targets
                                // would wait too.
                                if (request.get_param_value("to") == "slow")
                                    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
                                response.set_content("Mail sent", "text/html");
                            });
    }
    void TearDown() override { fs::remove_all(root); }

    // Returns a copy, so the caller can compare it without holding the mutex.
    std::vector<std::string> Targets() {
        std::lock_guard<std::mutex> hold(mutex);
        return targets;
    }

    std::mutex mutex;
    std::vector<std::string> targets;
    std::string root, resources;
    HttpServer server; // last: stopped before what its handlers use goes away
};

TEST_F(MailGatewayTest, TheGatewayGetsEveryFieldFormEncodedAndItsAnswerIsSaved) {
    ASSERT_TRUE(SendMail("me@x.com", "a@b.com, c@d.com", "", "Hi & bye", "Prix 12 \xE2\x82\xAC\nOK"));
    // Comparing the whole list also proves that just one request was sent. The empty cc still
    // appears as "cc=", the euro sign becomes its three UTF-8 bytes %E2%82%AC, and the line feed
    // becomes %0A.
    EXPECT_EQ(Targets(),
              std::vector<std::string>{"/SendEmail.asp?from=me%40x%2Ecom&to=a%40b%2Ecom%2C+c%40d%2Ecom"
                                       "&subject=Hi+%26+bye&cc=&contents=Prix+12+%E2%82%AC%0AOK"});
    EXPECT_EQ(FileContents(resources + "/temp.html"), "Mail sent");
}

TEST_F(MailGatewayTest, AnAnswerOtherThan200IsKeptOutOfTheFileButCountsAsSent) {
    std::ofstream(resources + "/temp.html") << "before";
    EXPECT_TRUE(SendMail("me@x.com", "nobody", "", "s", "t"));
    EXPECT_EQ(FileContents(resources + "/temp.html"), "before");
}

TEST_F(MailGatewayTest, AnUnreachableOrSlowGatewayFails) {
    ASSERT_EQ(RegWriteDefault(msg::settings::kTotalTimeoutKey, "1"), 0);
    EXPECT_FALSE(SendMail("me@x.com", "slow", "", "s", "t"));
    ASSERT_EQ(RegWriteDefault(msg::settings::kMailGatewayKey, "http://127.0.0.1:1"), 0);
    EXPECT_FALSE(SendMail("me@x.com", "a@b.com", "", "s", "t"));
    // Neither the timeout nor the failed connection may leave a file behind.
    EXPECT_FALSE(fs::exists(resources + "/temp.html"));
}

TEST_F(MailGatewayTest, TheSenderAddressIsASetting) {
    // Nothing is stored in the fresh settings folder yet, so this is the default. The second call
    // sees the value written in between, so the setting is read anew and not kept from the first
    // call.
    EXPECT_EQ(MailSenderAddress(), "alerts@norvale.com");
    ASSERT_EQ(RegWriteDefault(msg::settings::kMailSenderKey, "agent@example.org"), 0);
    EXPECT_EQ(MailSenderAddress(), "agent@example.org");
}

} // namespace
