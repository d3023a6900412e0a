/*
 * Turns a site password into text that can be stored, and back again, with a secret key kept in a
 * file of its own. SealPassword and OpenPassword both get the key through LoadKey, which reads the
 * key file or, failing that, creates one. The sealed bytes are nonce, authentication tag and
 * ciphertext in that order, and both directions depend on this layout. The key sits in a
 * KeyHolder, so it is wiped on every return path.
 */
#include "shared/queries/LoginSecret.h"

#include "platform/paths/Paths.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace queries {
namespace {

constexpr std::string_view kPrefix = "sb1:";
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it goes out of scope.
struct KeyHolder {
    Key key{};
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

bool ReadAll(int fd, unsigned char* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t got = read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        // A result of 0 means the end of the file, so a file that ends before size bytes is a
        // failure, not a short key.
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const unsigned char* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t put = write(fd, buffer + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Reads the key file: a regular file of exactly the key's size, owned by the user. A key file
// that others may read is made private again.
bool ReadKey(const std::string& path, Key& key) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    // fstat asks about the open descriptor, not the path, so the file that is checked is the file
    // that is read.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
              info.st_size == static_cast<off_t>(key.size());
    // 077 covers the group and other bits: 0644 & 077 is 044, so the mode is reset, while 0600
    // gives 0 and is left alone.
    if (ok && (info.st_mode & 077))
        ok = fchmod(fd, 0600) == 0;
    ok = ok && ReadAll(fd, key.data(), key.size());
    close(fd);
    return ok;
}

// Makes the key file complete under a temporary name and links it into place, so another program
// that makes one at the same moment never sees half a key: the first link wins and both use it.
bool MakeKey(const std::string& folder, const std::string& path, Key& key) {
    std::string temporary = folder + "/secret.key.XXXXXX";
    int fd = mkstemp(temporary.data()); // mode 0600
    if (fd < 0)
        return false;
    crypto_secretbox_keygen(key.data());
    bool written = WriteAll(fd, key.data(), key.size()) && fsync(fd) == 0;
    close(fd);
    // link fails when the path already exists, where a rename would replace a key that is already
    // in use.
    bool linked = written && link(temporary.c_str(), path.c_str()) == 0;
    unlink(temporary.c_str());
    return linked;
}

bool LoadKey(Key& key) {
    if (sodium_init() < 0)
        return false;
    std::string folder = platform::ConfigFolder();
    std::string path = folder + "/secret.key";
    if (ReadKey(path, key))
        return true;
    if (!platform::MakeFolders(folder, 0700))
        return false;
    // When MakeKey loses the race, the second ReadKey overwrites the key generated here with the
    // winner's. An existing file that ReadKey rejects also blocks the link, so the result is false
    // and that file stays.
    return MakeKey(folder, path, key) || ReadKey(path, key);
}

} // namespace

std::optional<std::string> SealPassword(std::string_view password) {
    if (password.empty())
        return std::string();
    KeyHolder holder;
    if (!LoadKey(holder.key))
        return std::nullopt;
    // An 8-byte password gives 24 + 16 + 8 = 48 bytes, which become 64 base64 characters and, with
    // the prefix, 68 stored ones.
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                      password.size());
    unsigned char* nonce = sealed.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(password.data()), password.size(), nonce,
                          holder.key.data());
    std::string text(sodium_base64_encoded_len(sealed.size(), kBase64), '\0');
    sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), kBase64);
    text.resize(text.size() - 1); // the terminating zero
    return std::string(kPrefix) + text;
}

std::optional<std::string> OpenPassword(std::string_view stored) {
    if (stored.empty())
        return std::string();
    if (!stored.starts_with(kPrefix))
        return std::nullopt;
    std::string_view text = stored.substr(kPrefix.size());
    if (text.empty())
        return std::nullopt;
    std::vector<unsigned char> sealed(text.size());
    size_t length = 0;
    // With no end pointer passed, characters left over after the base64 make the decoding fail.
    if (sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          kBase64) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    KeyHolder holder;
    if (!LoadKey(holder.key))
        return std::nullopt;
    const unsigned char* nonce = sealed.data();
    size_t boxLength = length - crypto_secretbox_NONCEBYTES;
    // The length check above keeps this subtraction from wrapping: 48 decoded bytes give a box of
    // 24 and a password of 8.
    std::string password(boxLength - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(password.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, boxLength, nonce,
                                   holder.key.data()) != 0)
        return std::nullopt;
    return password;
}

} // namespace queries
