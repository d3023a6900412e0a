// The engine as the programs use it: modules built from C by the build, run by name from the
// module folder beside the running program.
#include "platform/registry/Registry.h"
#include "platform/vxattr/AttrList.h"
#include "webdata/engine/Kelp.h"
#include "webdata/pages/fetch/tests/TestServer.h"

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const fs::path kBuiltModules = BUILT_MODULE_DIR;

// Resolving the link gives the real path of the running binary, so the folder does not depend on
// the current directory.
fs::path ModuleFolder() {
    return fs::canonical("/proc/self/exe").parent_path() / "wbd";
}

// A module file of the build under a name of this process, removed again at the end.
class PlacedModule {
public:
    // Only the folder is made here; the file appears with Place(), so a case can ask for a name
    // before its file exists. The process id keeps runs that share the folder apart: stem "code"
    // in process 123 gives "code-123.wbd".
    PlacedModule(const std::string& module, const std::string& stem)
        : name_(stem + "-" + std::to_string(getpid()) + ".wbd") {
        fs::create_directories(ModuleFolder());
        source_ = kBuiltModules / module;
    }
    ~PlacedModule() { Remove(); }
    void Place() const {
        fs::copy_file(source_, ModuleFolder() / name_, fs::copy_options::overwrite_existing);
    }
    // Removing a file that is not there is no error, so the destructor may follow an explicit
    // Remove() or a module that was not placed.
    void Remove() const { fs::remove(ModuleFolder() / name_); }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    fs::path source_;
};

// Owns both lists and destroys them at the end of the scope, also when an ASSERT leaves the case
// early. Must not be copied, since both copies would destroy the same lists.
struct Lists {
    AttrList* in = createAttrs();
    AttrList* out = createAttrs();
    ~Lists() {
        destroyAttrs(in);
        destroyAttrs(out);
    }
};

// Each run gets fresh lists, so nothing carries over from one run to the next. The engine's own -5
// comes back through the same int as the module's result, which is why the cases pass codes other
// than -5.
int RunWithCode(const std::string& name, const char* code) {
    Lists lists;
    lists.in->Set("CODE", code, 0);
    return wbdInt(name.c_str(), lists.in, lists.out);
}

// Changes the extension too: "abc-12.wbd" becomes "ABC-12.WBD". The cast matters because toupper
// is undefined for negative char values.
std::string Upper(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Runs this test program again with only the child case below, which runs the named module.
int RunInNewProcess(const std::string& name) {
    // An ordinary run skips the child case because of its DISABLED_ prefix, so the child needs
    // both the filter and the flag that admits disabled cases.
    std::string filter = "--gtest_filter=EngineTest.DISABLED_ChildRunsModule";
    std::string also = "--gtest_also_run_disabled_tests";
    std::string exe = fs::canonical("/proc/self/exe").string();
    std::vector<char*> argv{exe.data(), filter.data(), also.data(), nullptr};
    // The name travels in the environment, which the child copies when it is spawned. It has to be
    // set before the spawn and can be cleared right after.
    setenv("KELP_TEST_MODULE", name.c_str(), 1);
    pid_t child = 0;
    if (posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    unsetenv("KELP_TEST_MODULE");
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and gives -1, so a crash cannot pass for the 0 of
    // a successful run.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(EngineTest, DISABLED_ChildRunsModule) {
    const char* name = std::getenv("KELP_TEST_MODULE");
    // Stops here when the case is started by hand without the variable; a null name must not reach
    // the std::string parameter of RunWithCode.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(RunWithCode(name, "7"), 7);
}

TEST(EngineTest, RunsAModuleAndPassesItsResultOn) {
    PlacedModule module("return_code.wbd", "code");
    module.Place();
    // Negative codes are included to show that a module's own failure codes reach the caller
    // unchanged.
    for (const char* code : {"7", "0", "-6", "-1", "12345"})
        EXPECT_EQ(RunWithCode(module.Name(), code), std::atoi(code)) << code;
    EXPECT_NE(loadWbd(module.Name().c_str()), nullptr);
}

TEST(EngineTest, NamesDifferingInCaseLoadTheFileOnce) {
    PlacedModule module("return_code.wbd", "abc");
    module.Place();
    // The file on disk has the lower-case name, so this first run must find it by a spelling that
    // differs in case.
    EXPECT_EQ(RunWithCode(Upper(module.Name()), "7"), 7);
    // The file is gone: only the cached image can answer the lower-case name.
    module.Remove();
    EXPECT_EQ(RunWithCode(module.Name(), "7"), 7);
    // Both spellings must give the same image, not two loads of the same file.
    EXPECT_EQ(loadWbd(module.Name().c_str()), loadWbd(Upper(module.Name()).c_str()));
}

TEST(EngineTest, AFailedLoadStaysFailedInTheProcessAndANewProcessLoadsIt) {
    PlacedModule module("return_code.wbd", "late");
    // Nothing has been placed yet, so this run fails and the engine remembers the failure.
    EXPECT_EQ(RunWithCode(module.Name(), "7"), -5);
    module.Place();
    // The file is there now, but the remembered failure still answers.
    EXPECT_EQ(RunWithCode(module.Name(), "7"), -5);
    EXPECT_EQ(loadWbd(module.Name().c_str()), nullptr);
    // The new process has no remembered failure and finds the file. The call waits for the child,
    // so the file is not removed while the child still needs it.
    EXPECT_EQ(RunInNewProcess(module.Name()), 0);
}

TEST(EngineTest, FreeKelpbedWithoutATreeEmptiesTheCache) {
    PlacedModule loaded("return_code.wbd", "emptied");
    PlacedModule failed("return_code.wbd", "retried");
    loaded.Place();
    EXPECT_EQ(RunWithCode(loaded.Name(), "7"), 7);
    EXPECT_EQ(RunWithCode(failed.Name(), "7"), -5);
    // The files now contradict what the engine remembers: the module that ran is gone and the one
    // that failed is present. Without the clearing call the answers would stay 7 and -5; after it
    // they must swap.
    loaded.Remove();
    failed.Place();
    freeKelpbed(nullptr);
    EXPECT_EQ(RunWithCode(loaded.Name(), "7"), -5);
    EXPECT_EQ(RunWithCode(failed.Name(), "7"), 7);
}

TEST(EngineTest, ModulesThatCannotBeLoadedGiveMinusFive) {
    PlacedModule module("return_code.wbd", "outside");
    module.Place();
    // This path leads out of the folder and back to a module that does exist, so -5 shows that the
    // name is refused and not that the file is missing.
    const std::string upward = "../wbd/" + module.Name();
    const std::string longName = std::string(400, 'x') + ".wbd";
    for (const std::string& name :
         {std::string("missing.wbd"), upward, longName, std::string(""), std::string("..")})
        EXPECT_EQ(RunWithCode(name, "7"), -5) << name;
    Lists lists;
    // Called directly because RunWithCode takes a std::string, which cannot be made from null.
    EXPECT_EQ(wbdInt(nullptr, lists.in, lists.out), -5);
}

TEST(EngineTest, AModuleThatIsNotSignedGivesMinusFive) {
    const std::string name = "unsigned-" + std::to_string(getpid()) + ".wbd";
    const fs::path path = ModuleFolder() / name;
    fs::copy_file(kBuiltModules / "return_code.wbd", path, fs::copy_options::overwrite_existing);
    // The file exists under a plain name and lacks just its last byte, so -5 has to come from its
    // contents.
    fs::resize_file(path, fs::file_size(path) - 1);
    EXPECT_EQ(RunWithCode(name, "7"), -5);
    fs::remove(path);
}

TEST(EngineTest, ModulesRunOnEightThreadsAtOnce) {
    PlacedModule shared("return_code.wbd", "shared");
    shared.Place();
    // Held by pointer because a growing vector would copy the elements and destroy the old ones,
    // and that destructor deletes the placed file.
    std::vector<std::unique_ptr<PlacedModule>> own;
    for (int t = 0; t < 8; ++t) {
        // Each thread gets its own file because this module keeps static data between runs, which
        // threads sharing one image would overwrite for each other.
        own.push_back(std::make_unique<PlacedModule>("relocations.wbd", "own" + std::to_string(t)));
        own.back()->Place();
    }
    // The module reads local time; the zone is fixed first, as the test's own.
    setenv("TZ", "UTC", 1);
    // Done before the threads start, since changing the environment while other threads read it is
    // a data race.
    tzset();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value because the loop changes it; the rest is captured
        // by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                // The code is unique to thread and round, as 3005 for thread 3 in round 5, so a
                // result from another thread's lists would be noticed.
                const std::string code = std::to_string(t * 1000 + i);
                // Alternating the spelling makes the threads compete for one cached image under
                // both names.
                const std::string name = i % 2 ? Upper(shared.Name()) : shared.Name();
                if (RunWithCode(name, code.c_str()) != t * 1000 + i)
                    ++wrong;
                Lists lists;
                lists.in->Set("PATH", ("/t" + std::to_string(t)).c_str(), 0);
                lists.in->Set("PAIR", "1,2", 0);
                // TOKENS is read only after a result of 0, when the module has set it. For thread
                // 3 the path "/t3" splits into the single token "t3".
                if (wbdInt(own[t]->Name().c_str(), lists.in, lists.out) != 0 ||
                    std::string(lists.out->GetString("TOKENS")) != "t" + std::to_string(t))
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Every kind of link works once the module runs: addresses inside it, host calls, C library calls.
TEST(EngineTest, RelocationsModuleSeesItsDataAndBothTables) {
    PlacedModule module("relocations.wbd", "links");
    module.Place();
    // The module's static data lives as long as its image: the first run sees counter 0 and no
    // earlier path, the second sees 1 and the path the first one stored.
    const char* expectedBefore[] = {"0|", "1|/a/b/c"};
    for (const char* before : expectedBefore) {
        Lists lists;
        lists.in->Set("PATH", "/a/b/c", 0);
        lists.in->Set("PAIR", "3,4", 0);
        ASSERT_EQ(wbdInt(module.Name().c_str(), lists.in, lists.out), 0);
        EXPECT_STREQ(lists.out->GetString("TOKENS"), "a+b+c");
        // 3 + 4 plus the module's initialised offset of 1000.
        EXPECT_STREQ(lists.out->GetString("SUM"), "1007");
        // The path has three tokens, so the module picks namers 3 % 2 = 1 and 4 % 2 = 0, then word
        // 3 % 3 = 0.
        EXPECT_STREQ(lists.out->GetString("NAMES"), "second,first,alpha");
        EXPECT_STREQ(lists.out->GetString("BEFORE"), before);
        // The date has gone through MakeTime and SplitTime, -2.75 is cut towards zero, and 0 means
        // that the two words are equal apart from case.
        EXPECT_STREQ(lists.out->GetString("HOST"), "2000-03-01 -2 0");
    }
    // Without a PATH the module returns -4 before it writes to its output list.
    Lists missing;
    EXPECT_EQ(wbdInt(module.Name().c_str(), missing.in, missing.out), -4);
}

// StartKelp updates the module folder beside the program from the server of the settings.
TEST(EngineTest, StartKelpUpdatesTheModuleFolderFromTheConfiguredServer) {
    // Keeps requests to the local server from being sent through a proxy set in the environment.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    char pattern[] = "/tmp/kelp-start-XXXXXX";
    const std::string config = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const fs::path manifest = ModuleFolder() / "kelp.inf";
    // A manifest left in the folder could name a base URL of its own, and this case must depend on
    // the setting alone.
    fs::remove(manifest);
    ASSERT_EQ(platform::RegistryWrite("SOFTWARE\\Norvale\\Kelp\\UpdateBaseUrl", "http://127.0.0.1:1/wbd21/"),
              0);
    EXPECT_EQ(StartKelp(), -1);
    EXPECT_FALSE(fs::exists(manifest));

    PlacedModule module("return_code.wbd", "fresh");
    std::ifstream built(kBuiltModules / "return_code.wbd", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(built), {});
    htmlscan::testing::TestServer server;
    // The handlers use the module name and bytes by reference; the server is declared after both
    // and so is destroyed before them.
    server.Get("/wbd21/kelp.inf", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(server.Url("/wbd21/") + "\n" + module.Name() + " 3/1/2000 9:30\n", "text/plain");
    });
    server.Get("/wbd21/" + module.Name(), [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(bytes, "application/octet-stream");
    });
    server.Start();
    ASSERT_EQ(platform::RegistryWrite("SOFTWARE\\Norvale\\Kelp\\UpdateBaseUrl", server.Url("/wbd21/")), 0);
    EXPECT_EQ(StartKelp(), 0);
    // Place() is not called in this case, so only the download can have put the file there. The
    // PlacedModule supplies the name and the removal.
    EXPECT_EQ(RunWithCode(module.Name(), "7"), 7);
    // One request for the manifest and one for the module.
    EXPECT_EQ(server.Received().size(), 2u);
    // The stored manifest names a server that ends with this case, so it must not stay for later
    // runs.
    fs::remove(manifest);
    fs::remove_all(config);
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace
