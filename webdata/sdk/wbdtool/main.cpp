// wbdtool: the module author's tool. Each subcommand lives in its own source file.
#include "webdata/sdk/pack/Commands.h"
#include "webdata/sdk/wbdtool/Commands.h"

#include <cstdio>
#include <cstring>

namespace {

// The two texts serve only the help output; run gets the arguments after the command name, and its
// result becomes the exit status.
struct Command {
    const char* name;
    const char* arguments;
    const char* summary;
    int (*run)(int argc, char** argv);
};

// Both the dispatch in main and the help text walk this table, so a new row is enough to add a
// command. Help lists the rows in this order.
const Command kCommands[] = {
    {"kelpbed", "FILE", "print the definition tree of a definition file as the engine reads it",
     wbdtool::RunKelpbed},
    {"fetch", "URL", "print the status, the final URL and the parsed tree of a page as a module fetches it",
     wbdtool::RunFetch},
    {"html", "FILE", "print the parsed tree of a saved page", wbdtool::RunHtml},
    {"pack", "OBJECT.o OUT.wbd",
     "make an unsigned module from one relocatable object compiled with the module flags", wbd::PackCommand},
    {"keygen", "SECRET.key PUBLIC.pub", "make a new signing key pair; existing files are never replaced",
     wbd::KeygenCommand},
    {"sign", "MODULE.wbd SECRET.key [OUT.wbd]", "sign a module, in place unless OUT is given",
     wbd::SignCommand},
    {"verify", "MODULE.wbd PUBLIC.pub", "check a module's signature and the layout the loader checks",
     wbd::VerifyCommand},
    {"run", "NAME [KEY=VALUE|KEY=<ITEM|ITEM>]...",
     "run a module of the module folder through the engine; print its records and its output list",
     wbdtool::RunModule},
};

// Returns 2, the status for wrong use, so that main can return the call directly.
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
        // Names must match exactly, including case. For "wbdtool sign a.wbd s.key" argc is 4, so
        // the handler gets argc 2 and its argv[0] is "a.wbd", not a program name.
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(argc - 2, argv + 2);
    }
    std::fprintf(stderr, "wbdtool: unknown command \"%s\"\n", argv[1]);
    return Usage();
}
