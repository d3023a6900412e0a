#pragma once

#include <string>

// Files of the per-user runtime folder that the queues and windows are made of.
namespace platform::detail {

// <runtime folder>/<name><suffix>, or "" when the folder is unsafe or name is not a plain file
// name (empty, ".", "..", or holding "/" or NUL).
std::string RuntimePath(const std::string& name, const char* suffix);

// Opens or creates a regular file of ours with mode 0600, never following a link. -1 on failure.
int OpenPrivateFile(const std::string& path);

// flock that resumes after a signal; false on any other failure.
bool Flock(int fd, int operation);

} // namespace platform::detail
