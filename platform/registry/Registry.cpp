/*
 * Keeps settings as "key=value" lines in one text file and changes them by replacing the whole
 * file. FindRegistryValue and SetRegistryValue work purely on text; RegistryRead and RegistryWrite
 * add the file access and return 0 or an errno value. A writer holds an exclusive lock from
 * reading the old text until the new file is renamed into place, so writers do not lose each
 * other's changes. Readers take no lock: the rename swaps complete files, so they see either the
 * old text or the new.
 */
#include "platform/registry/Registry.h"

#include "platform/paths/Paths.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

// Folds only A to Z, whatever the locale; other bytes, such as those of UTF-8 letters, must match
// exactly.
bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// A raw line feed would split an entry in two, and ForEachLine would strip a final carriage
// return. The backslash is doubled so that a value holding a backslash and an "n" does not read
// back as a line feed.
std::string EscapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string UnescapeValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char next = text[i + 1];
            // Both characters of a known pair are consumed together, so two backslashes and an "n"
            // give one backslash and an "n". Any other backslash stays as it is: "C:\dir" reads
            // back unchanged.
            if (next == '\\' || next == 'n' || next == 'r') {
                out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Calls visit(line, key, content) for every line of the text: content is the line without its
// "\r\n" or "\n", key is empty for lines that carry no value.
template <class Visit> void ForEachLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        size_t end = text.find('\n');
        // With no line feed left, end is npos and substr takes the whole rest, so an unterminated
        // last line is visited too.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        std::string_view content = line;
        if (!content.empty() && content.back() == '\r')
            content.remove_suffix(1);
        // The first "=" ends the key, so a value may hold more of them: "a=b=c" is key "a" with
        // value "b=c".
        size_t equals = content.find('=');
        bool carriesValue = !content.empty() && content[0] != '#' && content[0] != ';' &&
                            equals != std::string_view::npos && equals > 0;
        visit(line, carriesValue ? content.substr(0, equals) : std::string_view{}, content);
    }
}

int ReadWholeFile(const std::string& path, std::string& text) {
    text.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    char buffer[16384];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Saved first because close may overwrite errno.
            int error = errno;
            close(fd);
            return error;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return 0;
}

int WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t put = write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        // write may take fewer bytes than offered; the loop goes on with the rest.
        text.remove_prefix(static_cast<size_t>(put));
    }
    return 0;
}

// Writes the text to a temporary file in the folder and renames it over the target.
int ReplaceFile(const std::string& folder, const std::string& target, std::string_view text) {
    // The temporary file lies in the target's folder because rename cannot cross file systems.
    std::string temp = folder + "/.registry.ini.XXXXXX";
    // mkstemp puts the real name into temp itself, which rename and unlink use below.
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return errno;
    int error = WriteAll(fd, text);
    // Flushes the content before the rename, so that a system crash does not leave the new name on
    // a file whose data never reached the disk.
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    // Closes after a failure too, but keeps the earlier error as the one reported.
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        unlink(temp.c_str());
    return error;
}

} // namespace

std::string RegistryFilePath() {
    return ConfigFolder() + "/registry.ini";
}

// Refuses keys that would not read back: a leading "#" or ";" makes the line a comment, "=" would
// end the key early, and a line break would split the entry.
bool IsStorableKeyPath(std::string_view keyPath) {
    return !keyPath.empty() && keyPath[0] != '#' && keyPath[0] != ';' &&
           keyPath.find_first_of("=\n\r") == std::string_view::npos;
}

std::optional<std::string> FindRegistryValue(std::string_view fileText, std::string_view keyPath) {
    std::optional<std::string> found;
    ForEachLine(fileText, [&](std::string_view, std::string_view key, std::string_view content) {
        // Does not stop at the first match, so the last of several equal keys wins: "a=1" followed
        // by "A=2" gives "2".
        if (!key.empty() && SameKey(key, keyPath))
            found = UnescapeValue(content.substr(key.size() + 1));
    });
    return found;
}

std::string SetRegistryValue(std::string_view fileText, std::string_view keyPath, std::string_view value) {
    std::string entry = std::string(keyPath) + "=" + EscapeValue(value) + "\n";
    std::string out;
    out.reserve(fileText.size() + entry.size());
    bool placed = false;
    ForEachLine(fileText, [&](std::string_view line, std::string_view key, std::string_view) {
        // The new entry takes the place of the first match and later duplicates are dropped, so
        // one line remains for the key, spelled as the caller gave it.
        if (!key.empty() && SameKey(key, keyPath)) {
            if (!placed)
                out += entry;
            placed = true;
            return;
        }
        // Other lines are copied with their "\r", if they have one. An unterminated last line
        // gains a line feed, so an appended entry starts on its own line.
        out += line;
        out += '\n';
    });
    if (!placed)
        out += entry;
    return out;
}

int RegistryRead(std::string_view keyPath, std::string& value) {
    if (!IsStorableKeyPath(keyPath))
        return EINVAL;
    std::string text;
    // A registry file that does not exist gives ENOENT, the same result as a missing key; value is
    // left untouched on any error.
    if (int error = ReadWholeFile(RegistryFilePath(), text); error != 0)
        return error;
    std::optional<std::string> found = FindRegistryValue(text, keyPath);
    if (!found)
        return ENOENT;
    value = std::move(*found);
    return 0;
}

int RegistryWrite(std::string_view keyPath, std::string_view value) {
    if (!IsStorableKeyPath(keyPath))
        return EINVAL;
    std::string folder = ConfigFolder();
    if (!MakeFolders(folder, 0700))
        return errno != 0 ? errno : EIO;
    // The lock sits on a file of its own: the registry file itself is replaced by every write.
    int lockFd = open((folder + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0)
        return errno;
    int error = 0;
    while (flock(lockFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    if (error == 0) {
        std::string path = folder + "/registry.ini";
        std::string text;
        error = ReadWholeFile(path, text);
        // No file yet counts as an empty registry. Any other read error must stop the write, or
        // the file would be replaced by one holding only the new entry.
        if (error == ENOENT)
            error = 0;
        if (error == 0)
            error = ReplaceFile(folder, path, SetRegistryValue(text, keyPath, value));
    }
    close(lockFd); // releases the lock
    return error;
}

int RegistryReadInt(std::string_view keyPath, long long& value) {
    std::string text;
    if (int error = RegistryRead(keyPath, text); error != 0)
        return error;
    long long parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The number must fill the whole text: "12x", " 12", "+5", an empty value and one too large
    // for long long all give EINVAL and leave value unchanged.
    if (ec != std::errc() || end != text.data() + text.size())
        return EINVAL;
    value = parsed;
    return 0;
}

int RegistryWriteInt(std::string_view keyPath, long long value) {
    return RegistryWrite(keyPath, std::to_string(value));
}

} // namespace platform
