#include "webdata/pages/fetch/PagePrinter.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace htmlscan {
namespace {

constexpr std::size_t kMaxPrintUrlLength = 519;
// How long one step of printing (rendering, handing to the spooler) may take before it is
// given up and its processes are ended.
constexpr auto kStepTimeLimit = std::chrono::seconds(120);

bool IsPrintableUrl(const char* url) {
    if (!url || std::strlen(url) > kMaxPrintUrlLength)
        return false;
    // A scheme in front also keeps the URL from being taken for an option of the program.
    for (const char* scheme : {"http://", "https://", "file://"})
        if (strncasecmp(url, scheme, std::strlen(scheme)) == 0)
            return true;
    return false;
}

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// An absolute path stays as it is; a bare name is looked up in the absolute folders of PATH.
std::optional<std::string> FindProgram(const std::string& name) {
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string::npos) {
        if (name[0] == '/' && IsExecutableFile(name))
            return name;
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty() || folder[0] != '/')
            continue;
        std::string candidate = folder + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

// Runs the program in a process group of its own with its output discarded and waits for it;
// at the time limit the whole group is ended. True when it exited with status 0.
bool RunAndWait(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed)
        return false;

    const auto deadline = std::chrono::steady_clock::now() + kStepTimeLimit;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RunPrintCommand(const char* url, const std::string& printCommand) {
    std::istringstream words(printCommand);
    std::vector<std::string> arguments;
    for (std::string word; words >> word;)
        arguments.push_back(word);
    if (arguments.empty())
        return;
    std::optional<std::string> program = FindProgram(arguments[0]);
    if (!program)
        return;
    arguments[0] = *program;
    arguments.push_back(url);
    RunAndWait(arguments);
}

// Renders the page with headless Chromium to a PDF in a private folder and hands that to the
// default printer.
void PrintThroughBrowser(const char* url) {
    std::optional<std::string> chromium = FindProgram("chromium");
    std::optional<std::string> lp = FindProgram("lp");
    if (!chromium || !lp)
        return;
    std::filesystem::path base = std::filesystem::temp_directory_path() / "norvale-print-XXXXXX";
    std::string pattern = base.string();
    if (!mkdtemp(pattern.data()))
        return;
    const std::string folder = pattern;
    const std::string pdf = folder + "/page.pdf";
    bool rendered = RunAndWait({*chromium, "--headless", "--disable-gpu", "--no-first-run",
                                "--user-data-dir=" + folder + "/profile", "--print-to-pdf=" + pdf, url});
    struct stat info {};
    if (rendered && stat(pdf.c_str(), &info) == 0 && info.st_size > 0)
        RunAndWait({*lp, pdf});
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace

void PrintPage(const char* url, const std::string& printCommand) {
    if (!IsPrintableUrl(url))
        return;
    try {
        if (printCommand.empty())
            PrintThroughBrowser(url);
        else
            RunPrintCommand(url, printCommand);
    } catch (...) {
        // Printing is best effort: the caller is told nothing either way.
    }
}

} // namespace htmlscan
