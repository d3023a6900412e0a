// wbdtool: the module author's tool. Each subcommand lives in its own source file.
#include "webdata/sdk/wbdtool/Commands.h"

#include <cstdio>
#include <cstring>

namespace {

struct Command {
    const char* name;
    const char* arguments;
    const char* summary;
    int (*run)(int argc, char** argv);
};

const Command kCommands[] = {
    {"kelpbed", "FILE", "print the definition tree of a definition file as the engine reads it",
     wbdtool::RunKelpbed},
    {"fetch", "URL", "print the status, the final URL and the parsed tree of a page as a module fetches it",
     wbdtool::RunFetch},
};

int Usage() {
    std::fprintf(stderr, "usage: wbdtool COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const Command& command : kCommands)
        std::fprintf(stderr, "  %s %s\n      %s\n", command.name, command.arguments, command.summary);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    for (const Command& command : kCommands) {
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(argc - 2, argv + 2);
    }
    std::fprintf(stderr, "wbdtool: unknown command \"%s\"\n", argv[1]);
    return Usage();
}
