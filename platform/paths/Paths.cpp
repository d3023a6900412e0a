/*
 * Works out the per-user folders from the environment, read anew on each call, and creates folders
 * on request. ConfigFolder and DataFolder only compose a path, while RuntimeFolder also creates
 * its folder and returns it only after checking its type, owner and mode.
 */
#include "platform/paths/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

// An XDG base folder: the variable when it holds an absolute path, else the default under $HOME.
std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    return HomeFolder() + "/" + fallbackUnderHome;
}

} // namespace

std::string ProgramFolder() {
    char buffer[PATH_MAX];
    // readlink adds no NUL, so the string below is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return ".";
    std::string path(buffer, static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    // A program directly in the root, such as "/prog", has its slash at 0, where substr would give
    // an empty path.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config") + "/Norvale";
}

std::string DataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share") + "/Norvale";
}

std::string RuntimeFolder() {
    std::string folder;
    if (const char* value = std::getenv("XDG_RUNTIME_DIR"); value && value[0] == '/')
        folder = std::string(value) + "/norvale";
    else
        folder = "/tmp/norvale-" + std::to_string(getuid());
    if (!MakeFolders(folder, 0700))
        return {};
    // MakeFolders follows links, but lstat does not, so a link in the folder's place is refused.
    struct stat info {};
    // The folder holds the queues and the window sockets: it must be ours and closed to others.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return {};
    if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
        return {};
    return folder;
}

bool MakeFolders(const std::string& path, unsigned mode) {
    if (path.empty())
        return false;
    // Starts at 1 so that the leading "/" does not yield an empty prefix. "/a/b" makes "/a" with
    // 0755, then "/a/b" with mode. A folder that already exists keeps its mode.
    for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        std::string prefix = path.substr(0, pos);
        if (mkdir(prefix.c_str(), pos == std::string::npos ? mode : 0755) != 0 && errno != EEXIST)
            return false;
        if (pos == std::string::npos)
            break;
    }
    // EEXIST is also what mkdir reports for a plain file, so the type is checked at the end.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace platform
