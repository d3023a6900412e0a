// The build's own module tool: packs and signs the modules that the build compiles, and makes the
// build's local signing key with the source file that compiles its public half into the loader.
#include "webdata/sdk/pack/Commands.h"
#include "webdata/sdk/pack/ModuleKeys.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

int Failure(const std::string& message) {
    std::fprintf(stderr, "wbdpack: %s\n", message.c_str());
    return 1;
}

// local-key SECRET.key PUBLIC.pub: makes the secret key only when it is missing, so that rebuilding
// the tool keeps signing with the same key, and writes its public half.
int LocalKeyCommand(int argc, char** argv) {
    if (argc != 2)
        return Failure("usage: wbdpack local-key SECRET.key PUBLIC.pub");
    std::string error;
    struct stat info {};
    if (stat(argv[0], &info) != 0 &&
        !wbd::WriteNewKeyFile(argv[0], wbd::MakeKeyPair().secretKey, 0600, error))
        return Failure(error);
    wbd::SecretKey secret{};
    if (!wbd::ReadKeyFile(argv[0], secret, error))
        return Failure(error);
    const std::string text = wbd::ToHex(wbd::PublicKeyOf(secret)) + "\n";
    if (!wbd::WriteFileAtomically(argv[1], {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                                  error))
        return Failure(error);
    return 0;
}

// key-source PUBLIC.pub OUT.cpp: the definition of the loader's trusted key.
int KeySourceCommand(int argc, char** argv) {
    if (argc != 2)
        return Failure("usage: wbdpack key-source PUBLIC.pub OUT.cpp");
    wbd::PublicKey key{};
    std::string error;
    if (!wbd::ReadKeyFile(argv[0], key, error))
        return Failure(error);
    std::string source = "// Made by the build from " + std::string(argv[0]) +
                         ".\n#include \"webdata/pages/loader/ModuleLoader.h\"\n\n"
                         "const wbd::PublicKey& htmlscan::TrustedModuleKey() {\n"
                         "    static const wbd::PublicKey key = {";
    for (std::size_t i = 0; i < key.size(); ++i)
        source += (i ? ", " : "") + std::to_string(key[i]);
    source += "};\n    return key;\n}\n";
    if (!wbd::WriteFileAtomically(argv[1], {reinterpret_cast<const uint8_t*>(source.data()), source.size()},
                                  error))
        return Failure(error);
    return 0;
}

struct Command {
    const char* name;
    int (*run)(int, char**);
};

const Command kCommands[] = {
    {"pack", wbd::PackCommand},     {"sign", wbd::SignCommand},     {"verify", wbd::VerifyCommand},
    {"keygen", wbd::KeygenCommand}, {"local-key", LocalKeyCommand}, {"key-source", KeySourceCommand},
};

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2)
        for (const Command& command : kCommands)
            if (std::strcmp(argv[1], command.name) == 0)
                return command.run(argc - 2, argv + 2);
    return Failure("usage: wbdpack pack|sign|verify|keygen|local-key|key-source ...");
}
