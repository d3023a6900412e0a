/*
 * Runs the printing code with small shell scripts in place of the print command, the browser and
 * lp, then reads from their logs how they were called. Each test has a temporary folder holding
 * the scripts, their logs, the settings store and the printing code's own temporary files. The
 * first two tests hand a command to PrintPage directly, while the others go through PrintUrl and
 * the settings.
 */
#include "shared/settings/Settings.h"
#include "webdata/pages/fetch/PageEntries.h"
#include "webdata/pages/fetch/PagePrinter.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A missing file reads as "", which the tests take as the log of a program that never ran.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PrintUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so the pattern must be a writable
        // array.
        char pattern[] = "/tmp/print-test-XXXXXX";
        folder = mkdtemp(pattern);
        fs::create_directory(folder + "/bin");
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // Settings come from a store of this test's own, never the user's.
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        // The folder that holds the PDF is then created inside this one, where the default
        // printing test looks for it.
        setenv("TMPDIR", folder.c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        unsetenv("TMPDIR");
        fs::remove_all(folder);
    }

    // A program that appends its arguments, one line per call, to <name>.log in the folder.
    std::string WriteRecorder(const std::string& name, const std::string& extra = "") {
        std::string path = folder + "/bin/" + name;
        // The unnamed stream closes at the end of this statement, so the script is complete before
        // it is made executable and run. Appending to the log makes a second call show up as a
        // second line.
        std::ofstream(path) << "#!/bin/sh\necho \"$@\" >> " << folder << "/" << name << ".log\n" << extra;
        chmod(path.c_str(), 0755);
        return path;
    }
    std::string Log(const std::string& name) { return ReadFile(folder + "/" + name + ".log"); }

    std::string folder;
    std::string savedPath;
};

TEST_F(PrintUrlTest, PrintCommandRunsOnceWithItsArgumentsAndTheUrl) {
    std::string recorder = WriteRecorder("printpage");
    // The space, the & and $(id) must arrive unchanged, which they would not if a shell parsed the
    // URL.
    htmlscan::PrintPage("http://quotes.example/a b?s=IBM&x=$(id)", recorder + " --copies  1");
    EXPECT_EQ(Log("printpage"), "--copies 1 http://quotes.example/a b?s=IBM&x=$(id)\n");
}

TEST_F(PrintUrlTest, NothingRunsForAMissingOrUnprintableUrl) {
    std::string recorder = WriteRecorder("printpage");
    const std::string longest = "http://h.com/" + std::string(519 - 13, 'p');
    for (const char* url : {static_cast<const char*>(nullptr), "", "--disable-web-security",
                            "javascript:print()", "ftp://h.com/x"})
        htmlscan::PrintPage(url, recorder);
    htmlscan::PrintPage((longest + "q").c_str(), recorder);
    EXPECT_EQ(Log("printpage"), "");
    htmlscan::PrintPage(longest.c_str(), recorder);
    EXPECT_EQ(Log("printpage"), longest + "\n");
}

TEST_F(PrintUrlTest, PrintUrlRunsThePrintCommandOfTheSettings) {
    std::string recorder = WriteRecorder("printpage");
    ASSERT_EQ(RegWriteDefault(htmlscan::kPrintCommandKey, recorder + " -o fit"), 0);
    EXPECT_EQ(htmlscan::PrintUrl("http://quotes.example/chart?s=IBM"), 0);
    EXPECT_EQ(Log("printpage"), "-o fit http://quotes.example/chart?s=IBM\n");
}

TEST_F(PrintUrlTest, DefaultRendersWithTheBrowserIntoAPrivateFolderThenCallsLp) {
    // The script finds the --print-to-pdf argument, strips the option name and writes a small file
    // to the path that is left. The lp script copies that file into its log, proving that it
    // existed when lp ran.
    WriteRecorder("chromium", "for a in \"$@\"; do case \"$a\" in --print-to-pdf=*) "
                              "printf '%%PDF page' > \"${a#--print-to-pdf=}\";; esac; done\n");
    WriteRecorder("lp", "cat \"$1\" >> " + folder + "/lp.log\n");
    // The scripts come first in the search, but the system folders must stay, since the lp script
    // calls cat.
    setenv("PATH", (folder + "/bin:/usr/bin:/bin").c_str(), 1);

    EXPECT_EQ(htmlscan::PrintUrl("https://quotes.example/q?s=IBM"), 0);

    std::string chromium = Log("chromium");
    std::smatch match;
    ASSERT_TRUE(
        std::regex_match(chromium, match,
                         std::regex("--headless --disable-gpu --no-first-run --user-data-dir=(\\S+)/profile "
                                    "--print-to-pdf=(\\S+)/page.pdf https://quotes.example/q\\?s=IBM\n")));
    const std::string printFolder = match[1];
    EXPECT_EQ(match[2], printFolder);
    EXPECT_EQ(fs::path(printFolder).parent_path(), fs::path(folder));
    EXPECT_EQ(Log("lp"), printFolder + "/page.pdf\n%PDF page");
    // The private folder must be gone by the time PrintUrl returns.
    EXPECT_FALSE(fs::exists(printFolder));
}

TEST_F(PrintUrlTest, DefaultPrintsNothingWithoutLp) {
    WriteRecorder("chromium");
    // This path holds chromium but no lp. The recorder needs only the shell's own echo, so it
    // would still leave a log if it were started.
    setenv("PATH", (folder + "/bin").c_str(), 1);
    EXPECT_EQ(htmlscan::PrintUrl("http://quotes.example/"), 0);
    EXPECT_FALSE(fs::exists(folder + "/chromium.log"));
    EXPECT_EQ(htmlscan::PrintUrl(nullptr), 0);
}

} // namespace
