#pragma once

#include <optional>
#include <string>
#include <string_view>

// The per-user settings store that stands in for the machine registry: the text file
// ConfigFolder()/registry.ini, one line "key path=value" per setting. Key paths keep the system's
// own form ("SOFTWARE\Norvale\Quenfetch\DSN22") and, like registry keys, match without regard to
// ASCII case. Three programs write the file, so a write takes an flock on a lock file beside it and
// replaces the file atomically (temporary file + rename); a reader sees the old or the new file,
// never a half-written one.
//
// Results are 0 on success, else an errno value: ENOENT when the value is not there (also when the
// file is missing), EINVAL for a key path that cannot be stored (empty, or holding '=' or a line
// break) or an integer value that is not one, or the error of the file operation that failed.
namespace platform {

// ConfigFolder() + "/registry.ini".
std::string RegistryFilePath();

int RegistryRead(std::string_view keyPath, std::string& value);
int RegistryWrite(std::string_view keyPath, std::string_view value);

// Integers are stored as decimal text, independent of the locale.
int RegistryReadInt(std::string_view keyPath, long long& value);
int RegistryWriteInt(std::string_view keyPath, long long value);

// The file's text as the two operations above see it; pure functions, also for tools and tests.
// A value is stored with "\\", "\n" and "\r" escaped so that it stays on its line; lines that are
// empty, start with '#' or ';', or hold no '=' are kept but carry no value. The last line of a key
// wins when a hand-edited file holds it twice.
bool IsStorableKeyPath(std::string_view keyPath);
std::optional<std::string> FindRegistryValue(std::string_view fileText, std::string_view keyPath);
// The text with the key's value set: its first line is replaced and later lines of the key are
// dropped; a new key is appended. The key path must be storable.
std::string SetRegistryValue(std::string_view fileText, std::string_view keyPath, std::string_view value);

} // namespace platform
