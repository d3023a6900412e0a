#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Starts the program called name (a plain file name) from the folder of the running program,
// with the given arguments and this process's environment; never through a shell or a PATH
// search. The child's process id, or -1 when it could not be started.
pid_t StartProgram(const std::string& name, const std::vector<std::string>& args = {});

// Collects the exit of a started program on a background thread, so that it leaves no zombie.
void ReapWhenDone(pid_t pid);

} // namespace platform
