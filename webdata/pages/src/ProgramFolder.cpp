/*
 * Writes the program's absolute folder, closed by a slash, into the caller's buffer and returns a
 * pointer to that slash, or null.
 */
#include "webdata/pages/ProgramFolder.h"

#include "platform/paths/Paths.h"

#include <cstring>
#include <string>

namespace htmlscan {

char* GetProgramFolder(char* buffer, int size) {
    if (!buffer || size <= 0)
        return nullptr;
    buffer[0] = '\0';
    std::string folder = platform::ProgramFolder();
    if (folder.empty() || folder[0] != '/')
        return nullptr;
    if (folder.back() != '/')
        folder += '/';
    // Equality fails too, as the terminator needs a byte.
    if (folder.size() >= static_cast<std::size_t>(size))
        return nullptr;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return buffer + folder.size() - 1;
}

} // namespace htmlscan
