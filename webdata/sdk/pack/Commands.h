#pragma once

// The module SDK's subcommands of wbdtool. Each takes the arguments after its name, prints what went
// wrong on stderr and returns the exit status: 0 done, 1 failed, 2 wrong use.
namespace wbd {

// pack OBJECT.o OUT.wbd: an unsigned module from one relocatable object.
int PackCommand(int argc, char** argv);
// keygen SECRET.key PUBLIC.pub: a new key pair; never replaces existing files.
int KeygenCommand(int argc, char** argv);
// sign MODULE.wbd SECRET.key [OUT.wbd]: appends the signature, in place unless OUT is given.
int SignCommand(int argc, char** argv);
// verify MODULE.wbd PUBLIC.pub: checks the signature and the layout that the loader checks.
int VerifyCommand(int argc, char** argv);

} // namespace wbd
