// Module updates against a real HTTP server on 127.0.0.1, with modules signed by the build.
#include "platform/registry/Registry.h"
#include "webdata/engine/ModuleUpdate.h"
#include "webdata/pages/fetch/tests/TestServer.h"
#include "webdata/pages/loader/ModuleLoader.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;
using htmlscan::testing::TestServer;

namespace {

// A file that cannot be opened reads as an empty string, so comparing with known contents also
// proves that the file exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is written and closed by the end of the statement, before
// an update reads it.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Each case gets its own folder and server. The map of files is what the server offers; it is
// looked up at each request, so a case can change it between two updates.
class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        char pattern[] = "/tmp/kelp-update-XXXXXX";
        // The closing slash lets the cases append file names directly.
        folder = std::string(mkdtemp(pattern)) + "/";
        module = ReadFile(fs::path(BUILT_MODULE_DIR) / "return_code.wbd");
        other = ReadFile(fs::path(BUILT_MODULE_DIR) / "relocations.wbd");
        // An unreadable module would be an empty string, and comparisons with it could succeed for
        // files that do not exist.
        ASSERT_FALSE(module.empty());
        // The map key is the part of the path after /wbd21/, compared with its case; a name not in
        // the map is answered with 404.
        server.Get(R"(/wbd21/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
            const auto found = files.find(request.matches[1]);
            if (found == files.end()) {
                response.status = 404;
                return;
            }
            response.set_content(found->second, "application/octet-stream");
        });
        server.Start();
        settings.builtInBaseUrl = server.Url("/wbd21/");
    }
    void TearDown() override { fs::remove_all(folder); }

    int Update() { return kelp::UpdateModules(folder, settings, htmlscan::TrustedModuleKey()); }

    // Counts exact matches of the whole target, case included, over all requests since the server
    // started.
    int Requests(const std::string& target) const {
        int count = 0;
        for (const auto& request : server.Received())
            count += request.target == target;
        return count;
    }

    std::string Base() const { return server.Url("/wbd21/"); }

    std::string folder;
    std::string module, other;
    std::map<std::string, std::string> files;
    kelp::UpdateSettings settings;
    // Declared last and so destroyed first, while the map its handler reads still exists.
    TestServer server;
};

TEST_F(UpdateTest, ALocalManifestWithoutAUrlFetchesFromTheBuiltInBase) {
    // The first line is no URL, so the base has to come from the settings. The record has the same
    // date as the server's, but the module file is missing and is fetched all the same.
    WriteFile(folder + "kelp.inf", "no url here\nABC.wbd 3/1/2000 9:30\n");
    files["kelp.inf"] = Base() + "\nABC.wbd 3/1/2000 9:30\n";
    files["ABC.wbd"] = module;
    EXPECT_EQ(Update(), 0);
    // The server's manifest replaces the local one byte for byte.
    EXPECT_EQ(ReadFile(folder + "kelp.inf"), files["kelp.inf"]);
    EXPECT_EQ(ReadFile(folder + "ABC.wbd"), module);
    ASSERT_EQ(server.Received().size(), 2u);
    EXPECT_EQ(server.Received()[0].Header("user-agent"), "KELP Loader");
}

TEST_F(UpdateTest, ALaterVersionReplacesTheFileAndTheSameVersionDoesNot) {
    // The server offers 3/1/2000 9:30. The rows cover an older local record, an equal one and one
    // that is a minute newer; only the older one leads to a download.
    struct Case {
        const char* oldRecord;
        bool downloaded;
    } cases[] = {{"abc.wbd 2/28/2000 23:59", true},
                 {"abc.wbd 3/1/2000 9:30", false},
                 {"abc.wbd 3/1/2000 9:31", false}};
    for (const Case& c : cases) {
        WriteFile(folder + "kelp.inf", Base() + "\n" + c.oldRecord + "\n");
        // The old file holds a different module, so its contents show whether it was replaced.
        WriteFile(folder + "abc.wbd", other);
        files["kelp.inf"] = Base() + "\nABC.wbd 3/1/2000 9:30\n";
        files["ABC.wbd"] = module;
        // The server's list of requests grows over the rows, so only the difference belongs to
        // this one.
        const int before = Requests("/wbd21/ABC.wbd");
        EXPECT_EQ(Update(), 0) << c.oldRecord;
        EXPECT_EQ(Requests("/wbd21/ABC.wbd") - before, c.downloaded ? 1 : 0) << c.oldRecord;
        // The file that differs only in case is the one replaced.
        EXPECT_EQ(ReadFile(folder + "abc.wbd"), c.downloaded ? module : other) << c.oldRecord;
        EXPECT_FALSE(fs::exists(folder + "ABC.wbd")) << c.oldRecord;
    }
}

TEST_F(UpdateTest, AMissingFileIsDownloadedAndANameLeavingTheFolderIsSkipped) {
    // The local record equals the server's, which leaves the missing file as the reason for the
    // download.
    WriteFile(folder + "kelp.inf", Base() + "\nnew.wbd 3/1/2000 9:30\n");
    files["kelp.inf"] = Base() + "\n..\\x.wbd 3/1/2000 9:30\n../y.wbd 3/1/2000 9:30\nnew.wbd 3/1/2000 9:30\n";
    files["new.wbd"] = module;
    EXPECT_EQ(Update(), 0);
    EXPECT_EQ(ReadFile(folder + "new.wbd"), module);
    for (const auto& request : server.Received())
        EXPECT_TRUE(request.target == "/wbd21/kelp.inf" || request.target == "/wbd21/new.wbd")
            << request.target;
    // Just kelp.inf and new.wbd; the iterator does not report "." and "..".
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(UpdateTest, AModuleThatDoesNotVerifyLeavesTheOldFileByteForByte) {
    WriteFile(folder + "kelp.inf",
              Base() + "\na.wbd 1/1/2000 0:00\nb.wbd 1/1/2000 0:00\nc.wbd 1/1/2000 0:00\n");
    for (const char* name : {"a.wbd", "b.wbd", "c.wbd"})
        WriteFile(folder + name, other);
    std::string tampered = module;
    // Flips a single bit in the middle and keeps the length, so only a check of the contents can
    // notice it.
    tampered[tampered.size() / 2] ^= 0x01;
    files["kelp.inf"] = Base() + "\na.wbd 3/1/2000 9:30\nb.wbd 3/1/2000 9:30\nc.wbd 3/1/2000 9:30\n";
    files["a.wbd"] = tampered;
    // Here the length also stays the same, but the last 64 bytes are replaced by zeros.
    files["b.wbd"] = module.substr(0, module.size() - 64) + std::string(64, '\0');
    files["c.wbd"] = module; // the next record is still handled
    // Modules that are refused do not make the update fail: the result is 0 although two of the
    // three were not stored.
    EXPECT_EQ(Update(), 0);
    EXPECT_EQ(ReadFile(folder + "a.wbd"), other);
    EXPECT_EQ(ReadFile(folder + "b.wbd"), other);
    EXPECT_EQ(ReadFile(folder + "c.wbd"), module);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);
}

TEST_F(UpdateTest, AModuleAboveTheSizeLimitIsNotStored) {
    files["kelp.inf"] = Base() + "\na.wbd 3/1/2000 9:30\n";
    files["a.wbd"] = module;
    // The limit is inclusive: one byte less than the module's size refuses it, exactly its size
    // lets it through.
    settings.maxModuleBytes = module.size() - 1;
    EXPECT_EQ(Update(), 0);
    EXPECT_FALSE(fs::exists(folder + "a.wbd"));
    settings.maxModuleBytes = module.size();
    // The file is still missing, so this run requests it again even if the manifest has not
    // changed.
    EXPECT_EQ(Update(), 0);
    EXPECT_EQ(ReadFile(folder + "a.wbd"), module);
}

TEST_F(UpdateTest, FailuresOfTheManifest) {
    const std::string local = Base() + "\nkeep.wbd 1/1/2000 0:00\n";
    WriteFile(folder + "kelp.inf", local);
    // Not there on the server: -1, the local manifest as it was.
    EXPECT_EQ(Update(), -1);
    EXPECT_EQ(ReadFile(folder + "kelp.inf"), local);
    // Too large: the same.
    files["kelp.inf"] = Base() + "\nkeep.wbd 3/1/2000 9:30\n";
    // Eight bytes are fewer than the base URL alone, so this manifest cannot fit.
    settings.maxManifestBytes = 8;
    EXPECT_EQ(Update(), -1);
    EXPECT_EQ(ReadFile(folder + "kelp.inf"), local);
    settings.maxManifestBytes = 1024;
    // A base and no records: -1, and the server's manifest stays as the local one.
    files["kelp.inf"] = Base() + "\n";
    EXPECT_EQ(Update(), -1);
    EXPECT_EQ(ReadFile(folder + "kelp.inf"), files["kelp.inf"]);
    // Nobody listening.
    settings.builtInBaseUrl = "http://127.0.0.1:1/wbd21/";
    // The local manifest still names the running server. Emptying it makes the update use the base
    // from the settings, where nothing answers.
    WriteFile(folder + "kelp.inf", "");
    EXPECT_EQ(Update(), -1);
}

TEST_F(UpdateTest, SettingsComeFromTheRegistryAndBadValuesKeepTheirDefaults) {
    // The settings go below the case's own folder, so TearDown removes them with it.
    setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
    const kelp::UpdateSettings defaults;
    EXPECT_EQ(kelp::LoadUpdateSettings().builtInBaseUrl, "https://updates.example.com/wbd21/");
    ASSERT_EQ(platform::RegistryWrite(kelp::kUpdateBaseUrlKey, "http://mirror.example.org/m/"), 0);
    ASSERT_EQ(platform::RegistryWriteInt(kelp::kMaxModuleBytesKey, 4096), 0);
    // A timeout of 0 and a size that is not a number are stored without complaint; it is the
    // reading that has to fall back to the defaults.
    ASSERT_EQ(platform::RegistryWriteInt(kelp::kUpdateTimeoutKey, 0), 0);
    ASSERT_EQ(platform::RegistryWrite(kelp::kMaxManifestBytesKey, "lots"), 0);
    kelp::UpdateSettings read = kelp::LoadUpdateSettings();
    EXPECT_EQ(read.builtInBaseUrl, "http://mirror.example.org/m/");
    EXPECT_EQ(read.maxModuleBytes, 4096u);
    // A bad value costs only its own setting: the base and the module size written beside it are
    // still taken over.
    EXPECT_EQ(read.totalTimeoutSeconds, defaults.totalTimeoutSeconds);
    EXPECT_EQ(read.maxManifestBytes, defaults.maxManifestBytes);
    ASSERT_EQ(platform::RegistryWrite(kelp::kUpdateBaseUrlKey, "file:///etc/"), 0);
    // A URL with another scheme is refused, and the result is the built-in default, not the mirror
    // read before.
    EXPECT_EQ(kelp::LoadUpdateSettings().builtInBaseUrl, defaults.builtInBaseUrl);
    // The variable belongs to the whole process and its folder is about to be deleted, so later
    // cases must not see it.
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace
