#pragma once

#include <optional>
#include <string>
#include <string_view>

// Site passwords at rest: encrypted with libsodium's secretbox under a key that lives outside the
// database, in $XDG_CONFIG_HOME/Norvale/secret.key (mode 0600, made on first use). The stored form
// is "sb1:" followed by the base64 of nonce and sealed text. An empty password stays empty.
namespace queries {

// The stored form of the password; nullopt when no key can be read or made.
std::optional<std::string> SealPassword(std::string_view password);

// The password back from its stored form; nullopt when the text is not a sealed password or the
// key does not open it (another user's key, a damaged value).
std::optional<std::string> OpenPassword(std::string_view stored);

} // namespace queries
