/*
 * Keys are raw bytes in memory and one line of hex on disk, and the functions here convert between
 * the two, sign modules and write files. A signed module is the body, then the magic, then a
 * signature over the body alone. The file functions return false on failure and leave a message in
 * the caller's error string.
 */
#include "webdata/sdk/pack/ModuleKeys.h"

#include "webdata/pages/loader/FileBytes.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wbd {
namespace {

// The message takes its cause from errno, so this has to run before another call can change it.
bool Failed(std::string& error, const std::string& what) {
    error = what + ": " + std::strerror(errno);
    return false;
}

} // namespace

KeyPair MakeKeyPair() {
    KeyPair pair;
    // sodium_init gives 1 when the library is already set up, so both 0 and 1 count as success.
    if (sodium_init() >= 0)
        crypto_sign_keypair(pair.publicKey.data(), pair.secretKey.data());
    return pair;
}

PublicKey PublicKeyOf(const SecretKey& secretKey) {
    PublicKey key{};
    crypto_sign_ed25519_sk_to_pk(key.data(), secretKey.data());
    return key;
}

std::vector<uint8_t> SignModule(std::span<const uint8_t> body, const SecretKey& key) {
    std::vector<uint8_t> file(body.begin(), body.end());
    file.insert(file.end(), kSignatureMagic.begin(), kSignatureMagic.end());
    const std::size_t signatureAt = file.size();
    // Growing the vector may move its data, so the place of the signature is kept as an index and
    // turned into an address afterwards.
    file.resize(signatureAt + kSignatureSize);
    if (sodium_init() >= 0)
        crypto_sign_detached(file.data() + signatureAt, nullptr, body.data(), body.size(), key.data());
    return file;
}

std::string ToHex(std::span<const uint8_t> bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// Blanks around the digits are dropped, including the line break that WriteNewKeyFile adds. The
// rest must be exactly two digits per byte: "a7" gives 10 << 4 | 7, which is 167. A bad digit can
// leave earlier bytes already stored, so the output counts only when the result is true.
bool FromHex(std::string_view text, std::span<uint8_t> out) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (text.size() != out.size() * 2)
        return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[i] = uint8_t(high << 4 | low);
    }
    return true;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    if (!ReadFileBytes(path.c_str(), bytes))
        return Failed(error, "cannot read " + path);
    return true;
}

// The size of the caller's key sets the length that is accepted, so a file with a key of another
// size is refused.
bool ReadKeyFile(const std::string& path, std::span<uint8_t> key, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes, error))
        return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!FromHex(text, key)) {
        error = path + ": not a key of " + std::to_string(key.size()) + " bytes in hex";
        return false;
    }
    return true;
}

bool WriteNewKeyFile(const std::string& path, std::span<const uint8_t> key, unsigned mode,
                     std::string& error) {
    // O_EXCL makes the check for an existing file and its creation one step, so an existing key is
    // not overwritten.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return Failed(error, "cannot create " + path);
    const std::string text = ToHex(key) + "\n";
    const bool written = WriteAllBytes(fd, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    if (close(fd) != 0 || !written) {
        // unlink may change errno, so the cause of the failed write is kept for the message.
        const int cause = errno;
        unlink(path.c_str());
        errno = cause;
        return Failed(error, "cannot write " + path);
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    // The temporary file lies in the same folder because rename replaces a file in one step only
    // within one file system.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return Failed(error, "cannot create a file beside " + path);
    // mkstemp creates the file for its owner alone, so the mode is widened before the file gets
    // its final name.
    const bool written = WriteAllBytes(fd, bytes) && fchmod(fd, 0644) == 0;
    // The rename comes last and is reached only after a complete write and close; until then a
    // file already at the path stays whole.
    if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        const int cause = errno;
        unlink(temporary.c_str());
        errno = cause;
        return Failed(error, "cannot write " + path);
    }
    return true;
}

} // namespace wbd
