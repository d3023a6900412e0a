#pragma once

#include "webdata/pages/loader/ModuleFormat.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Signing keys of module files and the files that hold them: one line of lowercase hex.
namespace wbd {

struct KeyPair {
    PublicKey publicKey{};
    SecretKey secretKey{};
};

KeyPair MakeKeyPair();
PublicKey PublicKeyOf(const SecretKey& secretKey);

// The file bytes followed by "WBDSIG01" and the Ed25519 signature over those bytes.
std::vector<uint8_t> SignModule(std::span<const uint8_t> body, const SecretKey& key);

std::string ToHex(std::span<const uint8_t> bytes);
// Exactly out.size() bytes written as 2 * out.size() hex digits, surrounding blanks allowed.
bool FromHex(std::string_view text, std::span<uint8_t> out);

// Key files. A secret key file is made with mode 0600; writing never replaces an existing file.
bool ReadKeyFile(const std::string& path, std::span<uint8_t> key, std::string& error);
bool WriteNewKeyFile(const std::string& path, std::span<const uint8_t> key, unsigned mode,
                     std::string& error);

// Whole-file helpers for the tools; WriteFileAtomically writes beside the target and renames.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

} // namespace wbd
