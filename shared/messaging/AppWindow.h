#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Finding the other program's main window, starting the load agent when it has none, and the
// ids that every message carries.

// A new message id: the current time in seconds since 1970 times 100 plus a process-wide
// counter that runs 1, 2, ..., 100, 0, 1, ... (32-bit arithmetic, wrapping). Thread-safe.
int32_t NewMessageId();
int32_t NewMessageId(int64_t nowSeconds);

// The title of the main window of the program called name ("Quenfetch" or "Quenvar"): the first
// live window whose title (its first 62 characters) begins with name and does not contain
// "Microsoft". For "Quenfetch": nothing at all when the connection check says offline; when no
// window is found, the program beside the running one is started and looked for during 1000 ms.
// "Quenvar" is never started from here. Calls from several threads are served one at a time.
std::optional<std::string> FindAppWindow(const std::string& name);

// Replaces the connection check that FindAppWindow asks (tests); null restores the settings'.
void SetConnectionCheck(bool (*isConnected)());
