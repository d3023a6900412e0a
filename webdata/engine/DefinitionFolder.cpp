/*
 * Reads definition files from one folder into memory. Read tries the exact name, then a spelling
 * that differs only in case, and repeats a failed open once after the configured wait.
 * ReadWholeFile's three-way result steers this: Missing leads to the case search, Failed to the
 * wait.
 */
#include "webdata/engine/DefinitionFolder.h"

#include "webdata/engine/TextCompare.h"

#include <cerrno>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kelp {
namespace {

enum class ReadResult { Read, Missing, Failed };

// Room for the whole file; a file too big for memory counts as missing like any unreadable one.
bool Reserve(std::string& text, off_t size) {
    try {
        text.resize(static_cast<size_t>(size));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The whole file, when it is a regular file that gives as many bytes as its size.
ReadResult ReadWholeFile(const std::string& path, std::string& text) {
    // Not blocking: a FIFO put in place of a definition file must not hang the program.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    // Once the file is open, every problem stays Missing, so only a failed open can cause the
    // wait.
    ReadResult result = ReadResult::Missing;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && Reserve(text, info.st_size)) {
        size_t got = 0;
        while (got < text.size()) {
            ssize_t n = read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        // A file that shrank after fstat ends the loop early and is rejected; bytes added since
        // then are not read.
        if (got == text.size())
            result = ReadResult::Read;
    }
    close(fd);
    return result;
}

} // namespace

std::string FindNameIgnoringCase(const std::string& folder, const std::string& name) {
    std::string found;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return found;
    while (const dirent* entry = readdir(dir)) {
        std::string_view candidate = entry->d_name;
        // The directory order is arbitrary, so the smallest name wins: for "MENU", "Menu" is taken
        // before "menu" because 'M' (77) sorts below 'm' (109).
        if (EqualsIgnoringCase(candidate, name) && (found.empty() || candidate < found))
            found = candidate;
    }
    closedir(dir);
    return found;
}

DefinitionFolder::DefinitionFolder(std::string path, Wait waitBeforeRetry)
    : path_(std::move(path)), waitBeforeRetry_(std::move(waitBeforeRetry)) {}

DefinitionFolder::Wait DefinitionFolder::Sleep(std::chrono::milliseconds pause) {
    return [pause] { std::this_thread::sleep_for(pause); };
}

std::optional<DefinitionFile> DefinitionFolder::Read(const std::string& name) const {
    if (!IsPlainFileName(name))
        return std::nullopt;
    DefinitionFile file{name, {}};
    ReadResult result = ReadWholeFile(path_ + "/" + name, file.text);
    if (result == ReadResult::Missing) {
        file.name = FindNameIgnoringCase(path_, name);
        // Finding the same name again means there is no other spelling to try.
        if (file.name.empty() || file.name == name)
            return std::nullopt;
        result = ReadWholeFile(path_ + "/" + file.name, file.text);
    }
    // By now file.name may be either spelling. The second result is final: Missing here starts no
    // new case search.
    if (result == ReadResult::Failed) {
        if (waitBeforeRetry_)
            waitBeforeRetry_();
        result = ReadWholeFile(path_ + "/" + file.name, file.text);
    }
    if (result != ReadResult::Read)
        return std::nullopt;
    return file;
}

} // namespace kelp
