/*
 * Starts a program that lies in the program folder, given its plain name, and can wait for it in
 * the background so that it does not stay a zombie.
 */
#include "platform/ipc/Program.h"

#include "platform/paths/Paths.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform {

pid_t StartProgram(const std::string& name, const std::vector<std::string>& args) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return -1;
    std::string path = ProgramFolder() + "/" + name;
    std::vector<char*> argv;
    argv.push_back(path.data());
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

void ReapWhenDone(pid_t pid) {
    // A failed StartProgram gives -1, which waitpid would take as "any child" and so could collect
    // another child's exit status.
    if (pid > 0)
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

} // namespace platform
