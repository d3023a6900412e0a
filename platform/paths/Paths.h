#pragma once

#include <string>

// Where the system keeps its files on Linux. Every folder is an absolute path without a trailing
// "/". Nothing here depends on the current directory.
namespace platform {

// The folder of the running program, from /proc/self/exe.
std::string ProgramFolder();

// Per-user settings: $XDG_CONFIG_HOME/Norvale, ~/.config/Norvale by default.
std::string ConfigFolder();

// Per-user data (database, resources): $XDG_DATA_HOME/Norvale, ~/.local/share/Norvale by default.
std::string DataFolder();

// Per-user run-time files (queues, window sockets): $XDG_RUNTIME_DIR/norvale, or /tmp/norvale-UID
// when that is unset. Created with mode 0700 and refused when another user owns it.
// Empty when it cannot be made safe.
std::string RuntimeFolder();

// Creates the folder and its missing parents with the given mode. True when it exists afterwards.
bool MakeFolders(const std::string& path, unsigned mode = 0700);

} // namespace platform
