/*
 * Looks up the mail and time-out settings at each call, keeping nothing here, and falls back to a
 * built-in default when the stored value is missing or unusable; the connection check and the
 * resource folder are passed on from the shared settings.
 */
#include "shared/messaging/MessagingSettings.h"

#include "shared/settings/Settings.h"

#include <charconv>

namespace msg::settings {
namespace {

std::string Setting(const char* key, const char* fallback) {
    std::string value;
    // A value that is stored but empty counts as missing.
    return RegReadDefault(key, value) == 0 && !value.empty() ? value : fallback;
}

// A whole number of seconds above 0, else the fallback.
long Seconds(const char* key, long fallback) {
    std::string text = Setting(key, "");
    long seconds = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text has to be the number: "20" gives 20, while "20s", "0", "-5", an empty text
    // and a number too large for long give the fallback.
    return error == std::errc() && end == text.data() + text.size() && seconds > 0 ? seconds : fallback;
}

} // namespace

bool IsConnected() {
    return IsInternetConnected();
}

std::string ResourceDir() {
    return GetResourceDir();
}

std::string MailGatewayHost() {
    return Setting(kMailGatewayKey, "https://www.norvale.com");
}

std::string MailSender() {
    return Setting(kMailSenderKey, "alerts@norvale.com");
}

long HttpConnectTimeout() {
    return Seconds(kConnectTimeoutKey, 15);
}

long HttpTotalTimeout() {
    return Seconds(kTotalTimeoutKey, 60);
}

} // namespace msg::settings
