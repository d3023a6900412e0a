/*
 * Builds the fetch settings by starting from the struct's defaults and overwriting those for which
 * a usable value is stored. Nothing is cached, and a bad number is passed over without an error.
 */
#include "webdata/pages/fetch/FetchSettings.h"

#include "shared/settings/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace htmlscan {
namespace {

std::optional<std::string> ReadSetting(const char* key) {
    std::string value;
    if (RegReadDefault(key, value) != 0)
        return std::nullopt;
    return value;
}

// A setting that must be a positive whole number: anything else keeps the default.
template <typename Number> void ReadPositive(const char* key, Number& value) {
    // strtoll would accept leading blanks and a sign, so the first character must be a digit.
    std::optional<std::string> text = ReadSetting(key);
    if (!text || text->empty() || (*text)[0] < '0' || (*text)[0] > '9')
        return;
    // strtoll reports overflow only through errno and never clears it.
    errno = 0;
    char* end = nullptr;
    long long number = std::strtoll(text->c_str(), &end, 10);
    if (errno == 0 && *end == '\0' && number > 0)
        value = static_cast<Number>(number);
}

} // namespace

FetchSettings LoadFetchSettings() {
    FetchSettings settings;
    ReadPositive(kMaxPageBytesKey, settings.maxPageBytes);
    ReadPositive(kConnectTimeoutKey, settings.connectTimeoutSeconds);
    ReadPositive(kTotalTimeoutKey, settings.totalTimeoutSeconds);
    if (std::optional<std::string> command = ReadSetting(kPrintCommandKey))
        settings.printCommand = *command;
    return settings;
}

} // namespace htmlscan
