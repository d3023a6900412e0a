/*
 * The commands turn file names into whole-file operations: inputs are read into memory, handed to
 * the packing, key or signature functions, and the result is written out or reported. Packing
 * gives an unsigned module, signing appends a trailer to it, and verifying checks that trailer
 * before it looks at the layout. The functions called leave their reason in a shared error string,
 * which Failure prints.
 */
#include "webdata/sdk/pack/Commands.h"

#include "webdata/pages/loader/ModuleFormat.h"
#include "webdata/sdk/pack/ModuleKeys.h"
#include "webdata/sdk/pack/ModulePacker.h"

#include <cstdio>
#include <cstring>
#include <sodium.h>
#include <string>
#include <vector>

namespace wbd {
namespace {

int Usage(const char* usage) {
    std::fprintf(stderr, "usage: wbdtool %s\n", usage);
    return 2;
}

int Failure(const std::string& message) {
    std::fprintf(stderr, "wbdtool: %s\n", message.c_str());
    return 1;
}

// Looks at the magic that opens the trailer and does not check the signature behind it. The size
// test comes first, as a shorter file would put the compared address before its start.
bool EndsWithSignatureTrailer(const std::vector<uint8_t>& file) {
    return file.size() >= kTrailerSize && std::memcmp(file.data() + file.size() - kTrailerSize,
                                                      kSignatureMagic.data(), kSignatureMagic.size()) == 0;
}

} // namespace

int PackCommand(int argc, char** argv) {
    if (argc != 2)
        return Usage("pack OBJECT.o OUT.wbd");
    std::string error;
    std::vector<uint8_t> object, module;
    if (!ReadFile(argv[0], object, error))
        return Failure(error);
    if (!PackObject(object, module, error))
        return Failure(std::string(argv[0]) + ": " + error);
    if (!WriteFileAtomically(argv[1], module, error))
        return Failure(error);
    return 0;
}

int KeygenCommand(int argc, char** argv) {
    if (argc != 2)
        return Usage("keygen SECRET.key PUBLIC.pub");
    const KeyPair pair = MakeKeyPair();
    std::string error;
    // If SECRET.key already exists, the command ends here, before PUBLIC.pub is touched. The mode
    // 0600 lets the owner alone read the secret key.
    if (!WriteNewKeyFile(argv[0], pair.secretKey, 0600, error))
        return Failure(error);
    if (!WriteNewKeyFile(argv[1], pair.publicKey, 0644, error))
        return Failure(error);
    return 0;
}

int SignCommand(int argc, char** argv) {
    if (argc != 2 && argc != 3)
        return Usage("sign MODULE.wbd SECRET.key [OUT.wbd]");
    std::string error;
    std::vector<uint8_t> module;
    SecretKey key{};
    if (!ReadFile(argv[0], module, error) || !ReadKeyFile(argv[1], key, error))
        return Failure(error);
    // A second signature would be signed over the first; refuse rather than guess which to drop.
    if (EndsWithSignatureTrailer(module))
        return Failure(std::string(argv[0]) + " is already signed");
    const std::vector<uint8_t> signedModule = SignModule(module, key);
    // The key is wiped as soon as the signature exists, before the write, which can fail and
    // return early.
    sodium_memzero(key.data(), key.size());
    // Without OUT the signed module replaces its own input, which works because the input is
    // already in memory.
    if (!WriteFileAtomically(argc == 3 ? argv[2] : argv[0], signedModule, error))
        return Failure(error);
    return 0;
}

int VerifyCommand(int argc, char** argv) {
    if (argc != 2)
        return Usage("verify MODULE.wbd PUBLIC.pub");
    std::string error;
    std::vector<uint8_t> module;
    PublicKey key{};
    if (!ReadFile(argv[0], module, error) || !ReadKeyFile(argv[1], key, error))
        return Failure(error);
    // The signature is checked before any parsing, and the parser then gets the body without the
    // trailer.
    const SignedBody body = VerifyModuleSignature(module, key);
    if (!body.verified)
        return Failure(std::string(argv[0]) + ": " + std::string(FailureName(LoadFailure::Signature)));
    const ParsedModule parsed = ParseModule(body.body);
    LoadFailure failure = parsed.failure;
    // The loop starts from the parser's own result, so a module that did not parse has no
    // relocation looked at, and the first bad relocation ends it.
    for (std::size_t i = 0; failure == LoadFailure::None && i < parsed.relocations.size() / kRelocationSize;
         ++i)
        failure = CheckRelocation(RelocationAt(parsed.relocations, i), parsed.imageSize);
    if (failure != LoadFailure::None)
        return Failure(std::string(argv[0]) + ": " + std::string(FailureName(failure)));
    std::printf("%s: signature verified; image %u bytes, code %u bytes, %zu relocations\n", argv[0],
                parsed.imageSize, parsed.codeLength, parsed.relocations.size() / kRelocationSize);
    return 0;
}

} // namespace wbd
