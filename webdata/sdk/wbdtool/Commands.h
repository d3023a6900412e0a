#pragma once

// The subcommands of wbdtool. Each takes the arguments after its name and returns the exit
// status: 0 done, 1 failed, 2 wrong use.
namespace wbdtool {

int RunKelpbed(int argc, char** argv);
int RunFetch(int argc, char** argv);
int RunHtml(int argc, char** argv);
int RunModule(int argc, char** argv);

} // namespace wbdtool
