// The quote module, built from C by the build, reads pages of a site on 127.0.0.1 through the
// engine and the host functions and hands back its records through the input's "CALLBACK".
#include "platform/vxattr/AttrList.h"
#include "webdata/engine/Kelp.h"
#include "webdata/pages/fetch/tests/TestServer.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using htmlscan::testing::TestServer;

namespace {

// High and Low are fixed, so each record read from these pages shows 102.00 and 99.50; the other
// cells come from the arguments as the site would write them, commas included.
std::string QuotePage(const char* last, const char* change, const char* volume, const char* time) {
    return std::string("<html><body><h1>Quote</h1><table>") + "<tr><td>Last</td><td>" + last + "</td></tr>" +
           "<tr><td>Change</td><td>" + change + "</td></tr>" + "<tr><td>High</td><td>102.00</td></tr>" +
           "<tr><td>Low</td><td>99.50</td></tr>" + "<tr><td>Volume</td><td>" + volume + "</td></tr>" +
           "<tr><td>Time</td><td>" + time + "</td></tr></table></body></html>";
}

// Every record handed back, as "KEY=value" lines in key order.
std::vector<std::string> records;

std::string Describe(AttrList* list) {
    std::string out;
    for (const char* key : {"INDEX", "LAST", "CHANGE", "HIGH", "LOW", "VOLUME", "TIME"}) {
        const char* value = list->GetString(key);
        out += std::string(key) + "=" + (value ? value : "<none>") + " ";
    }
    return out;
}

// Called by the module through the address in "CALLBACK". It keeps a text copy and not the
// pointer, so the checks don't depend on how long the record lives.
int KeepRecord(AttrList* record) {
    records.push_back(Describe(record));
    return 0;
}

// Mappings that are writable and executable at once.
std::vector<std::string> WritableExecutableMappings() {
    std::ifstream maps("/proc/self/maps");
    std::vector<std::string> found;
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, permissions;
        fields >> range >> permissions;
        // The second field of a maps line reads like "rwxp": index 1 is the write flag, index 2
        // the execute flag.
        if (permissions.size() >= 3 && permissions[1] == 'w' && permissions[2] == 'x')
            found.push_back(line);
    }
    return found;
}

class QuoteModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps requests to the local server from going through a proxy set in the environment.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        // Page times are read as local times, so the expected seconds hold only in a fixed zone.
        setenv("TZ", "UTC", 1);
        tzset();
        folder = fs::canonical("/proc/self/exe").parent_path() / "wbd";
        fs::create_directories(folder);
        // The process id keeps test processes running at the same time from overwriting or
        // removing each other's copy.
        name = "quote-" + std::to_string(getpid()) + ".wbd";
        fs::copy_file(fs::path(BUILT_MODULE_DIR) / "quote_page.wbd", folder / name,
                      fs::copy_options::overwrite_existing);
        pages["/site/IBM.htm"] = QuotePage("101.25", "+1.25", "1,234,567", "3/1/2000 9:30");
        pages["/site/MSFT.htm"] = QuotePage("55.50", "-0.75", "98,000", "12/31/1999 16:00");
        // Pages are looked up on each request, so a test can still add one after the server has
        // started; a path not in the map gives 404.
        server.Get(R"(/site/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            const auto found = pages.find(request.path);
            if (found == pages.end())
                response.status = 404;
            else
                response.set_content(found->second, "text/html");
        });
        server.Start();
        // The list is global and outlives the fixture, so records of an earlier test must go.
        records.clear();
        in = createAttrs();
        out = createAttrs();
        char callback[32];
        // An attribute holds text, so the function's address travels as its printed pointer value.
        std::snprintf(callback, sizeof callback, "%p", reinterpret_cast<void*>(&KeepRecord));
        in->Set("CALLBACK", callback, 0);
        in->Set("URL", server.Url("/site/").c_str(), 0);
    }
    void TearDown() override {
        destroyAttrs(in);
        destroyAttrs(out);
        fs::remove(folder / name);
    }

    void Symbols(std::initializer_list<const char*> symbols) {
        Attr* list = in->AddList("SYMBOLS", 0, 0);
        int i = 0;
        for (const char* symbol : symbols)
            list->SetItem(symbol, i++);
    }

    fs::path folder;
    std::string name;
    std::map<std::string, std::string> pages;
    TestServer server;
    AttrList* in = nullptr;
    AttrList* out = nullptr;
};

TEST_F(QuoteModuleTest, ReadsEachQuotePageAndHandsBackOneRecordPerSymbol) {
    Symbols({"IBM", "MSFT"});
    ASSERT_EQ(wbdInt(name.c_str(), in, out), 0);
    // Commas are gone from the volumes, and times are seconds since 1970: midnight of 3/1/2000 is
    // 951868800, and 9:30 adds 34200, giving 951903000.
    const std::vector<std::string> expected{
        "INDEX=0 LAST=101.25 CHANGE=+1.25 HIGH=102.00 LOW=99.50 VOLUME=1234567 TIME=951903000 ",
        "INDEX=1 LAST=55.50 CHANGE=-0.75 HIGH=102.00 LOW=99.50 VOLUME=98000 TIME=946656000 ",
    };
    EXPECT_EQ(records, expected);
    EXPECT_STREQ(out->GetString("COUNT"), "2");
    // Stops the test here on a wrong count, so that index 1 below exists.
    ASSERT_EQ(server.Received().size(), 2u);
    EXPECT_EQ(server.Received()[1].target, "/site/MSFT.htm");
    EXPECT_EQ(WritableExecutableMappings(), std::vector<std::string>());
}

TEST_F(QuoteModuleTest, SiteFailuresGiveTheModulesCodes) {
    Symbols({"IBM", "GONE"});
    EXPECT_EQ(wbdInt(name.c_str(), in, out), -1); // the page cannot be fetched
    // IBM comes before GONE, so its record was already handed back when the second fetch failed.
    EXPECT_EQ(records.size(), 1u);
    pages["/site/ODD.htm"] = "<html><body><p>moved</p></body></html>";
    Symbols({"ODD"});
    EXPECT_EQ(wbdInt(name.c_str(), in, out), -2); // no "Last" on the page
    // A fresh list drops the callback and URL set in SetUp; TearDown then frees this one.
    destroyAttrs(in);
    in = createAttrs();
    EXPECT_EQ(wbdInt(name.c_str(), in, out), -4); // no symbols, no site, no callback
}

} // namespace
