// Modules compiled from C by the build, signed with the build's key, loaded and entered.
#include "webdata/pages/loader/ModuleLoader.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kModuleDir = TEST_MODULE_DIR;

// The host side that the test modules call: GetPageUrl reads the page as the URL text itself, and
// createAttrs/destroyAttrs hand out and take back one marker.
int marker;
// Atomic because the modules of the eight-thread test call StubDestroyAttrs at the same time.
std::atomic<int> destroyedMarkers{0};
const char* StubPageUrl(void* page) {
    return static_cast<const char*>(page);
}
void* StubCreateAttrs() {
    return &marker;
}
// Only the marker's address counts, so a pointer damaged on its way through the module shows up as
// a missing count.
void StubDestroyAttrs(void* list) {
    if (list == &marker)
        ++destroyedMarkers;
}

// The table starts out value-initialised, so every entry except these three is null, and a module
// that calls another host function fails to load instead of jumping somewhere. Initialising the
// static is thread-safe, which matters because the eight-thread test asks for it from its threads.
const htmlscan::HostFunctionTable& StubHost() {
    static const htmlscan::HostFunctionTable table = [] {
        htmlscan::HostFunctionTable host{};
        host[unsigned(wbd::HostFunction::GetPageUrl)] =
            reinterpret_cast<htmlscan::TableFunction>(&StubPageUrl);
        host[unsigned(wbd::HostFunction::CreateAttrs)] =
            reinterpret_cast<htmlscan::TableFunction>(&StubCreateAttrs);
        host[unsigned(wbd::HostFunction::DestroyAttrs)] =
            reinterpret_cast<htmlscan::TableFunction>(&StubDestroyAttrs);
        return host;
    }();
    return table;
}

// Neither pointer refers to a real AttrList: the module hands the input straight to StubPageUrl,
// which reads it as text, and writes its output as a string. The buffer starts zeroed, so a run
// that returns early yields an empty string.
std::string RunModule(WbdEntry entry, const char* url, int* result = nullptr) {
    char out[512] = {};
    const int code =
        entry(reinterpret_cast<AttrList*>(const_cast<char*>(url)), reinterpret_cast<AttrList*>(out));
    if (result)
        *result = code;
    return out;
}

// The stream-buffer iterators keep whitespace bytes that formatted reading would skip. A file that
// cannot be opened gives an empty vector.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The range is half open: the end address no longer belongs to the mapping.
struct Mapping {
    uintptr_t start, end;
    std::string permissions;
};

// Takes a snapshot, so it must be called again after a load or a free. A line such as
// "40000000-40001000 r-xp" gives the two hexadecimal bounds, with the dash read as a separate
// character, and then the permissions.
std::vector<Mapping> ProcessMappings() {
    std::ifstream maps("/proc/self/maps");
    std::vector<Mapping> mappings;
    std::string line;
    while (std::getline(maps, line)) {
        Mapping m{};
        char dash;
        std::istringstream fields(line);
        fields >> std::hex >> m.start >> dash >> m.end >> m.permissions;
        mappings.push_back(m);
    }
    return mappings;
}

// Drops the fourth character, which tells private from shared, and returns "none" for an address
// that is not mapped.
std::string PermissionsAt(const std::vector<Mapping>& mappings, const void* address) {
    const auto a = reinterpret_cast<uintptr_t>(address);
    for (const Mapping& m : mappings)
        if (a >= m.start && a < m.end)
            return m.permissions.substr(0, 3);
    return "none";
}

TEST(ModuleLoaderTest, BuiltModuleRunsWithRuntimeAndHostCalls) {
    const auto loaded = htmlscan::LoadModuleFile((kModuleDir + "/loader_runtime_calls.wbd").c_str(),
                                                 StubHost(), htmlscan::TrustedModuleKey());
    ASSERT_EQ(wbd::FailureName(loaded.failure), "none");
    // The counter is shared by the tests of this process, so only the difference is meaningful.
    const int destroyedBefore = destroyedMarkers;
    int result = 0;
    // The double slash yields no empty token, so there are 4 tokens, and 4 % 3 = 1 picks "beta".
    // The 82 is 12 + 30 from sscanf plus the static 40. The 1 after "ABC" says that the URL has
    // both "quote" and a colon, and the 0 that the previous URL differed.
    EXPECT_EQ(RunModule(loaded.entry, "http://example.test/quote/ABC", &result),
              "http:,example.test,quote,ABC|4|82|beta!|1|-2|ABC|1|0|runs=1");
    EXPECT_EQ(result, 7);
    // Static data keeps its values between runs; the zero-initialised buffer remembered the URL.
    EXPECT_EQ(RunModule(loaded.entry, "http://example.test/quote/ABC"),
              "http:,example.test,quote,ABC|4|82|beta!|1|-2|ABC|1|1|runs=2");
    EXPECT_EQ(RunModule(loaded.entry, "a/b/c"), "a,b,c|3|82|alpha!|1|-2|c|0|0|runs=3");
    EXPECT_EQ(destroyedMarkers - destroyedBefore, 3);
    htmlscan::FreeModule(loaded.image);
}

TEST(ModuleLoaderTest, MappingIsLowAndNeverWritableAndExecutable) {
    const auto loaded = htmlscan::LoadModuleFile((kModuleDir + "/loader_runtime_calls.wbd").c_str(),
                                                 StubHost(), htmlscan::TrustedModuleKey());
    ASSERT_NE(loaded.entry, nullptr);
    const auto* image = static_cast<const uint8_t*>(loaded.image);
    const long page = sysconf(_SC_PAGESIZE);
    const auto mappings = ProcessMappings();
    EXPECT_LT(reinterpret_cast<uintptr_t>(image), uintptr_t(1) << 31);
    EXPECT_EQ(PermissionsAt(mappings, image - page), "r-x"); // jump stubs
    EXPECT_EQ(PermissionsAt(mappings, image), "r-x");        // code
    EXPECT_EQ(PermissionsAt(mappings, image + 4096), "rw-"); // data, placed on the next page by the packer
    // Looks at all mappings of the process, not only at the module's own.
    for (const Mapping& m : mappings)
        EXPECT_FALSE(m.permissions[1] == 'w' && m.permissions[2] == 'x')
            << std::hex << m.start << " " << m.permissions;
    htmlscan::FreeModule(loaded.image);
    // Needs a fresh snapshot, since the earlier one still lists the freed image.
    EXPECT_EQ(PermissionsAt(ProcessMappings(), image), "none");
}

TEST(ModuleLoaderTest, ExportsLoadWithTheInstalledTableAndTheTrustedKey) {
    // StubHost returns a static table, which meets the rule that the installed table must outlive
    // its use.
    htmlscan::SetHostFunctionTable(StubHost());
    const std::string path = kModuleDir + "/loader_runtime_calls.wbd";
    void* image = nullptr;
    WbdEntry entry = loadWBD(path.c_str(), &image);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(entry), image);
    // The count is back at runs=1 because a new load starts with fresh static data. Two tokens
    // pick "gamma", as 2 % 3 = 2.
    EXPECT_EQ(RunModule(entry, "x/y"), "x,y|2|82|gamma!|1|-2|y|0|0|runs=1");
    freeWBD(image);
    EXPECT_EQ(loadWBD((kModuleDir + "/missing.wbd").c_str(), &image), nullptr);
    EXPECT_EQ(loadWBD(nullptr, nullptr), nullptr);
    freeWBD(nullptr);

    // From memory, through a temporary file in a private folder that is gone afterwards.
    const fs::path tmp = fs::temp_directory_path() / ("loader-test-" + std::to_string(getpid()));
    fs::create_directories(tmp);
    // Points temporary files at an empty folder of this process, so anything loadWBDBuffer leaves
    // behind is visible in the check below.
    setenv("TMPDIR", tmp.c_str(), 1);
    std::vector<uint8_t> bytes = FileBytes(path);
    image = nullptr;
    entry = loadWBDBuffer(bytes.data(), uint32_t(bytes.size()), &image);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(RunModule(entry, "p/q/r"), "p,q,r|3|82|alpha!|1|-2|r|0|0|runs=1");
    freeWBD(image);
    // One flipped bit breaks the signature, so this load is refused, and the folder must be empty
    // after a refusal as well as after a success.
    bytes[bytes.size() / 2] ^= 1;
    EXPECT_EQ(loadWBDBuffer(bytes.data(), uint32_t(bytes.size()), &image), nullptr);
    EXPECT_TRUE(fs::is_empty(tmp));
    // The variable goes before the folder does, so later code is not sent to a deleted one.
    unsetenv("TMPDIR");
    fs::remove_all(tmp);
}

TEST(ModuleLoaderTest, SmallBuiltModulesRun) {
    // One without relocations, and one joined from two sources whose entry calls across them.
    for (const auto& [name, result] : {std::pair{"loader_returns_seven", 7}, std::pair{"loader_split", 41}}) {
        const auto loaded = htmlscan::LoadModuleFile((kModuleDir + "/" + name + ".wbd").c_str(), StubHost(),
                                                     htmlscan::TrustedModuleKey());
        ASSERT_NE(loaded.entry, nullptr) << name;
        EXPECT_EQ(loaded.entry(nullptr, nullptr), result) << name;
        htmlscan::FreeModule(loaded.image);
    }
}

TEST(ModuleLoaderTest, ModulesLoadAndRunOnEightThreadsAtOnce) {
    const std::string path = kModuleDir + "/loader_runtime_calls.wbd";
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    // Each thread loads its own image and so has its own run counter and last URL. The index is
    // captured by value because the loop goes on changing it.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            const auto loaded =
                htmlscan::LoadModuleFile(path.c_str(), StubHost(), htmlscan::TrustedModuleKey());
            // A failed load is counted like a wrong result, and the main thread judges the sum
            // after joining.
            if (!loaded.entry) {
                ++mismatches;
                return;
            }
            const std::string url = "t" + std::to_string(t) + "/u/v";
            for (int run = 1; run <= 200; ++run) {
                // Three tokens pick "alpha", as 3 % 3 = 0. The same-URL flag is 0 on the first run
                // only, because the thread repeats one URL on its own image.
                const std::string expected = "t" + std::to_string(t) + ",u,v|3|82|alpha!|1|-2|v|0|" +
                                             (run > 1 ? "1" : "0") + "|runs=" + std::to_string(run);
                if (RunModule(loaded.entry, url.c_str()) != expected)
                    ++mismatches;
            }
            htmlscan::FreeModule(loaded.image);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
}

} // namespace
